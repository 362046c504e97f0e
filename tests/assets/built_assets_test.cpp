// The generated resource root: every manifest asset is there with its size,
// frame files match their pictures, frames and sounds differ, music loops.
#include "tools/assetgen/Manifest.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace glorp::assets {
namespace {

namespace fs = std::filesystem;

// The GLORP_ASSETS environment variable overrides the compiled-in directory, so the same test
// binary can check another resource root. A variable set to nothing counts as unset, because an
// empty root would turn the paths below into ones starting at "/".
std::string resourceRoot() {
  const char* env = std::getenv("GLORP_ASSETS");
  return env && *env ? env : GLORP_ASSET_DIR;
}

// Samples of one channel, so the sample count divided by rate is the length in seconds, however
// many channels the file has.
struct Pcm {
  std::vector<float> samples;
  int rate = 0;
};

// Appends the first channel of an Ogg Vorbis file to out. Returns false when the file does not
// open, when a read fails part way, or when it holds no samples, so callers may use front() and
// back() after a true result.
bool decode(const std::string& path, Pcm& out) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return false;
  out.rate = static_cast<int>(ov_info(&vf, -1)->rate);
  float** pcm = nullptr;
  int section = 0;
  // Declared outside the loop because its last value tells how reading ended: 0 is the end of the
  // stream, a negative value an error.
  long n;
  while ((n = ov_read_float(&vf, &pcm, 4096, &section)) > 0) out.samples.insert(out.samples.end(), pcm[0], pcm[0] + n);
  ov_clear(&vf);
  return n == 0 && !out.samples.empty();
}

// Loads the manifest afresh for each test and pairs it with the resource root, so that tests walk
// the entries and open the matching files under root_.
class BuiltAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto m = Manifest::load(GLORP_MANIFEST_PATH, &error);
    ASSERT_TRUE(m) << error;
    manifest_.emplace(std::move(*m));
    root_ = resourceRoot();
  }
  // Converts to RGBA32, whose bytes lie in the order R, G, B, A on any platform, so the tests can
  // find alpha at byte 3 of a pixel whatever format the PNG had. The caller frees the returned
  // surface; null means the picture did not load or convert.
  SDL_Surface* loadRgba(const std::string& file) {
    SDL_Surface* raw = IMG_Load((root_ + "/" + file).c_str());
    if (!raw) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return s;
  }
  std::optional<Manifest> manifest_;
  std::string root_;
};

TEST_F(BuiltAssets, EveryAssetIsInTheResourceRootWithItsSize) {
  // SDL_ttf must be running before a font is opened, and it is shut down after the loop, when the
  // fonts are closed again.
  ASSERT_EQ(TTF_Init(), 0);
  for (const auto& a : manifest_->assets()) {
    SCOPED_TRACE(a.name);
    // One asset can stand for several files; a missing one ends the test here, before the loaders
    // below fail with a less direct message.
    for (const auto& f : a.files()) ASSERT_TRUE(fs::exists(root_ + "/" + f)) << f << " missing";
    if (a.kind == "image" || a.kind == "sheet") {
      SDL_Surface* s = loadRgba(a.name + ".png");
      ASSERT_NE(s, nullptr) << IMG_GetError();
      EXPECT_EQ(s->w, a.width);
      EXPECT_EQ(s->h, a.height);
      SDL_FreeSurface(s);
    } else if (a.kind == "font") {
      TTF_Font* f = TTF_OpenFont((root_ + "/" + a.name + ".ttf").c_str(), 20);
      EXPECT_NE(f, nullptr) << TTF_GetError();
      if (f) TTF_CloseFont(f);
    } else {
      Pcm pcm;
      ASSERT_TRUE(decode(root_ + "/" + a.name + ".ogg", pcm));
      // Two seconds divides the kinds: music lasts 2 to 10 seconds, a sound effect stays below 2.
      // At 44100 samples a second, for example, 88200 samples are exactly 2.0 seconds, which
      // passes as music and fails as a sound.
      double seconds = static_cast<double>(pcm.samples.size()) / pcm.rate;
      if (a.kind == "music") {
        EXPECT_GE(seconds, 2.0);
        EXPECT_LE(seconds, 10.0);
      } else {
        EXPECT_LT(seconds, 2.0);
      }
    }
  }
  TTF_Quit();
}

TEST_F(BuiltAssets, FrameFilesDescribeTheirPicturesAndFramesDiffer) {
  for (const auto& a : manifest_->assets()) {
    if (a.kind != "sheet") continue;
    SCOPED_TRACE(a.name);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((root_ + "/" + a.name + ".xml").c_str()));
    SDL_Surface* s = loadRgba(a.name + ".png");
    ASSERT_NE(s, nullptr);
    std::vector<std::vector<uint8_t>> frames;
    for (pugi::xml_node f : doc.document_element().children("frame")) {
      // Position 0 is valid, so a missing x or y is read as -1 and fails the bounds check below. A
      // missing width or height reads as 0 and fails there too.
      int x = f.child("x").text().as_int(-1), y = f.child("y").text().as_int(-1);
      int w = f.child("width").text().as_int(), h = f.child("height").text().as_int();
      EXPECT_EQ(f.child("sourceWidth").text().as_int(), a.frameWidth);
      EXPECT_EQ(f.child("sourceHeight").text().as_int(), a.frameHeight);
      EXPECT_TRUE(f.child("offsetX") && f.child("offsetY"));
      // This has to stop the test before the copy below, which would otherwise read outside the
      // surface's pixels.
      ASSERT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= s->w && y + h <= s->h);
      std::vector<uint8_t> px;
      for (int r = 0; r < h; ++r) {
        // Rows are found through pitch, since a surface may pad its rows beyond width * 4 bytes.
        // The copy in px is packed without that padding, so comparing two frames compares pixels
        // alone.
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + (y + r) * s->pitch + x * 4;
        px.insert(px.end(), row, row + w * 4);
      }
      frames.push_back(std::move(px));
    }
    EXPECT_EQ(static_cast<int>(frames.size()), a.frameCount);
    // Neighbours are compared, so a picture may return later in the animation. The message counts
    // frames from 1: i = 1 reports frames 1 and 2.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_NE(frames[i], frames[i - 1]) << "frames " << i << " and " << i + 1;
    bool drawn = false;
    // Looks at the alpha bytes, at offsets 3, 7, 11 and so on, and stops at the first one that is
    // not zero.
    for (size_t i = 3; i < frames[0].size() && !drawn; i += 4) drawn = frames[0][i] != 0;
    EXPECT_TRUE(drawn) << "first frame is blank";
    SDL_FreeSurface(s);
  }
}

TEST_F(BuiltAssets, PicturesAreNotBlankExceptTheSpacers) {
  for (const auto& a : manifest_->assets()) {
    if (a.kind != "image") continue;
    SDL_Surface* s = loadRgba(a.name + ".png");
    ASSERT_NE(s, nullptr) << a.name;
    int opaque = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) opaque += static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3] > 0;
    // The length test comes first because size() - 6 would wrap around for a shorter name and make
    // compare throw.
    bool spacer = a.name.size() >= 6 && a.name.compare(a.name.size() - 6, 6, "spacer") == 0;
    if (spacer)
      EXPECT_EQ(opaque, 0) << a.name << " must stay invisible";
    else
      EXPECT_GT(opaque, 0) << a.name << " is blank";
    SDL_FreeSurface(s);
  }
}

TEST_F(BuiltAssets, EverySoundIsDifferentAndMusicLoopsWithoutAClick) {
  std::map<std::vector<int>, std::string> seen;
  for (const auto& a : manifest_->assets()) {
    if (a.kind != "sound" && a.kind != "music") continue;
    Pcm pcm;
    ASSERT_TRUE(decode(root_ + "/" + a.name + ".ogg", pcm)) << a.name;
    std::vector<int> signature;  // coarse loudness and pitch (zero crossings) over time
    // Two numbers describe each block of 512 samples, the last block being shorter when the length
    // is no multiple of 512: 1200 samples give blocks of 512, 512 and 176.
    for (size_t i = 0; i < pcm.samples.size(); i += 512) {
      double sum = 0;
      int crossings = 0;
      for (size_t j = i; j < std::min(pcm.samples.size(), i + 512); ++j) {
        sum += std::fabs(pcm.samples[j]);
        // A crossing is a change of sign from the previous sample. The first sample of the file
        // has none before it, hence j > 0; later blocks do look back into the block before.
        crossings += j > 0 && (pcm.samples[j] < 0) != (pcm.samples[j - 1] < 0);
      }
      signature.push_back(static_cast<int>(sum));
      signature.push_back(crossings);
    }
    signature.push_back(static_cast<int>(pcm.samples.size()));
    // When the signature is already there, emplace keeps the old entry, so it->second names the
    // earlier sound in the message.
    auto [it, fresh] = seen.emplace(signature, a.name);
    EXPECT_TRUE(fresh) << a.name << " sounds like " << it->second;
    if (a.kind == "music") {
      // Looping puts the last sample right before the first. With both within 0.05 of silence, the
      // jump at the seam stays below 0.1.
      EXPECT_LT(std::fabs(pcm.samples.front()), 0.05) << a.name;
      EXPECT_LT(std::fabs(pcm.samples.back()), 0.05) << a.name;
    }
  }
}

TEST_F(BuiltAssets, CommittedFilesAreCopiedBeside) {
  fs::path source = fs::path(GLORP_MANIFEST_PATH).parent_path();
  for (const auto& e : fs::recursive_directory_iterator(source)) {
    if (!e.is_regular_file()) continue;
    fs::path rel = fs::relative(e.path(), source);
    // Matches just a manifest file at the top of the source folder, whatever its extension. A file
    // with that stem in a subfolder has a parent path and is checked as an ordinary resource.
    if (rel.parent_path().empty() && rel.stem() == "manifest") {
      EXPECT_FALSE(fs::exists(fs::path(root_) / rel)) << "the manifest is not a resource";
      continue;
    }
    fs::path copy = fs::path(root_) / rel;
    ASSERT_TRUE(fs::exists(copy)) << rel;
    EXPECT_EQ(fs::file_size(copy), e.file_size()) << rel;
  }
}

}  // namespace
}  // namespace glorp::assets
