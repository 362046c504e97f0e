// The end screen: built once the last toss is over (showEndScreenPanel), with
// the level's results stored and saved at once, then animated a step a frame
// (doEndScreenAnimationFrame): banner, buttons fading in, the count-up of the
// points, the total, and the stars or the failure pictures.

#include "level/play/EndScreen.h"

#include "app/CoinBalance.h"
#include "app/CommaFormat.h"
#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "app/ui/Button.h"
#include "app/ui/ImageDef.h"
#include "level/build/Sprites.h"
#include "level/play/LevelPlay.h"
#include "level/play/PlayAchievements.h"
#include "level/play/PlayCommon.h"
#include "level/play/PlayEffects.h"
#include "level/play/PlayLifecycle.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Phases.h"
#include "level/rules/Scoring.h"
#include "platform/engine/Engine.h"

#include <cmath>
#include <functional>


namespace glorp::level {

namespace {

using platform::DisplayObject;
using platform::Value;
namespace phase = rules::phase;

// Builds the settings key that a level's results are stored under, for example "world_2_" plus the
// level number plus "_score". checkSuccessfulEndScreenAchievements builds the C_objective keys by
// hand, so a change of layout here must be made there too.
std::string levelKey(const LevelScene& level, const std::string& suffix) {
  return "world_" + std::to_string(level.worldNum) + "_" + platform::formatNumber(level.levelNum) + "_" + suffix;
}

// A key that was never stored counts the same as one stored as false, as only the truth of the
// value is asked for.
bool settingSet(const LevelScene& level, const std::string& key) {
  return platform::truthy(level.services.settings().retrieve(key));
}
bool earned(const LevelScene& level, const std::string& id) { return settingSet(level, "achievement_" + id); }

bool onAndroid(const LevelScene& level) { return level.engine.system().info().name == "Android"; }

// Runs fn once after ms milliseconds. The callbacks passed in hold a reference to the level, so
// none may run once the level is gone; the timer is created under the level's owner.
void after(LevelScene& level, platform::TimeMs ms, std::function<void()> fn) {
  level.engine.runtime().addTimer(ms, std::move(fn), 1, level.owner);
}

// Null for a key that was never added, so the animation can ask for pictures that only one outcome
// builds.
DisplayObject* art(const LevelScene& level, const char* key) {
  auto it = level.endScreenArt.find(key);
  return it == level.endScreenArt.end() ? nullptr : it->second.get();
}

// Revealing is only a change of alpha: the pictures are built in place with alpha 0, and a key
// without a picture is passed over.
void show(const LevelScene& level, const char* key) {
  if (DisplayObject* d = art(level, key)) d->setAlpha(1);
}

// A picture with its top-left corner at (x, y).
void addImage(LevelScene& level, const char* key, const ui::ImageDef& def) {
  platform::Group* group = level.gameGroup.get();
  // Without a game group nothing is added and the key stays unset, which art answers with null.
  if (!group) return;
  level.endScreenArt[key] = ui::topLeftImage(*group, def);
}

// Every end-screen text is a figure: one line, never wrapped, however long.
void addText(LevelScene& level, const char* key, const std::string& text, double x, double y, platform::Color colour,
             double alpha) {
  platform::Group* group = level.gameGroup.get();
  if (!group) return;
  auto t = platform::TextObject::create(text, level.buttonFontName, 40);
  t->color = colour;
  // With the top-left corner as reference, x is the left edge, so lines of different lengths start
  // in the same column.
  t->setReferencePoint(platform::RefPoint::TopLeft);
  t->setPosition(x, y);
  t->setAlpha(alpha);
  group->insert(t);
  level.endScreenArt[key] = t;
}

// A looping sprite of a loaded set, centred at (x, y).
void addSprite(LevelScene& level, const char* key, const std::string& set, double x, double y) {
  platform::Group* group = level.gameGroup.get();
  auto it = level.objectSpriteSets.find(set);
  // A set that was not loaded, or has no sheet, leaves the picture out instead of failing the
  // whole screen.
  if (!group || it == level.objectSpriteSets.end() || !it->second.sheet) return;
  auto sprite = platform::SpriteObject::create(it->second.sheet, {it->second.sequence});
  sprite->setSequence(it->second.sequence.name);
  sprite->setPosition(x, y);
  sprite->setAlpha(0);
  group->insert(sprite);
  // The loop starts while the sprite still has alpha 0, so it is already moving when the animation
  // reveals it.
  sprite->play(play::now(level));
  level.endScreenArt[key] = sprite;
}

// --- The buttons and where they lead.

void stopAllAudio(LevelScene& level) { level.services.audio().stopAll(); }

// Handles the release of any end-screen button. beginLeaving comes first, and when it refuses, the
// press changes nothing: no flag is touched and no exit is scheduled. After that, each path calls
// onExit, sets the flags the next screen reads, and schedules exactly one exit through leaveAfter.
void onEndButton(LevelScene& level, const std::string& id) {
  if (!beginLeaving(level)) return;
  if (id == "LevelMenuButton" || id == "MainMenuButton" || id == "StoreButton") {
    onExit(level);
    // An empty value clears the count, so going to a menu ends the run of replays.
    level.services.flags().set("replayCount", Value());
    void (*exit)(LevelScene&) = id == "LevelMenuButton" ? goToLevelMenuOrWorld
                                : id == "MainMenuButton" ? goToMainMenu
                                                         : goToStoreMenu;
    leaveAfter(level, 100, exit);
    return;
  }
  // Reached only by replay and continue; the menu and store exits have returned above without
  // stopping the audio here.
  stopAllAudio(level);
  onExit(level);
  if (id == "EndReplayButton") {
    // Stays empty when the flag holds no number, which lets replayCountAfterReplay tell a first
    // replay from a later one.
    std::optional<int> count{};
    if (auto n = platform::asNumber(level.services.flags().get("replayCount"))) count = static_cast<int>(*n);
    level.services.flags().set("replayCount", rules::replayCountAfterReplay(count));
    // Continue may set this flag, so it is cleared here to keep a leftover value from going along
    // with a replay.
    level.services.flags().set("incrementLevel", Value());
    level.services.flags().set("skipModal", true);
    leaveAfter(level, 100, goToInterLevel);
    return;
  }
  level.services.flags().set("replayCount", Value());
  // The outcome is passed in because Continue can also be pressed after a loss, when the level was
  // beaten earlier. The answer holds both the flags to set and the screen to go to.
  rules::ContinueExit next = rules::endContinueExit(
      level.worldNum, static_cast<int>(level.levelNum), rules::isLevelWon(level.cakeCount, level.numCakesRequired),
      platform::truthy(level.services.flags().get("needToRate")), getNumLevels());
  // Both flags are written only when the rules ask for it; otherwise their earlier values stand.
  if (next.setCurrentLevel) level.services.flags().set("currentLevel", *next.setCurrentLevel);
  if (next.setIncrementLevel) level.services.flags().set("incrementLevel", true);
  void (*exit)(LevelScene&) = goToInterLevel;
  switch (next.exit) {
    case rules::Exit::RateMenu: exit = goToRateMenu; break;
    case rules::Exit::CommunityMenu: exit = goToCommunityMenu; break;
    case rules::Exit::StoryCard: exit = goToStoryCard; break;
    default: exit = goToInterLevel; break;
  }
  leaveAfter(level, 100, exit);
}

void addButton(LevelScene& level, const char* key, const std::string& id, const std::string& file, double size, double x,
               double y) {
  // Buttons prefer the scene view and fall back to the game group, while pictures and texts go
  // only into the game group.
  platform::Group* parent = level.sceneView ? level.sceneView.get() : level.gameGroup.get();
  if (!parent) return;
  // The handler keeps this pointer, so the level must outlive the button.
  LevelScene* lp = &level;
  auto button = ui::newButton({.defaultSrc = file,
                               .defaultX = size,
                               .defaultY = size,
                               .onEvent =
                                   [lp, id](const ui::ButtonEvent& e) {
                                     if (e.phase == "release") onEndButton(*lp, id);
                                   },
                               .id = id});
  if (!button) return;
  // Callers give the top-left corner, but the button is placed by its centre: size 111 at (575,
  // 425) is set to (630.5, 480.5).
  button->setPosition(x + size / 2, y + size / 2);
  // Starts invisible; setButtonAlpha fades in everything registered in endScreenButtons.
  button->setAlpha(0);
  parent->insert(button);
  level.endScreenButtons[key] = button;
}

// --- Building.

void buildWon(LevelScene& level, bool android) {
  // Creatures still in the list were not needed for the win, and their number sets the bonus.
  auto creaturesLeft = static_cast<int>(level.glorpList.size());
  double bonus = rules::creatureBonus(creaturesLeft);
  EndScreenScores& scores = level.endScreenScores;
  scores.coin.final = rules::pointsLineFinal(level.breakScore, level.coinCount, level.cakeCount);
  scores.glorp.final = bonus;
  // The bonus goes into the level's score itself, so this function must run only once per level.
  // It also has to come before the total, the record check and the stars below, which all read the
  // score with the bonus included.
  level.score += static_cast<int>(bonus);
  scores.total.final = level.score;
  // Starting at -1 keeps a line with a final value of 0 from counting as finished before its first
  // step.
  for (EndScreenLine* line : {&scores.coin, &scores.glorp, &scores.total}) line->current = -1;

  double lx = android ? 665 : 445;
  platform::Color white{1, 1, 1, 1};
  // The two lines are visible but empty until the count-up writes into them; the total starts with
  // alpha 0 and is revealed in its own phase.
  addText(level, "text_coin", "", lx, android ? 175 : 135, white, 1);
  addText(level, "text_glorp", "", lx, android ? 240 : 200, white, 1);
  addText(level, "text_total", "", lx, android ? 305 : 280, platform::Color::rgb255(255, 207, 0), 0);

  std::string scoreKey = levelKey(level, "score");
  std::optional<double> best = platform::asNumber(level.services.settings().retrieve(scoreKey));
  // Either the record picture or the earlier best is built, under different keys, and the
  // animation asks for both. With no stored score, best is empty, which the rule has to handle.
  if (rules::isNewRecord(best, level.score)) {
    level.services.settings().store(scoreKey, level.score);
    addImage(level, "best_score",
             {.file = "buttons/new_record_text.png", .left = 430, .top = 340, .width = 151, .height = 23, .alpha = 0});
  } else {
    addText(level, "text_best_score", commaFormat(best.value_or(0)), lx, android ? 355 : 330,
            platform::Color::rgb255(59, 255, 158), 0);
  }

  // Objectives are only ever set.
  level.services.settings().store(levelKey(level, "A_objective"), true);
  int stars = rules::starsForScore(level.score, level.twoStarScore, level.threeStarScore);
  // The objectives build on each other: a win stores A, two stars add B, and three stars add C as
  // well.
  if (stars >= 2) level.services.settings().store(levelKey(level, "B_objective"), true);
  if (stars >= 3) level.services.settings().store(levelKey(level, "C_objective"), true);
  level.services.settings().save();

  // A star that was not earned gets a spacer picture under the same key, so the animation goes
  // through the same steps for each win.
  const char* starB = stars >= 2 ? "buttons/star2.png" : "buttons/spacer.png";
  const char* starC = stars >= 3 ? "buttons/star1.png" : "buttons/spacer.png";
  addImage(level, "star_a",
           {.file = "buttons/star3.png", .left = 105, .top = 425, .width = 105, .height = 115, .alpha = 0});
  addImage(level, "star_b", {.file = starB, .left = 85, .top = 280, .width = 127, .height = 140, .alpha = 0});
  addImage(level, "star_c", {.file = starC, .left = 65, .top = 100, .width = 158, .height = 173, .alpha = 0});

  // Has to follow the storing above, since the three-star count reads the C objectives back from
  // the settings, this level's included.
  checkSuccessfulEndScreenAchievements(level);
}

void buildLost(LevelScene& level) {
  // Must come before addSprite below, which only finds sets that are already loaded.
  loadSprite(level, "colcrumpet_fail", "colcrumpet_fail");
  // After a loss, Continue is offered only if the level was won at some earlier time, which the
  // stored A objective shows.
  if (settingSet(level, levelKey(level, "A_objective"))) {
    addButton(level, "continue_button", "EndContinueButton", "buttons/small_next_btn.png", 111, 725, 425);
  }
  addButton(level, "replay_button", "EndReplayButton", "buttons/large_replay_btn.png", 210, 610, 210);
  addSprite(level, "fail_a", "colcrumpet_fail", 150, 180);
  addSprite(level, "fail_b", "cake", 80, 130);
  addImage(level, "fail_c",
           {.file = "buttons/level_failed_text.png", .left = 55, .top = 250, .width = 256, .height = 205, .alpha = 0});
}

// The buttons and the coin wallet take the fade value.
void setButtonAlpha(LevelScene& level, double alpha) {
  for (auto& [key, ref] : level.endScreenButtons) {
    if (DisplayObject* d = ref.get()) d->setAlpha(alpha);
  }
  // The wallet pictures are kept with the art, not the buttons, and are missing in a community
  // level, where they are skipped.
  for (const char* key : {"coin", "coin_count"}) {
    if (DisplayObject* d = art(level, key)) d->setAlpha(alpha);
  }
}

void setLine(LevelScene& level, const char* textKey, double value) {
  if (DisplayObject* d = art(level, textKey)) {
    // The kind is checked before the cast because the art map holds images and sprites as well as
    // texts.
    if (d->kind() == platform::ObjectKind::Text) static_cast<platform::TextObject*>(d)->setText(commaFormat(value));
  }
}

// One count-up step of a line; answers whether it has reached its final value.
bool countLine(LevelScene& level, EndScreenLine& line, const char* textKey) {
  double c = line.current, f = line.final;
  // The comparison is exact, so a line ends only when countUpStep lands on the final value itself.
  // A finished line is no longer stepped, only written again, so it can wait for a slower one.
  if (c != f) {
    c = rules::countUpStep(c, f);
    line.current = c;
  }
  setLine(level, textKey, c);
  return c == f;
}

// For a star that was not earned, real is false and the step passes silently.
void playStar(LevelScene& level, bool real) {
  if (real) playLevelSound(level, "receive_star");
}

}  // namespace

// The glorp:: qualifier is needed: without it, the name lookup would stop at this function instead
// of reaching the app's formatter.
std::string commaFormat(double n) { return glorp::commaFormat(platform::Value(n)); }

void showEndScreenPanel(LevelScene& level) {
  bool won = rules::isLevelWon(level.cakeCount, level.numCakesRequired);
  bool android = onAndroid(level);
  // The fade starts from here; doEndScreenAnimationFrame raises it once the banner has arrived.
  level.endScreenScores.buttonAlpha = 0;

  // The banner is visible from the start because it enters by moving: it is placed at 1030 and
  // slides left until its x is no longer above 30.
  addImage(level, "banner",
           {.file = won ? "buttons/end_level_banner_success.png" : "buttons/end_level_banner_fail.png",
            .left = 1030,
            .top = 25,
            .width = 900,
            .height = 571,
            .alpha = 1});
  addButton(level, "level_menu_button", "LevelMenuButton", "buttons/map_btn.png", 111, 575, 425);
  addButton(level, "main_menu_button", "MainMenuButton", "buttons/home_btn.png", 111, 275, 425);
  addButton(level, "store_button", "StoreButton", "buttons/store_btn.png", 111, 425, 425);

  // A community level, world 0, neither stores coins nor shows the wallet. In the other worlds the
  // coins are kept after a loss too.
  if (level.worldNum >= 1) {
    // The unlimited balance earns nothing and shows the infinity picture.
    CoinBalance balance = storedCoinBalance();
    // An empty answer leaves the stored balance untouched.
    if (auto after = balanceAfter(balance, level.coinCount)) {
      // The copy is updated as well, so the figure shown below includes the coins from this level.
      balance.coins = *after;
      level.services.settings().store("inventory_coin", *after);
    }
    level.services.settings().save();
    addImage(level, "coin", {.file = "menus/coin.png", .left = 620, .top = 120, .width = 39, .height = 39, .alpha = 0});
    // Both forms use the key coin_count, so the fade treats the infinity picture and the figure
    // alike.
    if (balance.unlimited())
      addImage(level, "coin_count",
               {.file = kInfinityPicture,
                .left = 670,
                .top = 123,
                .width = kInfinityWidth,
                .height = kInfinityHeight,
                .alpha = 0});
    else
      addText(level, "coin_count", commaFormat(static_cast<double>(balance.coins)), 670, android ? 125 : 115,
              {1, 1, 1, 1}, 0);
  }

  if (won) {
    // The large button is the likely next move: Continue after a win, Replay after a loss, where
    // buildLost puts its own in the same place.
    addButton(level, "continue_button", "EndContinueButton", "buttons/large_next_btn.png", 210, 610, 210);
    addButton(level, "replay_button", "EndReplayButton", "buttons/small_replay_btn.png", 111, 725, 425);
    buildWon(level, android);
  } else {
    buildLost(level);
  }
}

void checkSuccessfulEndScreenAchievements(LevelScene& level) {
  // The win is checked again here because this function can also be called from outside the end
  // screen's winning path.
  if (level.worldNum < 1 || !rules::isLevelWon(level.cakeCount, level.numCakesRequired)) return;
  std::vector<std::string> awards;
  std::string beat = "beat_world_" + std::to_string(level.worldNum);
  // The last level's number equals the number of levels, so winning it earns the award for the
  // world.
  if (level.levelNum == getNumLevels() && !earned(level, beat)) awards.push_back(beat);
  if (!earned(level, "no_coins") && level.coinCount == 0) awards.push_back("no_coins");
  const std::optional<double>& team = level.achievementCounters.teamUpCoinCount;
  // The counter must exist and be exactly 0; an absent counter does not qualify. No creature may
  // be left, and at least one coin must have been collected.
  if (!earned(level, "team_up_coins") && level.glorpList.empty() && team && *team == 0.0 && level.coinCount > 0)
    awards.push_back("team_up_coins");
  if (!earned(level, "cords_over_time")) {
    if (const std::optional<double>& cords = level.achievementCounters.cordTotalCount) {
      // Until the award is earned, the running total is saved after each win so that it outlasts
      // the level.
      level.services.settings().store("achievement_count_cords_over_time", *cords);
      level.services.settings().save();
    }
  }
  if (!earned(level, "3_star_45")) {
    int threeStar = 0;
    // A missing "worlds" setting counts as 0, so the scan finds nothing and the star count stays
    // 0.
    int worlds = static_cast<int>(platform::asNumber(level.services.settings().retrieve("worlds")).value_or(0));
    for (int w = 1; w <= worlds; ++w) {
      for (int l = 1; l <= getNumLevels(); ++l) {
        if (settingSet(level, "world_" + std::to_string(w) + "_" + std::to_string(l) + "_C_objective")) ++threeStar;
      }
    }
    // The last argument can be a plain false because this branch runs only while 3_star_45 is not
    // yet earned.
    if (auto id = rules::threeStarAward(threeStar, earned(level, "3_star_15"), earned(level, "3_star_35"), false))
      awards.emplace_back(*id);
  }
  // The first award shows at once and each later one waits for a delay worked out from its
  // position, so they do not all appear together.
  for (size_t k = 0; k < awards.size(); ++k) {
    if (k == 0) {
      showAchievement(level, awards[k]);
      continue;
    }
    // The timer needs its own copy, as the awards list is gone by the time it fires.
    std::string id = awards[k];
    after(level, static_cast<platform::TimeMs>(rules::levelEndAwardDelay(static_cast<int>(k))), [&level, id] {
      // The level may have changed during the delay, so the award is shown only if the pause
      // button still exists.
      if (level.pauseButton) showAchievement(level, id);
    });
  }
}

void doEndScreenAnimationFrame(LevelScene& level) {
  bool won = rules::isLevelWon(level.cakeCount, level.numCakesRequired);
  // The phase is read once, so a change made in a branch below takes effect on the next frame and
  // no frame runs two phases.
  double p = level.gamePhase;
  if (p == phase::endSlideIn) {
    DisplayObject* banner = art(level, "banner");
    // The return holds back the fade until the banner has arrived; if there is no banner, the fade
    // starts directly.
    if (banner && banner->x() > 30) {
      banner->setX(rules::bannerStep(banner->x()));
      return;
    }
    rules::ButtonFade fade = rules::buttonFadeStep(level.endScreenScores.buttonAlpha.value_or(0));
    level.endScreenScores.buttonAlpha = fade.alpha;
    setButtonAlpha(level, fade.alpha);
    if (!fade.complete) return;
    if (level.options.isMusicOn) {
      level.services.sounds().switchMusic(std::nullopt);
      std::string cheer = won ? "level_cheers" : "level_boos";
      level.services.sounds().loadSound(cheer);
      if (auto sound = level.services.sounds().getSound(cheer)) level.services.audio().play(*sound);
    }
    // Set outside the music check, so the sequence also moves on with music switched off.
    level.gamePhase = phase::endCountLines;
  } else if (p == phase::endCountLines) {
    // A loss has no lines or total to count, so it goes straight to the phase that reveals the
    // failure pictures.
    if (!won) {
      level.gamePhase = phase::endFirstStar;
      return;
    }
    // Both results are taken before they are combined; calling countLine inside the && would hold
    // the second line still until the first was done.
    bool coinsDone = countLine(level, level.endScreenScores.coin, "text_coin");
    bool glorpDone = countLine(level, level.endScreenScores.glorp, "text_glorp");
    if (coinsDone && glorpDone) {
      // No branch handles this waiting phase, so the frames until the timer fires do nothing and
      // cannot start a second timer. The other "After" phases work the same way.
      level.gamePhase = phase::endAfterLines;
      after(level, 1, [&level] { level.gamePhase = phase::endTotal; });
    }
  } else if (p == phase::endTotal) {
    DisplayObject* total = art(level, "text_total");
    // The first frame of this phase only reveals the total and the record or best score; counting
    // begins on the next frame, when alpha is above 0.
    if (total && total->alpha() <= 0) {
      total->setAlpha(1);
      show(level, "text_best_score");
      show(level, "best_score");
      return;
    }
    if (countLine(level, level.endScreenScores.total, "text_total")) {
      level.gamePhase = phase::endAfterTotal;
      after(level, 1, [&level] { level.gamePhase = phase::endFirstStar; });
    }
  } else if (p == phase::endFirstStar) {
    level.gamePhase = phase::endAfterFirstStar;
    if (won) {
      show(level, "star_a");
      playStar(level, true);
      after(level, 500, [&level] { level.gamePhase = phase::endSecondStar; });
    } else {
      show(level, "fail_a");
      show(level, "fail_b");
      show(level, "fail_c");
      // The failure pictures appear together, and 500 ms later the sequence is complete, without
      // the second and third star phases.
      after(level, 500, [&level] { level.gamePhase = phase::endComplete; });
    }
  } else if (p == phase::endSecondStar) {
    level.gamePhase = phase::endAfterSecondStar;
    show(level, "star_b");
    // The stars are worked out again from the score, which already includes the bonus, so the
    // sound agrees with the picture chosen in buildWon.
    playStar(level, rules::starsForScore(level.score, level.twoStarScore, level.threeStarScore) >= 2);
    after(level, 500, [&level] { level.gamePhase = phase::endThirdStar; });
  } else if (p == phase::endThirdStar) {
    // The last step sets the final phase directly, since no timer has to follow it.
    level.gamePhase = phase::endComplete;
    show(level, "star_c");
    playStar(level, rules::starsForScore(level.score, level.twoStarScore, level.threeStarScore) >= 3);
  }
}

}  // namespace glorp::level
