// Sprite sets from frame files: the reader, loadSprite's sequence, variants,
// reload and its refusals, on frame files written for the test.

#include "app/Flags.h"
#include "app/GameServices.h"
#include "level/build/Sprites.h"
#include "level/errors/LevelErrorReporter.h"
#include "level/record/LevelScene.h"
#include "level/rules/Breaking.h"
#include "platform/engine/Engine.h"
#include "tests/level/record_fixture.h"
#include "tilemap/Map.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace glorp::level {
namespace {

using platform::Value;

// A resource root of its own holding frame files, an engine on it, and a
// record whose errorOut writes the hand-over flags.
class SpriteSets : public ::testing::Test {
 protected:
  // Builds the chain in dependency order: directory, engine on it, services on the engine, then
  // the record parts on both. The record comes last because it takes the fixture's flags, which
  // the refusals are read from.
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the template has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/glorp-sprites-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    root = tmpl;
    std::filesystem::create_directories(root / "sprites");
    platform::EngineOptions opts;
    opts.resourceRoot = root;
    opts.documentsDir = root / "docs";
    engine = std::make_unique<platform::Engine>(opts);
    services = std::make_unique<GameServices>(*engine);
    parts = std::make_unique<test::RecordParts>(*engine, *services);
    scene = parts->newRecord(&flags);
  }
  // Releases the objects in the reverse of the order SetUp made them, so nothing outlives what it
  // was built on. The engine itself goes later, with the fixture's members.
  void TearDown() override {
    scene.reset();
    parts.reset();
    services.reset();
    // With an error_code, remove_all reports a failed removal there instead of throwing out of the
    // teardown.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // sprites/<name>.xml with n frames of 40 x 30 in rows of 4 (frame i at
  // x = 40 (i mod 4), y = 30 (i div 4)), and a picture beside it.
  void writeSheet(const std::string& name, int n, bool picture = true) {
    std::ofstream xml(root / "sprites" / (name + ".xml"));
    xml << "<?xml version=\"1.0\"?>\n<frames>\n";
    // Each frame is a trimmed picture inside a larger original: 2 px of offset, 40 px of picture
    // and 2 px more make the source width of 44, and likewise 2 + 30 + 2 = 34 in height.
    for (int i = 0; i < n; ++i) {
      xml << "<frame><x>" << 40 * (i % 4) << "</x><y>" << 30 * (i / 4)
          << "</y><width>40</width><height>30</height><sourceWidth>44</sourceWidth>"
             "<sourceHeight>34</sourceHeight><offsetX>2</offsetX><offsetY>2</offsetY></frame>\n";
    }
    xml << "</frames>\n";
    // The picture holds only the letters "png", so a successful load in these tests cannot depend
    // on decodable image data.
    if (picture) std::ofstream(root / "sprites" / (name + ".png")) << "png";
  }
  void writeFile(const std::string& name, const std::string& text) {
    std::ofstream(root / "sprites" / name) << text;
  }

  // at() throws for a key that is not loaded, where operator[] would add an empty set and hide the
  // failure.
  const SpriteSet& set(const std::string& key) { return scene->objectSpriteSets.at(key); }
  // The picture x of each frame of a key's sheet, in sheet order.
  std::vector<double> frameXs(const std::string& key) {
    std::vector<double> xs;
    const auto& sheet = *set(key).sheet;
    // Sheet frames are numbered from 1, so the loop includes frameCount() itself.
    for (int i = 1; i <= sheet.frameCount(); ++i) xs.push_back(sheet.frame(i)->source.xMin);
    return xs;
  }

  std::filesystem::path root;
  std::unique_ptr<platform::Engine> engine;
  std::unique_ptr<GameServices> services;
  std::unique_ptr<test::RecordParts> parts;
  Flags flags;
  std::unique_ptr<LevelScene> scene;
};

// Loads one file under four keys that differ only in the variant. An empty variant has to give the
// same result as leaving it out.
TEST_F(SpriteSets, TwelveFramesPlainFastAndBackward) {
  writeSheet("twelve", 12);
  ASSERT_TRUE(loadSprite(*scene, "plain", "twelve"));
  ASSERT_TRUE(loadSprite(*scene, "fast", "twelve", "fast"));
  ASSERT_TRUE(loadSprite(*scene, "back", "twelve", "backward"));
  ASSERT_TRUE(loadSprite(*scene, "other", "twelve", ""));
  for (const char* key : {"plain", "fast", "back", "other"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(scene->objectSpriteFrameCounts.at(key), 12);
    EXPECT_EQ(scene->objectSpriteSheets.at(key), set(key).sheet);
    const auto& seq = set(key).sequence;
    EXPECT_EQ(seq.name, "default");
    EXPECT_EQ(seq.loopCount, 0) << "loops forever";
    // Even the backward set has the sequence 1 to 12: the reversal is in the order of the sheet's
    // frames, not in the sequence that plays them.
    EXPECT_EQ(seq.frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(seq.timeMs, std::string(key) == "fast" ? 500 : 1000);
    EXPECT_TRUE(set(key).sheet->path().ends_with("sprites/twelve.png"));
  }
  EXPECT_EQ(frameXs("plain"), (std::vector<double>{0, 40, 80, 120, 0, 40, 80, 120, 0, 40, 80, 120}));
  // Frame 12 has i = 11, so it lies in column 3 of row 2: x = 40 * 3 = 120 and y = 30 * 2 = 60.
  EXPECT_EQ(set("plain").sheet->frame(12)->source.yMin, 60);
  EXPECT_EQ(set("back").sheet->frame(1)->source.yMin, 60) << "backward starts at the last frame";
  EXPECT_EQ(frameXs("back"), (std::vector<double>{120, 80, 40, 0, 120, 80, 40, 0, 120, 80, 40, 0}));
  const platform::SheetFrame& f = *set("plain").sheet->frame(2);
  EXPECT_EQ(f.width, 44) << "the untrimmed size is the drawn size";
  EXPECT_EQ(f.offset.y, 2);

  // A sprite made from the set plays the frames over one second, then again.
  auto sprite = platform::SpriteObject::create(set("back").sheet, {set("back").sequence});
  sprite->play(0);
  // Twelve frames in 1000 ms last about 83.3 ms each. At 999 ms the twelfth is still showing, and
  // at 1000 ms the loop is back at the first.
  sprite->update(999);
  EXPECT_EQ(sprite->sheetFrame(), 12);
  sprite->update(1000);
  EXPECT_EQ(sprite->sheetFrame(), 1);
  EXPECT_FALSE(scene->errorReported());
}

TEST_F(SpriteSets, ReloadingAKeyDisposesTheFirstSheet) {
  writeSheet("four", 4);
  writeSheet("six", 6);
  ASSERT_TRUE(loadSprite(*scene, "coin", "four"));
  // This copy of the handle keeps the first sheet reachable after the second load replaces the
  // map's entry, so its disposal can be checked.
  auto first = scene->objectSpriteSheets.at("coin");
  ASSERT_TRUE(loadSprite(*scene, "coin", "six"));
  EXPECT_TRUE(first->disposed());
  EXPECT_FALSE(scene->objectSpriteSheets.at("coin")->disposed());
  EXPECT_EQ(scene->objectSpriteFrameCounts.at("coin"), 6);
  EXPECT_EQ(set("coin").sheet->frameCount(), 6);
}

// Every way a frame file can fail is bad_spriteFile with the file name, and
// nothing stays loaded under the key.
TEST_F(SpriteSets, MissingRefusedOrBrokenFrameFilesAreBadSpriteFile) {
  writeSheet("no_picture", 3, false);
  writeFile("not_xml.xml", "<frames><frame>");
  writeFile("not_xml.png", "png");
  writeFile("no_frames.xml", "<frames/>");
  writeFile("no_frames.png", "png");
  // This file is well-formed XML and has a frame, so it gets past what stops the two files above;
  // its width is a word where a number belongs.
  writeFile("bad_frame.xml", "<frames><frame><x>0</x><y>0</y><width>wide</width><height>3</height></frame></frames>");
  writeFile("bad_frame.png", "png");
  std::filesystem::create_directories(root / "outside");
  writeSheet("kept", 2);
  // A complete sprite set really exists outside the sprites folder, so "../outside/kept" cannot
  // fail merely because its files are absent. The copy needs "kept" to have been written first.
  std::filesystem::copy_file(root / "sprites" / "kept.xml", root / "outside" / "kept.xml");
  std::filesystem::copy_file(root / "sprites" / "kept.png", root / "outside" / "kept.png");

  for (const char* name : {"absent", "no_picture", "not_xml", "no_frames", "bad_frame", "../outside/kept",
                           "/etc/passwd", "a\\b"}) {
    SCOPED_TRACE(name);
    // Each name gets new flags and a new record, because a reporter accepts only the first error
    // of a visit. The flags are declared before the record so that they outlive it.
    Flags f;
    std::unique_ptr<LevelScene> record = parts->newRecord(&f);
    LevelScene& s = *record;
    // The key is filled by a good load first. Without it, the checks below would pass even if a
    // refused load left an earlier set in place.
    ASSERT_TRUE(loadSprite(s, "key", "kept"));
    EXPECT_FALSE(loadSprite(s, "key", name));
    EXPECT_EQ(s.errors.reportedType(), "bad_spriteFile");
    // The flag holds the name just as it was passed in, with no folder or extension added.
    EXPECT_EQ(f.get(kLevelErrorParamAFlag), Value(name));
    EXPECT_TRUE(f.get(kLevelErrorParamBFlag).is_null());
    EXPECT_FALSE(s.objectSpriteSets.count("key")) << "loads nothing";
    EXPECT_FALSE(s.objectSpriteSheets.count("key"));
    EXPECT_FALSE(s.objectSpriteFrameCounts.count("key"));
  }
}

// Checks both sides of each limit. The display gives digits up to 9, then "+" at 10, and "-" for
// -1. The score is 25 at 3, 50 from 4 to 9 and 100 at 10; with no value the results are "0" and
// 25.
TEST(SpriteValues, OneDigitDisplayAndBreakScore) {
  EXPECT_EQ(oneDigitDisplay(std::nullopt), "0");
  EXPECT_EQ(oneDigitDisplay(0), "0");
  EXPECT_EQ(oneDigitDisplay(7), "7");
  EXPECT_EQ(oneDigitDisplay(9), "9");
  EXPECT_EQ(oneDigitDisplay(10), "+");
  EXPECT_EQ(oneDigitDisplay(-1), "-");
  EXPECT_EQ(rules::getBreakScore(std::nullopt), 25);
  EXPECT_EQ(rules::getBreakScore(3), 25);
  EXPECT_EQ(rules::getBreakScore(4), 50);
  EXPECT_EQ(rules::getBreakScore(9), 50);
  EXPECT_EQ(rules::getBreakScore(10), 100);
}

}  // namespace
}  // namespace glorp::level
