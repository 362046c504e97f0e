/*
 * Plays a list of tosses in a headless game and measures the game-time waits a script needs to
 * repeat them. Game feeds script lines to the player and runs the frames between lines itself;
 * mark_, the moment the last line or completed wait ended, is the base from which each wait is
 * counted. For each toss runPlay waits until the level can be aimed, arms a powerup if asked,
 * flicks, taps and waits for the toss to end, then reads the result from the level. runScript
 * hands a whole script to a player instead and captures what it prints.
 */
#include "tools/solve/PlayRunner.h"

#include "level/play/LevelSceneHost.h"
#include "level/play/PlayCommon.h"
#include "level/rules/Phases.h"
#include "level/rules/Scoring.h"
#include "platform/engine/Engine.h"
#include "tools/script_player/LevelProbe.h"
#include "tools/script_player/ScriptPlayer.h"

#include <cmath>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

namespace glorp::solve {

namespace {

// Longest waits before a play counts as stuck (game time).
constexpr int kAimLimitMs = 60000;
constexpr int kTossLimitMs = 120000;

// The stream the game's trace goes to: nowhere.
struct NullBuffer : std::streambuf {
  // Returning the character instead of EOF tells the stream that the write worked, so the trace
  // stream stays in a good state.
  int overflow(int c) override { return c; }
};

// Empties the folder so that nothing saved there by an earlier run can change this one. Errors
// come back through the error_code instead of as exceptions.
bool freshFolder(const RunSetup& setup, std::string& failure) {
  std::error_code ec;
  std::filesystem::remove_all(setup.documents, ec);
  std::filesystem::create_directories(setup.documents, ec);
  if (ec) {
    failure = "cannot make the documents folder " + setup.documents.string() + ": " + ec.message();
    return false;
  }
  return true;
}

// One game, driven line by line.
class Game {
 public:
  // Members are built in declaration order, which matters here: null_ needs buffer_, and player_
  // is given null_.
  explicit Game(const RunSetup& setup) : null_(&buffer_), player_(gameHooks(), null_) {
    // The documents line goes ahead of the opening lines. If the folder cannot be made, no line is
    // run and freshFolder has already filled failure_.
    ok_ = freshFolder(setup, failure_) && lines("documents " + setup.documents.string() + "\n" +
                                                openingLines(setup.level));
  }

  bool ok() const { return ok_; }
  const std::string& failure() const { return failure_; }

  // The whole text is parsed before any line runs, so a syntax error leaves the game untouched. A
  // line that fails at run time stops the rest, but the lines before it have taken effect.
  bool lines(const std::string& text) {
    std::string error;
    auto parsed = parseScript(text, error);
    if (!parsed) return fail(error);
    for (const ScriptLine& l : *parsed) {
      if (!player_.runLine(l, error)) return fail(l.words[0] + " " + l.rest + ": " + error);
    }
    // Waits count from the end of the last line, so the mark moves here once there is an engine to
    // ask for the time.
    if (auto* e = player_.engine()) mark_ = e->runtime().now();
    return true;
  }

  // Looked up afresh at each call and null while there is no engine, so callers check it again
  // after running frames.
  level::LevelScene* level() { return player_.engine() ? script::loadedLevel(*player_.engine()) : nullptr; }
  double phase() {
    auto* l = level();
    return l ? l->gamePhase : level::rules::phase::stopped;
  }

  // Runs frames until `done` holds (checked before each); answers the game
  // time since the end of the last line, which a script's wait of that long
  // plays frame for frame, or nothing past the limit.
  std::optional<int> until(const std::function<bool()>& done, int limitMs) {
    // Needs an engine, so the opening lines must have succeeded before this is called.
    platform::Runtime& rt = player_.engine()->runtime();
    while (!done()) {
      // The limit is compared before each frame, so the clock can pass it by one frame before the
      // wait is given up.
      if (rt.now() - mark_ > limitMs) return std::nullopt;
      rt.runFrame();
    }
    // Counted from mark_, not from the call, so time spent in a waitUnless that was cut short is
    // included.
    const int waited = static_cast<int>(rt.now() - mark_);
    mark_ = rt.now();
    return waited;
  }

  // A script's "wait ms" from the end of the last line, cut short when
  // `stop` holds after a frame (answers true then; the time waited so far
  // still counts toward the next wait).
  bool waitUnless(int ms, const std::function<bool()>& stop) {
    platform::Runtime& rt = player_.engine()->runtime();
    // With mark_ at 5000 and ms at 300 the target is 5300, and a frame due exactly at 5300 still
    // runs.
    const platform::TimeMs target = mark_ + ms;
    while (rt.nextFrameTime() <= target) {
      rt.runFrame();
      // mark_ is left alone here, which is what lets the next until() count the time already
      // waited.
      if (stop()) return true;
    }
    rt.advanceWithFrames(target - rt.now());  // no frame is due: the clock moves on
    mark_ = rt.now();
    return false;
  }

  // Keeps the first reason only, since later failures tend to follow from it. Returning false lets
  // callers write "return fail(...)".
  bool fail(const std::string& why) {
    if (ok_) failure_ = why;
    ok_ = false;
    return false;
  }

 private:
  NullBuffer buffer_;
  std::ostream null_;
  ScriptPlayer player_;
  bool ok_ = true;
  std::string failure_;
  platform::TimeMs mark_ = 0;  // when the last line ended
};

bool tossRunning(double phase) {
  return phase == level::rules::phase::dragging || phase == level::rules::phase::flying ||
         phase == level::rules::phase::settling;
}
// Relies on the numeric order of the phases: endSlideIn and everything above it count as over.
bool levelOver(double phase) { return phase >= level::rules::phase::endSlideIn; }

// What the waiting toss offers, read from the level in phase 2.
TossChoices choices(level::LevelScene& l) {
  TossChoices c;
  const level::rules::Vec2 view = level::play::viewPosition(l);
  const double s = level::play::mapScale(l);
  for (size_t i = 0; i < l.glorpList.size(); ++i) {
    auto p = level::play::startPoint(l, i);
    // Stopping at the first creature without a start point keeps each index in starts equal to its
    // index in glorpList.
    if (!p) break;
    // Map to screen: with s = 0.5 and view.x = 20, a point at map x 300 lands at 300 * 0.5 + 20 =
    // 170.
    c.starts.push_back({p->x * s + view.x, p->y * s + view.y});
  }
  // The release point: inside the content area's launching box, and inside
  // the map's bottom-left screen-sized corner where the drag follows.
  c.minX = 10;
  // Rounding down and taking one more off keeps the point inside the edge: view.x = 0, s = 1 and a
  // screenWidth of 800 give 799, below the cap of 950.
  c.maxX = std::min(950.0, std::floor(view.x + s * l.screenWidth) - 1);
  // mapHeight - screenHeight is the top of the lowest screenful of the map. With s = 1, view.y =
  // -150, and heights 1000 and 800 the bound is 50 + 1 = 51.
  c.minY = std::max(10.0, std::ceil(view.y + s * (l.mapHeight - l.screenHeight)) + 1);
  c.maxY = 630;
  c.taps = !level::play::mapFlag(l, "hideUpDownButtons");
  if (!level::play::mapFlag(l, "hidePowerups")) {
    for (const char* p : level::kPowerups) {
      auto it = l.powerupsRemaining.find(p);
      if (it != l.powerupsRemaining.end() && it->second > 0) c.powerups.push_back(p);
    }
  }
  return c;
}

std::string flickLine(const Toss& t) {
  std::ostringstream out;
  out << "flick-creature " << t.dx << " " << t.dy << " " << t.ms << " " << t.slot << "\n";
  return out.str();
}

std::string tapLine(std::pair<int, int> p) {
  return "tap " + std::to_string(p.first) + " " + std::to_string(p.second) + "\n";
}

}  // namespace

// Any failure returns early with valid false and the reason; timings of tosses finished before it
// stay in the outcome.
Outcome runPlay(const RunSetup& setup, const Play& play) {
  Outcome out;
  Game game(setup);
  auto failed = [&](const std::string& why) {
    out.valid = false;
    out.failure = why;
    return out;
  };
  if (!game.ok()) return failed(game.failure());
  auto aimingOrOver = [&] {
    double p = game.phase();
    // A negative phase also ends the wait, so a stopped level is reported by the check below
    // rather than as a timeout.
    return p == level::rules::phase::aiming || p == level::rules::phase::tutorial || levelOver(p) || p < 0;
  };
  size_t buttonsAtStart = 0;
  bool first = true;
  // One pass more than there are tosses: the last one waits for the level to settle, then either
  // reads the next choices or finds the level over. Its timing is not stored.
  for (size_t i = 0; i <= play.tosses.size(); ++i) {
    TossTiming tt;
    auto w = game.until(aimingOrOver, kAimLimitMs);
    if (!w) return failed("the level never became ready to aim");
    tt.waitBefore = *w;
    if (game.phase() == level::rules::phase::tutorial) {
      level::LevelScene* l = game.level();
      // The picture in front decides where the closing tap goes. The point is recorded in the
      // timing along with the waits.
      const bool reminder = l && !l->modalGraphics.empty() && l->modalGraphics.front() == "tut_jozet2";
      tt.dismissTutorial = true;
      tt.tutorialX = reminder ? 225 : 180;
      tt.tutorialY = reminder ? 355 : 150;
      if (!game.lines(tapLine({tt.tutorialX, tt.tutorialY}))) return failed(game.failure());
      auto w2 = game.until(aimingOrOver, kAimLimitMs);
      if (!w2) return failed("the tutorial picture would not close");
      tt.waitAfterTutorial = *w2;
    }
    if (first && game.phase() == level::rules::phase::aiming) {
      // Tops up whichever wait came last before the toss. If 400 ms have passed and firstWaitMs is
      // 1000, a line waits 600 more and the timing records a single wait of 1000.
      int& waited = tt.dismissTutorial ? tt.waitAfterTutorial : tt.waitBefore;
      if (waited < setup.firstWaitMs) {
        if (!game.lines("wait " + std::to_string(setup.firstWaitMs - waited) + "\n")) return failed(game.failure());
        waited = setup.firstWaitMs;
      }
    }
    level::LevelScene* l = game.level();
    if (!l) return failed("no level is running");
    if (l->gamePhase < 0) return failed("the level stopped (a level error?)");
    if (first) {
      // Taken before any toss, as the count that the remaining buttons are compared with at the
      // end.
      buttonsAtStart = l->buttonZones.size();
      out.twoStarScore = static_cast<int>(l->twoStarScore);
      out.threeStarScore = static_cast<int>(l->threeStarScore);
      first = false;
    }
    // Ending early makes the play invalid, because its remaining tosses could not be made; ending
    // after the last toss is a normal finish.
    if (levelOver(l->gamePhase)) {
      if (i < play.tosses.size()) return failed("the level ended before toss " + std::to_string(i + 1));
      break;
    }
    if (i == play.tosses.size()) {
      out.next = choices(*l);
      break;
    }
    const Toss& t = play.tosses[i];
    if (!t.powerup.empty()) {
      // The same conditions under which choices() offers a powerup, checked again because the play
      // may come from elsewhere.
      auto it = l->powerupsRemaining.find(t.powerup);
      if (level::play::mapFlag(*l, "hidePowerups") || it == l->powerupsRemaining.end() || it->second <= 0)
        return failed("no " + t.powerup + " powerup to arm");
      if (!game.lines(tapLine(powerupButtonPoint(t.powerup)))) return failed(game.failure());
      // A tap line can succeed without arming anything, so the level itself is asked.
      if (!level::play::armed(*l, t.powerup)) return failed("the " + t.powerup + " powerup did not arm");
    }
    if (!game.lines(flickLine(t))) return failed(game.failure());
    // Still aiming right after the flick means that no toss began, and the wait for its end would
    // return at once.
    if (game.phase() == level::rules::phase::aiming) return failed("the flick put the creature back");
    // Taps at their moments, unless the toss ends first.
    for (const BoostTap& b : t.taps) {
      // If a tap is due after 500 ms but the toss ends after 320, the tap is neither made nor
      // recorded, and waitAfter below becomes 320.
      if (game.waitUnless(b.afterMs, [&] { return !tossRunning(game.phase()); })) break;
      tt.tapWaits.push_back(b.afterMs);
      tt.tapUp.push_back(b.up);
      if (!game.lines(tapLine(boostTapPoint(b.up)))) return failed(game.failure());
    }
    auto end = game.until([&] { return !tossRunning(game.phase()); }, kTossLimitMs);
    if (!end) return failed("toss " + std::to_string(i + 1) + " did not end");
    tt.waitAfter = *end;
    out.timings.push_back(std::move(tt));
  }
  level::LevelScene* l = game.level();
  if (!l) return failed("no level is running");
  out.progress.cakes = l->cakeCount;
  // The subtraction is unsigned, so min keeps it from wrapping: 5 at the start and 3 left give 2,
  // while 6 left would give 0.
  out.progress.buttons = static_cast<int>(buttonsAtStart - std::min(buttonsAtStart, l->buttonZones.size()));
  out.progress.score = l->score;
  out.over = levelOver(l->gamePhase);
  out.won = out.over && level::rules::isLevelWon(l->cakeCount, l->numCakesRequired);
  if (out.won) out.stars = level::rules::starsForScore(l->score, l->twoStarScore, l->threeStarScore);
  out.valid = true;
  return out;
}

// Answers 2 itself when the folder cannot be made or the text does not parse; otherwise the code
// is the player's.
int runScript(const RunSetup& setup, const std::string& text, std::string& failure) {
  std::string error;
  if (!freshFolder(setup, failure)) return 2;
  auto lines = parseScript("documents " + setup.documents.string() + "\n" + text, error);
  if (!lines) {
    failure = error;
    return 2;
  }
  std::ostringstream trace, result;
  int code;
  {
    ScriptPlayer player(gameHooks(), trace);
    // Output to std::cout during the run is collected in result. The old buffer must be put back
    // before result is destroyed, or std::cout would write to a dead object.
    auto* old = std::cout.rdbuf(result.rdbuf());
    code = player.run(*lines);
    std::cout.rdbuf(old);
  }
  failure = result.str();
  return code;
}

}  // namespace glorp::solve
