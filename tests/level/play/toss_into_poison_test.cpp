// A whole toss on a small fixture level played as a community level: the
// creature flicked through two coins into a poison floor shows the skull,
// and with no creature left the level-failed end screen follows; its buttons
// hand over once even when two are lifted in the same frame.

#include "app/Flags.h"
#include "app/Settings.h"
#include "level/record/LevelScene.h"
#include "level/rules/Phases.h"
#include "tests/level/level_harness.h"
#include "tools/script_player/LevelProbe.h"

#include <gtest/gtest.h>

namespace glorp::test {
namespace {

class PoisonToss : public ::testing::Test {
 protected:
  void SetUp() override {
    storeSettings("inventory_coin", platform::Value(40));
    saveSettings();
    h.openFixture("play2_poison");
    h.runMs(1500);
    s = h.record();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->gamePhase, level::rules::phase::aiming);
  }

  platform::Engine& engine() { return *h.game.engine; }

  // Runs frames until the phase is no longer `phase` (or gives up).
  void runWhilePhase(double phase, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && s->gamePhase == phase; ++i) engine().runtime().runFrame();
  }

  // The flick that carries the creature through both coins into the poison,
  // then the frames up to the end screen's rest.
  void tossIntoPoison() {
    ASSERT_EQ(script::flickCreature(engine(), 100, -50, 150), std::nullopt);
    ASSERT_EQ(s->gamePhase, level::rules::phase::flying);
    runWhilePhase(4);
    ASSERT_EQ(s->gamePhase, level::rules::phase::settling);
    engine().runtime().runFrame();
    skullShown = s->playerSprite == "player_skull";
    for (int i = 0; i < 900 && s->gamePhase != level::rules::phase::endComplete; ++i)
      engine().runtime().runFrame();
  }

  double alpha(const char* key) {
    auto it = s->endScreenArt.find(key);
    return it != s->endScreenArt.end() && it->second ? it->second->alpha() : -1;
  }

  void touch(platform::TouchPhase phase, int id, double x, double y) { engine().touchAtContent(phase, id, x, y); }

  LevelHarness h;
  level::LevelScene* s = nullptr;
  bool skullShown = false;
};

TEST_F(PoisonToss, SkullThenLevelFailedScreenWithTheCoinsCounted) {
  tossIntoPoison();
  EXPECT_TRUE(skullShown) << "sprite " << s->playerSprite;
  EXPECT_EQ(s->coinCount, 2);
  EXPECT_EQ(s->cakeCount, 0);
  EXPECT_TRUE(s->glorpList.empty());
  ASSERT_EQ(s->gamePhase, level::rules::phase::endComplete);

  // The lost part, shown once the animation has rested.
  auto* banner = dynamic_cast<platform::ImageObject*>(s->endScreenArt["banner"].get());
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->path, "buttons/end_level_banner_fail.png");
  for (const char* key : {"fail_a", "fail_b", "fail_c"}) EXPECT_EQ(alpha(key), 1) << key;
  for (const char* key : {"text_total", "star_a", "coin", "coin_count"})
    EXPECT_EQ(s->endScreenArt.count(key), 0u) << key;
  // Never won before: a large replay button and no continue button.
  EXPECT_EQ(s->endScreenButtons.count("continue_button"), 0u);
  ASSERT_EQ(s->endScreenButtons.count("replay_button"), 1u);
  EXPECT_EQ(s->endScreenButtons["replay_button"]->alpha(), 1);
  EXPECT_GE(h.game.count("sound level_boos"), 1);

  // A community level keeps the balance and stores no result of a loss.
  auto& box = h.game.services->settings();
  const std::string prefix = "world_0_" + std::to_string(LevelHarness::kCommunityId);
  EXPECT_EQ(box.savedValue("inventory_coin").value_or(platform::Value()), platform::Value(40));
  EXPECT_FALSE(box.savedValue(prefix + "_score"));
  EXPECT_FALSE(box.savedValue(prefix + "_A_objective"));
}

TEST_F(PoisonToss, TwoEndButtonsLiftedTogetherHandOverOnce) {
  tossIntoPoison();
  ASSERT_EQ(s->gamePhase, level::rules::phase::endComplete);
  setFlag("replayCount", platform::Value(4));
  // The large replay button (610, 210, 210 wide) and the map button (575,
  // 425, 111 wide), both down, then both up in one frame.
  touch(platform::TouchPhase::Began, 1, 715, 315);
  touch(platform::TouchPhase::Began, 2, 630, 480);
  engine().runtime().runFrame();
  touch(platform::TouchPhase::Ended, 1, 715, 315);
  touch(platform::TouchPhase::Ended, 2, 630, 480);
  engine().runtime().runFrame();
  const bool replayFirst = getFlag("replayCount") == platform::Value(5);
  if (replayFirst) {
    EXPECT_EQ(getFlag("skipModal"), platform::Value(true));
  } else {
    EXPECT_EQ(getFlag("replayCount"), platform::Value());
  }
  h.runMs(300);
  EXPECT_EQ(h.game.count("goto interLevel crossFade"), replayFirst ? 1 : 0);
  EXPECT_EQ(h.game.count("goto communitymenu crossFade"), replayFirst ? 0 : 1);
}

}  // namespace
}  // namespace glorp::test
