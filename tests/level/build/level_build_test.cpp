// The level build on valid levels (the built-in ones and fixtures), the zone
// records it makes, and levels whose file is missing or unreadable.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/Flags.h"
#include "app/ui/Button.h"
#include "level/errors/LevelErrors.h"
#include "level/rules/Phases.h"
#include "tests/level/level_harness.h"

namespace {

using glorp::level::GameZone;
using glorp::level::LevelScene;
using glorp::test::LevelHarness;

// The zones of a record in the order the display build met them.
std::vector<const GameZone*> zones(const LevelScene& s) {
  std::vector<const GameZone*> out;
  for (auto id : s.gameZones) out.push_back(s.zone(id));
  return out;
}

class BuiltInLevels : public ::testing::TestWithParam<int> {};

// Every built-in level of world 1 passes every check of the build and reaches
// aiming (or its tutorial picture) without a level error.
TEST_P(BuiltInLevels, BuildWithoutALevelError) {
  LevelHarness h;
  h.openBuiltIn(1, GetParam());
  LevelScene* s = h.record();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->errorReported()) << s->errors.reportedType();
  EXPECT_EQ(s->gamePhase, glorp::level::rules::phase::built);
  EXPECT_NE(s->frameListener, 0u);
  EXPECT_GE(s->mapWidth, 1281);
  EXPECT_GE(s->mapHeight, 721);
  EXPECT_FALSE(s->glorpList.empty());
  EXPECT_EQ(s->playerStartObjects.size(), s->glorpList.size());
  EXPECT_GE(s->numCakesRequired, 1);
  EXPECT_LE(s->numCakesRequired, s->numCakes);
  EXPECT_TRUE(glorp::getLevelLoaded());
  h.runMs(6000);
  EXPECT_EQ(h.sceneName(), "level");
  EXPECT_FALSE(s->errorReported()) << s->errors.reportedType();
}

INSTANTIATE_TEST_SUITE_P(World1, BuiltInLevels, ::testing::Values(1, 2, 3, 4, 5));

TEST(LevelBuild, RecordOfAValidLevel) {
  LevelHarness h;
  glorp::storeSettings("inventory_bomb", platform::Value(3));
  glorp::setFlag("skipModal", platform::Value(false));
  h.openFixture("valid");
  LevelScene* s = h.record();
  ASSERT_NE(s, nullptr);
  ASSERT_FALSE(s->errorReported()) << s->errors.reportedType();
  EXPECT_EQ(s->worldNum, 0);
  EXPECT_EQ(s->levelNum, LevelHarness::kCommunityId);
  EXPECT_EQ(s->mapWidth, 1344);
  EXPECT_EQ(s->mapHeight, 768);
  EXPECT_EQ(s->twoStarScore, 100);
  EXPECT_EQ(s->threeStarScore, 200);
  EXPECT_EQ(s->glorpList, (std::vector<std::string>{"OLLY", "OLLY"}));
  EXPECT_EQ(s->numCakes, 1);
  EXPECT_EQ(s->numCakesRequired, 1);
  EXPECT_EQ(s->coordinateTos.midCakeX, 800);
  EXPECT_EQ(s->coordinateTos.midCakeY, 560);
  EXPECT_EQ(s->magnetRadius, 64);
  EXPECT_EQ(s->powerupsStarting.at("bomb"), 3);
  EXPECT_EQ(s->powerupsRemaining.at("bomb"), 3);
  EXPECT_EQ(s->powerupsRemaining.at("redo"), 0);
  // A flag set to false still counts, and is consumed.
  EXPECT_TRUE(s->options.skipModal);
  EXPECT_TRUE(glorp::getFlag("skipModal").is_null());
  // The defaults of the colours and the sky.
  EXPECT_EQ(s->textColorR, 255);
  EXPECT_EQ(s->skyStartR, 0);
  EXPECT_EQ(s->skyStartG, 255);
  EXPECT_EQ(s->skyGradientDirection, "down");
  // The HUD exists, hidden.
  ASSERT_TRUE(s->scoreText);
  EXPECT_EQ(s->scoreText->text(), "Score 0");
  EXPECT_EQ(s->bestText->text(), "Best 0");
  ASSERT_TRUE(s->pauseButton);
  for (auto& entry : s->powerupString) ASSERT_TRUE(entry);
}

TEST(LevelBuild, BestScoreWithThousandsSeparators) {
  LevelHarness h;
  glorp::storeSettings("world_0_77_score", platform::Value(12345));
  h.openFixture("valid");
  ASSERT_NE(h.record(), nullptr);
  ASSERT_TRUE(h.record()->bestText);
  EXPECT_EQ(h.record()->bestText->text(), "Best 12,345");
}

TEST(LevelBuild, ZoneRecords) {
  LevelHarness h;
  h.openFixture("zones");
  LevelScene* s = h.record();
  ASSERT_NE(s, nullptr);
  ASSERT_FALSE(s->errorReported()) << s->errors.reportedType();
  auto z = zones(*s);
  ASSERT_EQ(z.size(), 7u);
  // A ForceZone without heading angles acts at any heading.
  EXPECT_EQ(z[0]->forceAmount, 5);
  EXPECT_EQ(z[0]->forceAngle, 90);
  EXPECT_TRUE(z[0]->anyVAngle);
  EXPECT_TRUE(z[0]->body);
  // startInactive without a zoneName is not read.
  EXPECT_FALSE(z[1]->anyVAngle);
  EXPECT_EQ(z[1]->vAngleCW, 10);
  EXPECT_EQ(z[1]->vAngleCCW, -10);
  EXPECT_FALSE(z[1]->isInactive);
  // isPoison counts by presence, false included.
  EXPECT_TRUE(z[2]->isEndZone);
  EXPECT_TRUE(z[2]->isPoison);
  // A ButtonZone with removeOnButton false is valid, listed, and has no body.
  EXPECT_TRUE(z[3]->isButtonZone);
  EXPECT_FALSE(z[3]->removeOnButton);
  EXPECT_EQ(z[3]->zoneName, "gate");
  EXPECT_FALSE(z[3]->body);
  ASSERT_FALSE(s->buttonZones.empty());
  // AI zones: no property reverses; upSpeed alone reverses too; walkSpeed does not.
  EXPECT_TRUE(z[4]->isAIZone);
  EXPECT_TRUE(z[4]->doReverse);
  EXPECT_EQ(z[5]->upSpeed, 3);
  EXPECT_TRUE(z[5]->doReverse);
  EXPECT_EQ(z[6]->walkSpeed, 2);
  EXPECT_FALSE(z[6]->doReverse);
  // Each zone's rectangle covers its map object's rectangle.
  EXPECT_EQ(z[0]->x, 64);
  EXPECT_EQ(z[0]->width, 128);
  ASSERT_TRUE(z[0]->display);
  EXPECT_EQ(z[0]->display->x(), 128);
  EXPECT_EQ(z[0]->display->y(), 96);
}

// The level file is missing or no map: the level-error screen names the file
// in the general form, and the log says why.
TEST(LevelBuild, MissingBuiltInLevelFile) {
  LevelHarness h;
  testing::internal::CaptureStderr();
  h.openBuiltIn(9, 9);
  std::string log = testing::internal::GetCapturedStderr();
  ASSERT_NE(h.record(), nullptr);
  EXPECT_EQ(h.record()->errors.reportedType(), glorp::level::kBadLevelFile);
  EXPECT_NE(log.find("levelobjects/W9L9.tmx"), std::string::npos) << log;
  EXPECT_NE(log.find("cannot read file"), std::string::npos) << log;
  h.runMs(1600);
  ASSERT_EQ(h.sceneName(), "levelError");
  EXPECT_EQ(h.errorPage(),
            "Could not load the level file \"levelobjects/W9L9.tmx\".  It is missing, cannot be read, or is not a "
            "map saved by the map editor.  If you are this level's author, save it again as a finite map in TMX "
            "format.");
}

// The community level's file is looked up through its setting: no setting, a
// file that is not there, and a name that tries to leave the documents folder
// are each a missing file.
struct CommunityFileCase {
  const char* setting;  // null: no setting
  const char* param;
};

class CommunityLevelFile : public ::testing::TestWithParam<CommunityFileCase> {};

TEST_P(CommunityLevelFile, IsABadLevelFile) {
  LevelHarness h;
  if (GetParam().setting) glorp::storeSettings("world_0_5_map", platform::Value(GetParam().setting));
  glorp::setFlag("currentWorld", platform::Value(0));
  glorp::setFlag("currentLevel", platform::Value(5));
  h.open();
  ASSERT_NE(h.record(), nullptr);
  EXPECT_EQ(h.record()->errors.reportedType(), glorp::level::kBadLevelFile);
  EXPECT_EQ(glorp::getFlag("level_error_param_a"), platform::Value(GetParam().param));
  h.runMs(1600);
  EXPECT_EQ(h.sceneName(), "levelError");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommunityLevelFile,
                         ::testing::Values(CommunityFileCase{nullptr, "world_0_5_map"},
                                           CommunityFileCase{"com.glorp.toss.W0L5.tmx", "com.glorp.toss.W0L5.tmx"},
                                           CommunityFileCase{"../../etc/passwd", "../../etc/passwd"}));

// Leaving the level tears it down and marks it unloaded, error or not.
TEST(LevelBuild, LeavingUnloadsTheLevel) {
  LevelHarness h;
  h.openFixture("not_xml");
  EXPECT_TRUE(glorp::getLevelLoaded());
  h.runMs(1600);
  ASSERT_EQ(h.sceneName(), "levelError");
  EXPECT_FALSE(glorp::getLevelLoaded());
}

}  // namespace

namespace {

TEST(LevelBuild, MapExtrasMagnetAndTutorial) {
  LevelHarness h;
  glorp::storeSettings("inventory_bomb", platform::Value(3));
  h.openFixture("extras");
  LevelScene* s = h.record();
  ASSERT_NE(s, nullptr);
  ASSERT_FALSE(s->errorReported()) << s->errors.reportedType();
  // Extras add to this visit's stock only; one that is not a number adds nothing.
  EXPECT_EQ(s->powerupsRemaining.at("bomb"), 5);
  EXPECT_EQ(s->powerupsStarting.at("bomb"), 3);
  EXPECT_EQ(s->powerupsRemaining.at("magnet"), 0);
  EXPECT_EQ(s->magnetRadius, 96);
  EXPECT_EQ(s->magnetizationStrength, 3);
  EXPECT_EQ(s->modalGraphics, std::vector<std::string>{"tut_olly"});
  // The first character of a colour is not examined.
  EXPECT_EQ(s->textColorR, 0x1b);
  EXPECT_EQ(s->textColorB, 0x57);
}

// The third replay shows the powerup reminder instead of the level's picture,
// while the reminder has been shown fewer than three times and the level
// shows powerups.
TEST(LevelBuild, ThirdReplayReminder) {
  {
    LevelHarness h;
    glorp::setFlag("replayCount", platform::Value(3));
    glorp::storeSettings("count_nagged", platform::Value(2));
    h.openFixture("extras");
    ASSERT_NE(h.record(), nullptr);
    EXPECT_EQ(h.record()->modalGraphics, std::vector<std::string>{"tut_jozet2"});
    EXPECT_EQ(h.game.services->settings().savedValue("count_nagged"), platform::Value(3));
  }
  {
    LevelHarness h;
    glorp::setFlag("replayCount", platform::Value(3));
    glorp::storeSettings("count_nagged", platform::Value(3));
    h.openFixture("extras");
    ASSERT_NE(h.record(), nullptr);
    EXPECT_EQ(h.record()->modalGraphics, std::vector<std::string>{"tut_olly"});
  }
  {
    LevelHarness h;
    glorp::setFlag("replayCount", platform::Value(3));
    h.openFixture("extras_hidden_powerups");
    ASSERT_NE(h.record(), nullptr);
    EXPECT_EQ(h.record()->modalGraphics, std::vector<std::string>{"tut_olly"});
    EXPECT_TRUE(glorp::retrieveSettings("count_nagged").is_null());
  }
}

TEST(LevelBuild, CreatureSlotsAndCakes) {
  LevelHarness h;
  h.openFixture("slots");
  LevelScene* s = h.record();
  ASSERT_NE(s, nullptr);
  ASSERT_FALSE(s->errorReported()) << s->errors.reportedType();
  // 2.5 slots are two; slot 3's bad name and far start point are not read.
  EXPECT_EQ(s->glorpList, (std::vector<std::string>{"TORK", "TORK"}));
  ASSERT_EQ(s->playerStartObjects.size(), 2u);
  // No object has the type Cake: the two named Cake count.
  EXPECT_EQ(s->numCakes, 2);
  EXPECT_EQ(s->coordinateTos.midCakeX, 200);
  EXPECT_EQ(s->coordinateTos.midCakeY, 150);
}

}  // namespace
