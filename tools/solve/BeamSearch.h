#pragma once
// The search for a winning play: a beam search over tosses. For each toss it
// draws candidates (a waiting creature, a flick inside the drag area, now
// and then boost taps or a powerup the level grants) from every kept state,
// plays each to the end of its toss, keeps the few best by progress (cakes,
// Buttons pressed, score) and goes on from them. Candidates are numbered and
// drawn from the seed alone, and every decision is taken in number order, so
// under a candidate budget the play found and the counts reported are the
// same for any number of workers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tools/solve/Play.h"
#include "tools/solve/WorkerPool.h"

namespace glorp::solve {

enum class Goal { Win, ThreeStars };

struct SearchOptions {
  Goal goal = Goal::Win;
  long budget = 20000;       // candidates
  double wallSeconds = 0;    // 0: no cap
  int beamWidth = 6;
  int perToss = 400;         // candidates drawn for each toss of the beam
  uint64_t seed = 1;
  std::optional<Play> from{};  // a play to improve on
  bool dropsOnly = false;      // every toss a drop (see asDrop), no taps or powerups
};

struct SearchResult {
  bool reached = false;          // a play meets the goal
  std::optional<Play> play{};    // the play written out (goal, or best win)
  Outcome outcome{};
  long candidates = 0;           // number of the candidate found, or all tried
  bool outOfTime = false;
  int bestScore = 0;             // best end score of a won play
  Outcome root{};                // the level before its first toss
};

// Draws one toss from what the waiting toss offers.
Toss drawToss(const TossChoices& choices, uint64_t seed, bool extras);

// The same release point reached by a slow drag: the finger's last quarter
// second moves about 60 px, just enough to launch, so the creature is let go
// there almost at rest. A level whose cakes such drops can take is won by
// carrying the creature to them, not by a toss.
Toss asDrop(Toss t);

// The share of `count` first tosses, drawn uniformly over the slots and the
// drag area with `seed`, that collect a cake, press a Button or raise the
// score. The pool plays them.
double firstTossShare(WorkerPool& pool, const Outcome& root, int count, uint64_t seed);

// Progress lines go to `log` (stderr in the tool).
SearchResult search(WorkerPool& pool, const SearchOptions& options, const std::function<void(const std::string&)>& log);

}  // namespace glorp::solve
