// Generated placeholder sounds: a short synthesised tone per effect (its voice,
// pitch and length from the manifest, nudged by the name so no two sound alike)
// and a few seconds of loopable melody per music stream, written as Ogg Vorbis.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace glorp::assets {

inline constexpr int kSoundRate = 22050;  // samples per second, mono

// Samples in [-1, 1] for a sound or music entry of the manifest.
std::vector<float> synthesize(const nlohmann::json& desc, const std::string& name);

// Encodes mono samples as Ogg Vorbis into path; false (and *error) on failure.
bool writeOggVorbis(const std::string& path, const std::vector<float>& samples, int rate, std::string* error);

}  // namespace glorp::assets
