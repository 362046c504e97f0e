// The frame-file reader every sprite sheet goes through: the level's sprite
// sets, the store's previews and the world map's animations.

#include "platform/display/FrameFile.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FrameFile, CollapsesChildrenIntoARecordLaterNamesWinning) {
  // Values stay text and attributes are ignored. A repeated name keeps its last value, so x is
  // "2", and an element without children becomes an empty object.
  auto frames = readFrameDescriptions(
      "<frames><frame a='attribute'><x>1</x><x>2</x><box><w>5</w></box><empty/></frame><frame/></frames>");
  ASSERT_TRUE(frames);
  ASSERT_EQ(frames->size(), 2u);
  EXPECT_EQ((*frames)[0], Value::parse(R"({"x": "2", "box": {"w": "5"}, "empty": {}})"));
  EXPECT_EQ((*frames)[1], Value::object());
  EXPECT_FALSE(readFrameDescriptions("<frames><frame>"));
}

TEST(FrameFile, FrameRectangleTrimAndBadValues) {
  auto f = sheetFrameFromDescription(Value::parse(
      R"({"x": "8", "y": "4", "width": "20", "height": "10", "sourceWidth": "24", "sourceHeight": "16",
          "offsetX": "1", "offsetY": "3"})"));
  ASSERT_TRUE(f);
  // The source rectangle is where the picture sits in the sheet, so yMax is 4 + 10 = 14. Width and
  // height come from the untrimmed source size, 24 by 16, and fall back to the rectangle's own
  // size when that is absent.
  EXPECT_EQ(f->source.xMin, 8);
  EXPECT_EQ(f->source.yMax, 14);
  EXPECT_EQ(f->width, 24);
  EXPECT_EQ(f->height, 16);
  EXPECT_EQ(f->offset.x, 1);
  EXPECT_EQ(f->offset.y, 3);
  auto untrimmed = sheetFrameFromDescription(Value::parse(R"({"x": "0", "y": "0", "width": "20", "height": "10"})"));
  ASSERT_TRUE(untrimmed);
  EXPECT_EQ(untrimmed->width, 20);
  EXPECT_EQ(untrimmed->offset.x, 0);
  // These lack a height, have a letter O in the width, have no width at all, and give an offset
  // that is not a number. A bad optional field is refused, not ignored.
  for (const char* bad :
       {R"({"x": "0", "y": "0", "width": "20"})", R"({"x": "0", "y": "0", "width": "2O", "height": "1"})",
        R"({"x": "0", "y": "0", "width": "0", "height": "1"})",
        R"({"x": "0", "y": "0", "width": "5", "height": "1", "offsetX": "left"})"}) {
    EXPECT_FALSE(sheetFrameFromDescription(Value::parse(bad))) << bad;
  }
}

// The faulty frame is counted from 1, and 0 means no single frame is to blame. One bad frame
// empties the whole result: in the last case the first frame is good, yet no frames are returned.
// Numbers are read as decimal with surrounding spaces allowed, so "08" is 8 and " 12 " is 12.
TEST(FrameFile, SheetFramesOrTheFirstFault) {
  struct Case {
    const char* text;
    std::optional<FrameFileFault> fault;
    size_t badFrame;
    std::vector<double> xs;  // each frame's x in the picture
  } cases[] = {
      {"<frames><f><x>08</x><y>0</y><width>4</width><height>4</height></f>"
       "<f><x>1</x><x> 12 </x><y>0</y><width>4</width><height>4</height></f></frames>",
       std::nullopt,
       0,
       {8, 12}},
      {"<frames>", FrameFileFault::NotXml, 0, {}},
      {"<frames/>", FrameFileFault::NoFrames, 0, {}},
      {"<frames><f><x>0</x><y>0</y><width>4</width><height>4</height></f><f><x>0</x></f></frames>",
       FrameFileFault::BadFrame,
       2,
       {}},
  };
  for (const auto& c : cases) {
    SheetFrames read = readSheetFrames(c.text);
    EXPECT_EQ(read.fault, c.fault) << c.text;
    EXPECT_EQ(read.badFrame, c.badFrame) << c.text;
    std::vector<double> xs;
    for (const auto& f : read.frames) xs.push_back(f.source.xMin);
    EXPECT_EQ(xs, c.xs) << c.text;
  }
}

}  // namespace
}  // namespace platform
