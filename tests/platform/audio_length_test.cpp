// Reading a sound file's length from its headers (the silent backend's clock).

#include "audio_files.h"
#include "platform/audio/SoundLength.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using platform::soundLengthMs;

// Each case is written and then read back, and the answer must match to the millisecond. The
// zero-length c.wav has to give an optional that holds 0, since an empty optional means the file
// could not be read.
TEST(SoundLength, ReadsWavAndOggVorbisLengths) {
  auto dir = audiotest::scratchDir("length");
  struct Case {
    const char* file;
    int64_t ms;
    int rate;
  };
  const Case cases[] = {
      {"a.wav", 100, 22050}, {"b.wav", 1500, 44100}, {"c.wav", 0, 22050},
      {"d.ogg", 250, 44100}, {"e.ogg", 2000, 22050}, {"f.ogg", 40, 22050},
  };
  for (const Case& c : cases) {
    auto p = dir / c.file;
    if (p.extension() == ".wav") {
      audiotest::writeWav(p, c.ms, c.rate);
    } else {
      audiotest::writeOgg(p, c.ms, c.rate);
    }
    EXPECT_EQ(soundLengthMs(p), std::optional<int64_t>(c.ms)) << c.file;
  }
  std::filesystem::remove_all(dir);
}

TEST(SoundLength, AnswersNothingForFilesItCannotRead) {
  auto dir = audiotest::scratchDir("length-bad");
  // The temporary stream closes at the end of its statement, so the bytes are on disk before the
  // path is handed to soundLengthMs.
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  };
  // At the default 22050 Hz, 100 ms is 2205 samples of 2 bytes, so 4410 data bytes follow the
  // 44-byte header. The cut.wav case below keeps 2205 of them, which is 50 ms.
  audiotest::writeWav(dir / "whole.wav", 100);
  audiotest::writeOgg(dir / "whole.ogg", 100);
  std::string wav, ogg;
  {
    std::ifstream w(dir / "whole.wav", std::ios::binary), o(dir / "whole.ogg", std::ios::binary);
    wav.assign(std::istreambuf_iterator<char>(w), {});
    ogg.assign(std::istreambuf_iterator<char>(o), {});
  }
  // Only the first "vorbis" is renamed, so the Ogg container stays while the codec name inside it
  // no longer matches.
  std::string notVorbis = ogg;
  notVorbis.replace(notVorbis.find("vorbis"), 6, "theora");

  EXPECT_FALSE(soundLengthMs(dir / "missing.ogg"));
  EXPECT_FALSE(soundLengthMs(dir));  // a folder
  EXPECT_FALSE(soundLengthMs(write("empty.ogg", "")));
  EXPECT_FALSE(soundLengthMs(write("text.ogg", "this is not a sound file at all")));
  EXPECT_FALSE(soundLengthMs(write("header-only.wav", wav.substr(0, 36))));  // no data chunk
  // Twenty bytes are fewer than the 27 of a fixed Ogg page header.
  EXPECT_FALSE(soundLengthMs(write("first-page.ogg", ogg.substr(0, 20))));
  EXPECT_FALSE(soundLengthMs(write("theora.ogg", notVorbis)));
  // A data chunk cut short plays what is there.
  EXPECT_EQ(soundLengthMs(write("cut.wav", wav.substr(0, 44 + 2205))), std::optional<int64_t>(50));
  std::filesystem::remove_all(dir);
}

}  // namespace
