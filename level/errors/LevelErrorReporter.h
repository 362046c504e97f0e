#pragma once
// errorOut: how the level scene reports a bad level file. The first report of
// a visit stops the level, hands the error to the level-error screen through
// the flags and leaves for "levelError" 500 ms later; every later report of
// the same visit is ignored, so the screen explains the first error.
//
// The level scene record owns one reporter per visit (a fresh record means a
// fresh reporter, with nothing reported):
//
//   errors = LevelErrorReporter({
//       .flags = &services.flags(),
//       .stopLevel = [&] { gamePhase = -1; stopPhysicsEngine(); onExit(); },
//       .goToLevelError = [&] { goToLevelError(); },
//       .runtime = &engine.runtime(),
//       .owner = scene.owner(),
//       .trace = [&](const std::string& line) { engine.trace(line); },
//   });
//   ...
//   if (!checkSky()) return;   // a check that failed called errors.errorOut(...)

#include <functional>
#include <string>

#include "app/Flags.h"
#include "platform/codec/Value.h"
#include "platform/runtime/Runtime.h"

namespace glorp::level {

// The flags keys of the hand-over.
inline constexpr const char* kLevelErrorTypeFlag = "level_error_type";
inline constexpr const char* kLevelErrorParamAFlag = "level_error_param_a";
inline constexpr const char* kLevelErrorParamBFlag = "level_error_param_b";
inline constexpr const char* kReplayCountFlag = "replayCount";
// How long after the report the level leaves for the level-error screen.
inline constexpr platform::TimeMs kLevelErrorDelayMs = 500;

struct LevelErrorReporterDef {
  // The running game's flags (the hand-over to the level-error screen).
  // Required.
  Flags* flags = nullptr;
  // Stops play: phase -1, physics paused, contact listeners removed, sustained
  // loops stopped, touch/frame/application listeners removed. Called once, on
  // the first report, after the flags are set.
  std::function<void()> stopLevel{};
  // The level's once-only exit to "levelError", called by the 500 ms timer.
  std::function<void()> goToLevelError{};
  // The clock that runs the 500 ms timer, and the owner of that timer (the
  // level scene's, so the timer dies with the scene). Required.
  platform::Runtime* runtime = nullptr;
  platform::OwnerId owner = platform::kGameOwner;
  // Optional: the script player's trace (one line per reported error).
  std::function<void(const std::string& line)> trace{};
};

class LevelErrorReporter {
 public:
  LevelErrorReporter() = default;
  explicit LevelErrorReporter(LevelErrorReporterDef def) : def_(std::move(def)) {}

  // Reports a level error: type from the catalogue (or kBadLevelFile), a and
  // b its parameters (null: absent). Only the first call of a visit acts; it
  // logs the error, clears `replayCount`, stores the three hand-over flags,
  // stops the level and starts the 500 ms timer. Returns true when this call
  // was the one reported.
  bool errorOut(const std::string& type, const platform::Value& a = {}, const platform::Value& b = {});

  // True once an error was reported in this visit.
  bool reported() const { return reported_; }
  // The reported type ("" until then).
  const std::string& reportedType() const { return type_; }

 private:
  LevelErrorReporterDef def_;
  bool reported_ = false;
  std::string type_;
};

}  // namespace glorp::level
