/*
 * Reports level errors to a reporter and checks the hand-over: the first report of a visit fills
 * the error flags, clears replayCount, stops the level and leaves for the error screen 500 ms
 * later, while later reports change nothing. Visit gives the reporter its flags, runtime and
 * hooks, and the hooks write to one log, so the tests can check the order of events as well as
 * their number. Time passes only when a test advances the runtime.
 */
#include "level/errors/LevelErrorReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using glorp::level::LevelErrorReporter;
using platform::Value;

namespace {

// A level visit as the reporter sees it: flags, a stop hook, the exit.
struct Visit {
  platform::Runtime rt;
  glorp::Flags flags;
  std::vector<std::string> log;
  // Declared after the members whose addresses it is given, so they exist before it and outlive
  // it. The hooks capture this, so a Visit must stay where it was built.
  LevelErrorReporter errors{{
      .flags = &flags,
      .stopLevel = [this] { log.push_back("stop"); },
      .goToLevelError = [this] { log.push_back("goToLevelError"); },
      .runtime = &rt,
      .owner = 7,
      .trace = [this](const std::string& line) { log.push_back(line); },
  }};
  Visit() {
    // One flag that a report must clear and one that it must leave alone.
    flags.set("replayCount", Value(2));
    flags.set("currentWorld", Value(3));
  }
  Value flag(const std::string& k) const { return flags.get(k); }
};

}  // namespace

TEST(ErrorOut, FirstReportHandsOverStopsAndLeavesAfterHalfASecond) {
  Visit v;
  EXPECT_FALSE(v.errors.reported());
  EXPECT_TRUE(v.errors.errorOut("bad_textColor", Value("red")));
  EXPECT_TRUE(v.errors.reported());
  EXPECT_EQ(v.errors.reportedType(), "bad_textColor");
  EXPECT_EQ(v.flag("level_error_type"), Value("bad_textColor"));
  EXPECT_EQ(v.flag("level_error_param_a"), Value("red"));
  EXPECT_TRUE(v.flag("level_error_param_b").is_null()) << "an absent parameter clears its flag";
  EXPECT_TRUE(v.flag("replayCount").is_null());
  EXPECT_EQ(v.flag("currentWorld"), Value(3));
  EXPECT_EQ(v.log, (std::vector<std::string>{"level error bad_textColor a=red", "stop"}));

  // 490 ms is short of the delay; the 40 ms added next bring the total to 530, past 500.
  v.rt.advanceWithFrames(490);
  EXPECT_EQ(v.log.size(), 2u) << "not before 500 ms";
  v.rt.advanceWithFrames(40);
  EXPECT_EQ(v.log.back(), "goToLevelError");
}

TEST(ErrorOut, OnlyTheFirstReportOfAVisitCounts) {
  Visit v;
  v.errors.errorOut("Orb_bad_spriteFile", Value("100x200"), Value("rock"));
  v.flags.set("replayCount", Value(1));  // set again by someone else: a second report must not touch it
  EXPECT_FALSE(v.errors.errorOut("bad_textColor", Value("red")));
  EXPECT_FALSE(v.errors.errorOut("bad_spriteFile", Value("GLORP_SKULL")));
  EXPECT_EQ(v.flag("level_error_type"), Value("Orb_bad_spriteFile"));
  EXPECT_EQ(v.flag("level_error_param_b"), Value("rock"));
  EXPECT_EQ(v.flag("replayCount"), Value(1));
  // Long enough for a second timer to fire too, had a refused report started one.
  v.rt.advanceWithFrames(2000);
  EXPECT_EQ(std::count(v.log.begin(), v.log.end(), "stop"), 1);
  EXPECT_EQ(std::count(v.log.begin(), v.log.end(), "goToLevelError"), 1);
}

TEST(ErrorOut, TheTimerDiesWithTheScene) {
  Visit v;
  v.errors.errorOut("no_physics_layer");
  // 7 is the owner the reporter was given, so this cancels its pending exit as the end of the
  // scene would.
  v.rt.cancelOwner(7);
  v.rt.advanceWithFrames(1000);
  EXPECT_EQ(std::count(v.log.begin(), v.log.end(), "goToLevelError"), 0);
}

TEST(ErrorOut, NonTextParametersAreStoredAsTheyAre) {
  Visit v;
  v.errors.errorOut("Block_needs_numeric_density", Value("1x2"), Value::array({1, 2}));
  EXPECT_EQ(v.flag("level_error_param_b"), Value::array({1, 2}));
  // The trace writes text bare and other values as JSON, while the flag keeps the array itself.
  EXPECT_EQ(v.log.front(), "level error Block_needs_numeric_density a=1x2 b=[1,2]");
}
