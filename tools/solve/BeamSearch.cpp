/*
 * Grows plays one toss at a time: every kept state gets its share of random next tosses, the
 * worker pool plays them out, and the best unfinished ones become the next beam. When a beam dies
 * out with budget left, a new round starts from the untouched level with fresh draws. Each draw
 * depends only on the seed and the candidate's place in the search, never on earlier draws, which
 * keeps results repeatable. The best win seen is kept on the side, as the answer if the goal is
 * not met.
 */
#include "tools/solve/BeamSearch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

namespace glorp::solve {

namespace {

// Every step can be undone on 64 bits, so different inputs never give the same output. The added
// constant keeps zero from mapping to itself.
uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The nesting makes position count: swapping two of the fields gives another key, so parent 1 draw
// 0 and parent 0 draw 1 do not share a toss.
uint64_t key(uint64_t seed, uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  return mix(seed ^ mix(a ^ mix(b ^ mix(c ^ mix(d)))));
}

// A small generator of its own, so the draws never depend on the library.
struct Draw {
  uint64_t state;
  uint64_t next() { return state = mix(state); }
  // An integer from lo to hi, both included.
  int between(int lo, int hi) {
    // Answers without drawing, so an empty or one-value range leaves the state as it was and the
    // modulo never sees zero.
    if (hi <= lo) return lo;
    return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
  }
  // The shift leaves 53 bits, as many as a double holds exactly, and the divisor is 2 to the 53rd,
  // so the result is at least 0 and below 1.
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
};

struct State {
  Play play;
  Outcome outcome;
  long number = 0;  // candidate number (0: the level as it starts, or a given play)
};

// A negative mustBeat means there is no score to beat. Otherwise the comparison is strict: against
// 5000 points, a win with 5000 does not count and one with 5001 does.
bool meets(Goal goal, const Outcome& o, int mustBeat) {
  if (!o.valid || !o.won) return false;
  if (goal == Goal::ThreeStars && o.stars < 3) return false;
  return mustBeat < 0 || o.progress.score > mustBeat;
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string progressText(const Progress& p) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%d cake%s, %d button%s, %d points", p.cakes, p.cakes == 1 ? "" : "s", p.buttons,
                p.buttons == 1 ? "" : "s", p.score);
  return buf;
}

// Plays every play and answers their outcomes in order.
std::vector<Outcome> playAll(WorkerPool& pool, const std::vector<Play>& plays) {
  std::vector<Outcome> out(plays.size());
  // The limit callback answers the full size each time, so no play is cut off, and each outcome is
  // stored under its play's own index.
  pool.run(
      plays.size(), [&](size_t i) { return plays[i]; }, [&](size_t i, const Outcome& o) { out[i] = o; },
      [&] { return plays.size(); });
  return out;
}

}  // namespace

// Takes all its randomness from one generator in a fixed order, so moving, adding or removing a
// draw changes what every later draw of the same seed gives.
Toss drawToss(const TossChoices& choices, uint64_t seed, bool extras) {
  Draw r{seed};
  Toss t;
  if (choices.starts.empty()) return t;
  t.slot = r.between(0, static_cast<int>(choices.starts.size()) - 1);
  auto [sx, sy] = choices.starts[static_cast<size_t>(t.slot)];
  // Rounding inwards keeps whole-number release points inside the box: a minimum of 10.4 becomes
  // 11 and a maximum of 949.6 becomes 949.
  const int x0 = static_cast<int>(std::ceil(choices.minX)), x1 = static_cast<int>(std::floor(choices.maxX));
  const int y0 = static_cast<int>(std::ceil(choices.minY)), y1 = static_cast<int>(std::floor(choices.maxY));
  // Redraws the release point while the flick is 45 px or shorter: 27 by 36 is exactly 45 and is
  // drawn again. After 64 tries the last draw stands, whatever its length.
  for (int attempt = 0; attempt < 64; ++attempt) {
    t.dx = static_cast<int>(std::lround(r.between(x0, x1) - sx));
    t.dy = static_cast<int>(std::lround(r.between(y0, y1) - sy));
    // A flick must move more than 40 px or the creature goes back.
    if (t.dx * t.dx + t.dy * t.dy > 45 * 45) break;
  }
  if (!extras) return t;
  if (choices.taps) {
    double u = r.unit();
    // One tap in 30 percent of draws, two in the next 15 percent, none in the rest. The second
    // wait counts from the first tap, hence its higher minimum.
    int taps = u < 0.3 ? 1 : u < 0.45 ? 2 : 0;
    for (int k = 0; k < taps; ++k) {
      // Taps closer than 500 ms give one boost.
      t.taps.push_back({k == 0 ? r.between(100, 2500) : r.between(600, 2500), r.between(0, 1) == 0});
    }
  }
  if (!choices.powerups.empty() && r.unit() < 0.15) {
    t.powerup = choices.powerups[static_cast<size_t>(r.between(0, static_cast<int>(choices.powerups.size()) - 1))];
  }
  return t;
}

Toss asDrop(Toss t) {
  const double length = std::hypot(t.dx, t.dy);
  // Stretches the drag so that a quarter second covers about 60 px: 120 px takes 500 ms. Flicks up
  // to 36 px stay at the 150 ms minimum.
  t.ms = std::max(150, static_cast<int>(std::ceil(length * 250 / 60)));
  t.taps.clear();
  t.powerup.clear();
  return t;
}

// The tag 0xF1 sits where search puts its round number, so these samples differ from the tosses of
// its early rounds.
double firstTossShare(WorkerPool& pool, const Outcome& root, int count, uint64_t seed) {
  std::vector<Play> plays;
  for (int i = 0; i < count; ++i)
    plays.push_back({{drawToss(root.next, key(seed, 0xF1, static_cast<uint64_t>(i), 0, 0), false)}});
  int moved = 0;
  for (const Outcome& o : playAll(pool, plays)) {
    // An invalid play still counts in the divisor: 100 moved out of 400 drawn is 0.25, however
    // many of the others failed.
    if (!o.valid) continue;
    const Progress& p = o.progress;
    if (p.cakes > root.progress.cakes || p.buttons > root.progress.buttons || p.score > root.progress.score) ++moved;
  }
  return count > 0 ? static_cast<double>(moved) / count : 0;
}

SearchResult search(WorkerPool& pool, const SearchOptions& options,
                    const std::function<void(const std::string&)>& log) {
  const auto started = std::chrono::steady_clock::now();
  SearchResult result;
  char line[512];

  // The level as it starts, and the given play's tosses, each prefix of it
  // a state the beam may go on from.
  std::vector<Play> firstPlays{Play{}};
  // A given play of three tosses adds its prefixes of one, two and three tosses, so first.back()
  // is the whole play.
  if (options.from) {
    for (size_t n = 1; n <= options.from->tosses.size(); ++n)
      firstPlays.push_back({{options.from->tosses.begin(), options.from->tosses.begin() + static_cast<long>(n)}});
  }
  std::vector<Outcome> first = playAll(pool, firstPlays);
  result.root = first.front();
  if (!result.root.valid) {
    log("the level cannot be played: " + result.root.failure);
    return result;
  }
  if (result.root.next.starts.empty()) {
    log("no creature waits at a start point");
    return result;
  }
  std::vector<State> fromStates;  // by number of tosses
  std::optional<State> bestWin;
  int mustBeat = -1;
  if (options.from) {
    const Outcome& whole = first.back();
    if (!whole.valid) {
      log("the given script does not play: " + whole.failure);
    } else if (whole.won) {
      bestWin = State{*options.from, whole, 0};
      mustBeat = whole.progress.score;
      std::snprintf(line, sizeof line, "the given script wins with %d points (%d stars); looking for more",
                    whole.progress.score, whole.stars);
      log(line);
    }
    // Leaves out the whole play and keeps its shorter prefixes, even if the whole play failed.
    // Prefixes that are invalid or already over cannot be continued.
    for (size_t n = 0; n + 1 < first.size(); ++n) {
      if (first[n].valid && !first[n].over) fromStates.push_back({firstPlays[n], first[n], 0});
    }
  }

  long number = 0;
  std::optional<State> found;
  for (uint64_t round = 0; !found && !result.outOfTime && number < options.budget; ++round) {
    std::vector<State> beam{State{Play{}, result.root, 0}};
    for (uint64_t depth = 0; !beam.empty(); ++depth) {
      // The given play's state at this depth joins the beam (once).
      if (round == 0 && depth < fromStates.size() && depth > 0) beam.push_back(fromStates[depth]);
      // Rounds up so that each state gets an equal share: 400 tosses over 6 states is 67 each, 402
      // in all. The remaining budget may then cut the last shares short.
      const size_t per = (static_cast<size_t>(options.perToss) + beam.size() - 1) / beam.size();
      const size_t count = std::min<size_t>(per * beam.size(), static_cast<size_t>(options.budget - number));
      if (count == 0) break;
      std::vector<Play> plays(count);
      for (size_t i = 0; i < count; ++i) {
        // Candidates are grouped by parent: with 67 each, candidate 70 is draw 3 of state 1. The
        // same two numbers go into the key.
        const State& parent = beam[i / per];
        plays[i] = parent.play;
        Toss t = drawToss(parent.outcome.next, key(options.seed, round, depth, i / per, i % per), !options.dropsOnly);
        plays[i].tosses.push_back(options.dropsOnly ? asDrop(std::move(t)) : std::move(t));
      }
      std::vector<Outcome> outcomes(count);
      // One past the last candidate that still matters. It only shrinks: a hit at index 9 makes it
      // 10, and a hit at index 20 is then ignored. The time cap lowers it too, which makes the
      // result depend on the machine's speed.
      size_t limit = count;
      pool.run(
          count, [&](size_t i) { return plays[i]; },
          [&](size_t i, const Outcome& o) {
            outcomes[i] = o;
            if (i < limit && meets(options.goal, o, mustBeat)) limit = i + 1;
            if (options.wallSeconds > 0 && seconds(started) > options.wallSeconds) {
              result.outOfTime = true;
              limit = std::min(limit, i + 1);
            }
          },
          [&] { return limit; });
      std::vector<size_t> alive;
      for (size_t i = 0; i < limit; ++i) {
        const Outcome& o = outcomes[i];
        const long n = number + static_cast<long>(i) + 1;
        // Runs before the goal check so that a win short of the goal, such as two stars when three
        // are asked, is still remembered. On equal scores the earlier one stays.
        if (o.valid && o.won && (!bestWin || o.progress.score > bestWin->outcome.progress.score))
          bestWin = State{plays[i], o, n};
        if (!found && meets(options.goal, o, mustBeat)) {
          found = State{plays[i], o, n};
          break;
        }
        if (o.valid && !o.over) alive.push_back(i);
      }
      // Counts only up to the hit: with 400 tried before and the hit numbered 410, this adds 10
      // although more may have been drawn.
      number += static_cast<long>(found ? static_cast<size_t>(found->number - number) : limit);
      // Cakes decide first, then buttons, then score, so two cakes with no points beat one cake
      // with 9000. The stable sort leaves ties in candidate order, which keeps the next beam
      // repeatable.
      std::stable_sort(alive.begin(), alive.end(),
                       [&](size_t a, size_t b) { return outcomes[a].progress > outcomes[b].progress; });
      std::snprintf(line, sizeof line, "%stoss %d: %zu candidates (%ld in all), best %s; %.1f s",
                    round > 0 ? ("round " + std::to_string(round + 1) + ", ").c_str() : "",
                    static_cast<int>(depth) + 1, limit, number,
                    alive.empty() && !found ? "none still going"
                                            : progressText(found ? found->outcome.progress
                                                                 : outcomes[alive.front()].progress)
                                                  .c_str(),
                    seconds(started));
      log(line);
      if (found || result.outOfTime || number >= options.budget) break;
      std::vector<State> next;
      // If nothing is still going, next stays empty, which ends the inner loop and lets the outer
      // one begin another round.
      for (size_t k = 0; k < alive.size() && next.size() < static_cast<size_t>(options.beamWidth); ++k)
        next.push_back({plays[alive[k]], outcomes[alive[k]], number});
      beam = std::move(next);
    }
  }
  result.reached = found.has_value();
  result.candidates = found ? found->number : number;
  // Without a hit the play written out is the best win, which may be the given play itself, while
  // reached stays false.
  if (found) {
    result.play = found->play;
    result.outcome = found->outcome;
  } else if (bestWin) {
    result.play = bestWin->play;
    result.outcome = bestWin->outcome;
  }
  if (bestWin) result.bestScore = bestWin->outcome.progress.score;
  if (found) result.bestScore = std::max(result.bestScore, found->outcome.progress.score);
  return result;
}

}  // namespace glorp::solve
