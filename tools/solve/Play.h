#pragma once
// A play of a level as the solver searches it: one entry per toss (which
// waiting creature, the flick, boost taps, a powerup armed first), and what
// running it showed (the waits that make it a script, the progress, the end).

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace glorp::solve {

// A boost tap during flight: atMs after the flick's finger lifted (or after
// the previous tap), in the upper band (up) or the lower one.
struct BoostTap {
  int afterMs = 0;
  bool up = true;
};

struct Toss {
  int slot = 0;               // 0: the first creature still to toss
  int dx = 0, dy = 0;         // flick vector from the start point, content px
  int ms = 150;               // finger time of the flick
  std::string powerup{};      // armed before the flick; empty: none
  std::vector<BoostTap> taps{};
};

struct Play {
  std::vector<Toss> tosses{};
};

// How far a play got: the solver's order of merit.
struct Progress {
  int cakes = 0;
  int buttons = 0;  // Button targets acted on
  int score = 0;
  auto operator<=>(const Progress&) const = default;
};

// What a waiting toss offers: where each waiting creature's start point shows
// on screen, the box its release point may lie in, and what may be used.
struct TossChoices {
  std::vector<std::pair<double, double>> starts{};  // per slot, content px
  double minX = 10, maxX = 950, minY = 10, maxY = 630;  // release box
  bool taps = true;                                 // boost taps shown
  std::vector<std::string> powerups{};               // armable now
};

// The waits of one toss as it ran (ms), so that a script plays it the same.
struct TossTiming {
  int waitBefore = 0;            // from the end of the last line to the aim
  bool dismissTutorial = false;  // the tutorial picture came up first
  int waitAfterTutorial = 0;
  int tutorialX = 0, tutorialY = 0;  // where the close tap goes
  std::vector<int> tapWaits{};   // before each tap that was made
  std::vector<bool> tapUp{};
  int waitAfter = 0;             // to the end of the toss (or the end screen)
};

struct Outcome {
  bool valid = false;          // every toss ran as asked
  std::string failure{};       // why not
  std::vector<TossTiming> timings{};
  Progress progress{};
  bool over = false;           // the level ended (won or lost)
  bool won = false;
  int stars = 0;               // of a won level
  TossChoices next{};          // for the toss after the last (when not over)
  int twoStarScore = 0, threeStarScore = 0;
};

// One line of JSON each way between the solver and its workers.
nlohmann::json toJson(const Play& p);
std::optional<Play> playFromJson(const nlohmann::json& j);
nlohmann::json toJson(const Outcome& o);
Outcome outcomeFromJson(const nlohmann::json& j);

// How a script opens the level: a built-in level by world and level, or a
// level file played as a community level.
struct LevelRef {
  int world = 1;
  int level = 1;
  std::string communityFile{};  // non-empty: the level file (absolute path)
};

// The opening lines of a script for the level.
std::string openingLines(const LevelRef& level);
// The whole script of a play that ran as `outcome` says: opening lines,
// waits, flicks and taps, then the expectations of the win (and of its
// stars and score).
std::string scriptText(const LevelRef& level, const Play& play, const Outcome& outcome);

// The taps of the HUD that the script uses.
std::pair<int, int> powerupButtonPoint(const std::string& powerup);
std::pair<int, int> boostTapPoint(bool up);

// Reads the tosses back from a script written as scriptText writes them
// (flicks with their slot, the powerup taps before them and the boost taps
// after). Answers nothing and an error on a line it cannot place.
std::optional<Play> playFromScript(const std::string& text, std::string& error);

}  // namespace glorp::solve
