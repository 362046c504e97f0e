#pragma once
// Small sound files written at test time: a sine tone of a given length.

#include <cstdint>
#include <filesystem>

namespace audiotest {

// 16-bit PCM WAV, mono.
void writeWav(const std::filesystem::path& path, int64_t ms, int rate = 22050);
// Ogg Vorbis, mono, encoded with libvorbisenc.
void writeOgg(const std::filesystem::path& path, int64_t ms, int rate = 22050);

// A fresh scratch folder for one test.
std::filesystem::path scratchDir(const char* name);

}  // namespace audiotest
