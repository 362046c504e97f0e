/*
 * Stateless rules for the end of a toss and the end screen. The caller keeps the counters, scores
 * and timers, passes them in and applies the answer. The per-frame rules take the current value
 * and return the next one, so they are called again with their own result until it stops changing
 * or reports completion. The settling wait takes the break hold as a ready-made flag.
 */
#include "level/rules/Scoring.h"

namespace glorp::level::rules {

namespace {
constexpr double kSettleHold = 2000;
constexpr double kBannerStop = 30;
constexpr double kBannerStep = 50;
constexpr int kFadeTenths = 10;
constexpr double kAwardSpacing = 4000;
}  // namespace

bool isLevelWon(int cakeCount, int numCakesRequired) { return cakeCount >= numCakesRequired; }

bool nextTossFollows(int creaturesLeft, int cakeCount, int numCakesRequired) {
  return creaturesLeft > 0 && cakeCount < numCakesRequired;
}

SettleStep settleStep(bool creatureGone, int framesRemaining, bool heldByBreak, bool sparkRunning,
                      bool objectHoldsTossOpen) {
  // A creature that is gone ends the wait at once, even while a spark runs or an object moves.
  if (creatureGone) return {.action = SettleAction::ShowEndScreen, .framesRemaining = 0};
  // From 3 the calls answer 2, then 1, and the third call tests for motion. Wait returns 0, so
  // later frames go straight to that test.
  if (framesRemaining > 1) return {.action = SettleAction::CountDown, .framesRemaining = framesRemaining - 1};
  bool moving = heldByBreak || sparkRunning || objectHoldsTossOpen;
  return {.action = moving ? SettleAction::Wait : SettleAction::ShowEndScreen, .framesRemaining = 0};
}

bool settleHeldByBreak(std::optional<double> noPanIfMovingTimer, double now) {
  // With the timer at 5000 the toss is held at 7000 but no longer at 7001. An empty timer holds
  // nothing.
  return noPanIfMovingTimer && now - kSettleHold <= *noPanIfMovingTimer;
}

double pointsLineFinal(double breakScore, int coinCount, int cakeCount) {
  return breakScore + 100.0 * coinCount + 200.0 * cakeCount;
}

double creatureBonus(int creaturesLeft) { return 1000.0 * creaturesLeft; }

int starsForScore(double score, double twoStarScore, double threeStarScore) {
  if (score >= threeStarScore) return 3;
  if (score >= twoStarScore) return 2;
  return 1;
}

bool isNewRecord(std::optional<double> storedBest, double score) { return !storedBest || *storedBest < score; }

double countUpStep(double current, double final) {
  // Each threshold exceeds its step by one, so a step cannot overshoot. Toward 1500 from -1 the
  // line shows 1233, 1356, 1479, 1491, 1500.
  if (current < final - 1235) return current + 1234;
  if (current < final - 124) return current + 123;
  if (current < final - 13) return current + 12;
  if (current < final) return final;
  return current;
}

// The banner may stop left of 30: 80 goes to 30 and stays, while 31 goes to -19.
double bannerStep(double x) { return x > kBannerStop ? x - kBannerStep : x; }

ButtonFade buttonFadeStep(double alpha) {
  // Counted in tenths: ten additions of 0.1 fall just short of 1 in binary.
  double tenths = alpha * kFadeTenths + 1;
  // The small tolerance lets a sum that rounding left just under ten tenths still finish the fade.
  if (tenths >= kFadeTenths - 1e-6) return {.alpha = 1, .complete = true};
  return {.alpha = tenths / kFadeTenths};
}

std::optional<std::string_view> threeStarAward(int threeStarLevels, bool have15, bool have35, bool have45) {
  if (have45) return std::nullopt;
  if (threeStarLevels >= 45) return "3_star_45";
  // A held award falls through to the next lower one: 40 levels with only 3_star_35 held give
  // 3_star_15.
  if (threeStarLevels >= 35 && !have35) return "3_star_35";
  if (threeStarLevels >= 15 && !have15) return "3_star_15";
  return std::nullopt;
}

double levelEndAwardDelay(int k) { return kAwardSpacing * k; }

Exit levelMenuExit(int worldNum, bool lastLevelOfWorld1Won) {
  if (worldNum == 0) return Exit::CommunityMenu;
  return lastLevelOfWorld1Won ? Exit::WorldMenu : Exit::LevelMenu;
}

ContinueExit endContinueExit(int worldNum, int levelNum, bool won, bool needToRate, int numLevels) {
  if (worldNum == 0) return {.exit = needToRate && won ? Exit::RateMenu : Exit::CommunityMenu};
  if (levelNum == numLevels) return {.exit = Exit::StoryCard, .setCurrentLevel = levelNum + 1};
  return {.exit = Exit::InterLevel, .setIncrementLevel = true};
}

int replayCountAfterReplay(std::optional<int> replayCount) { return replayCount ? *replayCount + 1 : 1; }

}  // namespace glorp::level::rules
