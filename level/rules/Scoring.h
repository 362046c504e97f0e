#pragma once
// The end of a toss and the end screen: winning, the settling wait, the
// count-ups, stars and the best score, the coin balance, the three-star
// awards and where the end screen's buttons lead. Scores in points, times in ms.

#include <optional>
#include <string_view>

namespace glorp::level::rules {

// The level is won when cakeCount reaches numCakesRequired.
bool isLevelWon(int cakeCount, int numCakesRequired);
// After a toss the next one follows while a creature is left and cakes are
// still missing; otherwise the end screen comes.
bool nextTossFollows(int creaturesLeft, int cakeCount, int numCakesRequired);

// One frame of the settling wait (phase 4.5).
enum class SettleAction {
  ShowEndScreen,  // the creature is gone, or the level is still
  CountDown,      // the end sprite still plays
  Wait            // something still moves: hide the creature, test again next frame
};
struct SettleStep {
  SettleAction action = SettleAction::ShowEndScreen;
  int framesRemaining = 0;  // the new playerSpriteFramesRemaining
};
// heldByBreak: settleHeldByBreak; sparkRunning: trackingObjects not empty;
// objectHoldsTossOpen: a nearby noPanIfMoving object moves (holdsTossOpen).
SettleStep settleStep(bool creatureGone, int framesRemaining, bool heldByBreak, bool sparkRunning,
                      bool objectHoldsTossOpen);
// A break or burst of a noPanIfMoving object (or the creature's explosion)
// holds the toss open for 2000 ms: now - 2000 is at or before the timer.
bool settleHeldByBreak(std::optional<double> noPanIfMovingTimer, double now);

// The points line's final value (coin_final): breaks plus 100 a coin and 200 a cake.
double pointsLineFinal(double breakScore, int coinCount, int cakeCount);
// The creature bonus (glorp_final): 1000 for each creature not tossed.
double creatureBonus(int creaturesLeft);

// Stars of a won level (1 to 3): 3 at threeStarScore or more, else 2 at
// twoStarScore or more, else 1. A threeStarScore below the twoStarScore gives
// three stars from the threeStarScore on. Objective A is the first star, B
// the second, C the third.
int starsForScore(double score, double twoStarScore, double threeStarScore);
// A new best score: none stored, or the stored one below the score (equal is no record).
bool isNewRecord(std::optional<double> storedBest, double score);

// One count-up step of an end-screen line toward its final value: +1234 while
// below final - 1235, +123 while below final - 124, +12 while below final -
// 13, then final. The lines start at -1.
double countUpStep(double current, double final);

// One frame of the banner sliding in: 50 px left while its x is above 30.
double bannerStep(double x);
// One frame of the buttons' fade-in: alpha + 0.1, complete (and exactly 1)
// once it reaches 1.
struct ButtonFade {
  double alpha = 0;
  bool complete = false;
};
ButtonFade buttonFadeStep(double alpha);

// The three-star award of a level end, when 3_star_45 is not yet held: 45 or
// more three-star levels give "3_star_45"; else 35 or more "3_star_35" unless
// held; else 15 or more "3_star_15" unless held. At most one.
std::optional<std::string_view> threeStarAward(int threeStarLevels, bool have15, bool have35, bool have45);
// The k-th further level-end award (k from 0) comes 4000 x k ms after the first.
double levelEndAwardDelay(int k);

// Where the end screen's (and the pause menu's) buttons lead.
enum class Exit { CommunityMenu, LevelMenu, WorldMenu, MainMenu, StoreMenu, InterLevel, StoryCard, RateMenu };
// The level-menu button: the community menu for world 0; else the level menu
// until world 1's last level is won (its A objective), the world map after.
Exit levelMenuExit(int worldNum, bool lastLevelOfWorld1Won);
// The continue button: for world 0 the rating screen when a rating is asked
// for and the level was won, else the community menu; after a world's last
// level the story card with currentLevel = levelNum + 1; else the next level
// through the inter-level screen with incrementLevel set.
struct ContinueExit {
  Exit exit = Exit::InterLevel;
  bool setIncrementLevel = false;
  std::optional<int> setCurrentLevel{};
};
ContinueExit endContinueExit(int worldNum, int levelNum, bool won, bool needToRate, int numLevels = 9);
// replayCount after a replay: 1 when absent, else one more.
int replayCountAfterReplay(std::optional<int> replayCount);

}  // namespace glorp::level::rules
