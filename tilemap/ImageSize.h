#pragma once
// The pixel size of a PNG picture, read from its header.

#include <filesystem>
#include <optional>

namespace tilemap {

struct PixelSize {
  int width = 0, height = 0;
};

// Nothing when the file is missing or no PNG.
std::optional<PixelSize> pngSize(const std::filesystem::path& file);

}  // namespace tilemap
