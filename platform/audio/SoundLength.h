#pragma once
// Reads how long a sound file plays, from its headers alone: RIFF WAVE
// (data size over byte rate) and Ogg Vorbis (the last page's sample position
// over the sample rate). The silent backend uses it to know when a sound ends.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

// Length of one play in ms; nothing when the file is missing or is not a
// WAV or Ogg Vorbis file with a readable length.
std::optional<int64_t> soundLengthMs(const std::filesystem::path& path);

}  // namespace platform
