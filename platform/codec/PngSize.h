#pragma once
// The pixel size of a PNG picture, read from its header (bounded: a side of
// 0 or above 65536 pixels counts as no picture).

#include <filesystem>
#include <optional>

namespace platform {

struct PixelSize {
  int width = 0, height = 0;
};

// Nothing when the file is missing or no PNG.
std::optional<PixelSize> pngSize(const std::filesystem::path& file);

}  // namespace platform
