// The solver on small fixture levels played as community levels: it finds a
// play that wins, says so when none can, finds the same play for any number
// of workers, and writes scripts that play back and read back.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/solve/BeamSearch.h"
#include "tools/solve/PlayRunner.h"
#include "tools/solve/WorkerPool.h"

namespace glorp::solve {
namespace {

// The folder is a compile-time setting of the build, so the tests do not depend on the directory
// they are started from.
std::filesystem::path fixture(const std::string& name) {
  return std::filesystem::path(GLORP_TEST_FIXTURES) / "solve" / (name + ".tmx");
}

// A scratch folder for one test's workers.
struct Scratch {
  Scratch() {
    // mkdtemp writes the chosen name over the X characters, so this has to be an array of its own
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/glorp-solve-test-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~Scratch() {
    // The overload with an error code does not throw when a file cannot be removed, which matters
    // inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

// Leaves the documents folder unset. Tests that call runPlay or runScript themselves set it
// afterwards; solve hands its scratch folder to the worker pool instead.
RunSetup communityLevel(const std::string& name) {
  RunSetup s;
  s.level.communityFile = fixture(name).string();
  return s;
}

SearchResult solve(const std::string& name, int workers, long budget, std::string* script = nullptr,
                   SearchOptions options = {}) {
  // Declared before the pool, so it is destroyed after it: the workers' folder goes away only once
  // the pool is gone.
  Scratch scratch;
  RunSetup setup = communityLevel(name);
  WorkerPool pool(workers, setup, scratch.path);
  // The budget argument replaces any budget in options, so callers fill in only the other members.
  options.budget = budget;
  SearchResult r = search(pool, options, [](const std::string&) {});
  // The script is left as it was when no play was found.
  if (script && r.play) *script = scriptText(setup.level, *r.play, r.outcome);
  return r;
}

TEST(Solver, FindsAWinThatPlaysBackAsAScript) {
  std::string script;
  SearchResult r = solve("reachable", 2, 200, &script);
  ASSERT_TRUE(r.reached);
  EXPECT_LE(r.candidates, 200);
  EXPECT_TRUE(r.outcome.won);
  EXPECT_GE(r.outcome.progress.cakes, 1);

  // A second, empty folder, so the script is played back without anything the search left behind.
  Scratch scratch;
  RunSetup setup = communityLevel("reachable");
  setup.documents = scratch.path / "docs";
  std::string failure;
  // Code 0 means that every expectation in the script held, so the win is confirmed by a separate
  // run and not just by the search's own report.
  EXPECT_EQ(runScript(setup, script, failure), 0) << script << failure;
}

// A first wait holds the first toss back, and the script says so.
TEST(Solver, AFirstWaitHoldsTheFirstTossBack) {
  SearchResult r = solve("reachable", 2, 200);
  ASSERT_TRUE(r.play);
  Scratch scratch;
  RunSetup setup = communityLevel("reachable");
  setup.documents = scratch.path / "docs";
  setup.firstWaitMs = 1500;
  // The play was found without this wait, so the test asks only that it runs, not that it still
  // wins. The script is then written from this new outcome and has to match it on playback.
  Outcome o = runPlay(setup, *r.play);
  ASSERT_TRUE(o.valid) << o.failure;
  ASSERT_FALSE(o.timings.empty());
  EXPECT_EQ(o.timings[0].waitBefore, 1500);
  const std::string script = scriptText(setup.level, *r.play, o);
  EXPECT_NE(script.find("wait 1500\nexpect phase 2\n"), std::string::npos) << script;
  std::string failure;
  EXPECT_EQ(runScript(setup, script, failure), 0) << script << failure;
}

TEST(Solver, SaysSoWhenNoTossCanWinWithinItsBudget) {
  SearchResult r = solve("unreachable", 3, 120);
  EXPECT_FALSE(r.reached);
  EXPECT_FALSE(r.play.has_value());
  // With no win to stop at, the search spends its budget exactly, even with three workers sharing
  // it.
  EXPECT_EQ(r.candidates, 120);
  // Tells a level that cannot be won from one that could not be run at all.
  EXPECT_TRUE(r.root.valid) << r.root.failure;
}

TEST(Solver, DropsAloneWinOnlyWhereACakeLiesWithinTheDragsReach) {
  SearchOptions drops;
  drops.dropsOnly = true;
  SearchResult r = solve("reachable", 2, 200, nullptr, drops);
  ASSERT_TRUE(r.reached);
  // Put the other way round, length * 250 / ms is at most 70: at an even speed the finger covers
  // no more than 70 in its last 250 ms. A drag of 1000 ms may therefore be up to 280 long, one of
  // 250 ms up to 70.
  for (const Toss& t : r.play->tosses) {
    // Let go almost at rest: the finger's last quarter second moves little.
    EXPECT_GE(t.ms * 70.0 / 250, std::hypot(t.dx, t.dy)) << t.dx << " " << t.dy << " " << t.ms;
    EXPECT_TRUE(t.taps.empty());
    EXPECT_TRUE(t.powerup.empty());
  }
  EXPECT_FALSE(solve("unreachable", 2, 120, nullptr, drops).reached);
}

TEST(Solver, TheSamePlayAndCountForAnyNumberOfWorkers) {
  // Comparing whole scripts covers the tosses, the waits and the expected results at once. A
  // search that found nothing would leave its text empty and differ from the other.
  std::string one, three;
  SearchResult a = solve("two_cakes", 1, 3000, &one);
  SearchResult b = solve("two_cakes", 3, 3000, &three);
  ASSERT_TRUE(a.reached);
  // The level needs a toss to each side, so the search went past its first
  // toss and chose between candidates.
  EXPECT_EQ(a.play->tosses.size(), 2u);
  EXPECT_EQ(a.candidates, b.candidates);
  EXPECT_EQ(one, three);
}

TEST(Solver, AThreeStarGoalOutOfReachGivesTheBestWinAndSaysItFellShort) {
  // reachable's one cake and creature bonus come nowhere near its 2000 points.
  SearchResult r = solve("reachable", 2, 80, nullptr, {.goal = Goal::ThreeStars});
  EXPECT_FALSE(r.reached);
  EXPECT_EQ(r.candidates, 80);
  ASSERT_TRUE(r.play.has_value());
  EXPECT_TRUE(r.outcome.won);
  EXPECT_LT(r.outcome.stars, 3);
  EXPECT_EQ(r.bestScore, r.outcome.progress.score);
}

TEST(Solver, AGivenWinIsKeptWhenNothingBetterIsFound) {
  SearchResult first = solve("reachable", 2, 200);
  ASSERT_TRUE(first.reached);
  // Improving on a win asks for a higher score; the level has nothing more.
  SearchResult again = solve("reachable", 2, 40, nullptr, {.from = first.play});
  EXPECT_FALSE(again.reached);
  ASSERT_TRUE(again.play.has_value());
  // The kept play has to be the given one, so its drag is compared exactly, without a tolerance.
  EXPECT_EQ(again.play->tosses.size(), first.play->tosses.size());
  EXPECT_EQ(again.play->tosses[0].dx, first.play->tosses[0].dx);
  EXPECT_EQ(again.outcome.progress.score, first.outcome.progress.score);
}

TEST(Solver, APlayThatCannotRunSaysWhy) {
  Scratch scratch;
  RunSetup setup = communityLevel("reachable");
  setup.documents = scratch.path / "docs";
  // Each toss is refused for a different reason. The second drag is only about 11 long, since 10²
  // + 5² = 125, and counts as putting the creature back.
  struct Case {
    Toss toss;
    const char* failure;
  } cases[] = {
      {{.slot = 3, .dx = 200, .dy = -100}, "no creature waits in slot 3"},
      {{.slot = 0, .dx = 10, .dy = 5}, "put the creature back"},
      {{.slot = 0, .dx = 200, .dy = -100, .powerup = "bomb"}, "no bomb powerup"},
  };
  for (const Case& c : cases) {
    Outcome o = runPlay(setup, Play{{c.toss}});
    // Not valid means that the play could not be carried out, which is different from a play that
    // ran and lost.
    EXPECT_FALSE(o.valid);
    EXPECT_NE(o.failure.find(c.failure), std::string::npos) << o.failure;
  }
}

TEST(SolverScripts, ReadBackAsTheTossesTheyPlay) {
  Play play{{{.slot = 1, .dx = 250, .dy = -120, .ms = 150, .powerup = "smash", .taps = {{700, true}, {900, false}}},
             {.slot = 0, .dx = -80, .dy = -300, .ms = 150}}};
  Outcome o;
  o.won = true;
  o.stars = 3;
  o.progress.score = 2100;
  // One entry per toss, in the same order, and inside it one wait and one flag per tap.
  o.timings = {{.waitBefore = 1500, .tapWaits = {700, 900}, .tapUp = {true, false}, .waitAfter = 4000},
               {.waitBefore = 900, .dismissTutorial = false, .waitAfter = 3000}};
  const std::string text = scriptText({.world = 2, .level = 3}, play, o);
  // The pause after the first toss and the one before the second are written as one wait: 4000 +
  // 900 = 4900. A tap with its flag set goes to y = 450, the other to 590, and slot 0 is left out
  // of the flick line.
  for (const char* line : {"flag currentWorld 2\n", "flag currentLevel 3\n", "start level\n", "wait 1500\n",
                           "tap 434 598\n", "flick-creature 250 -120 150 1\n", "wait 700\ntap 800 450\n",
                           "wait 900\ntap 800 590\n", "wait 4900\n", "flick-creature -80 -300 150\n",
                           "expect setting world_2_3_A_objective true\n", "expect setting world_2_3_C_objective true\n",
                           "expect setting world_2_3_score 2100\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

  std::string error;
  auto back = playFromScript(text, error);
  ASSERT_TRUE(back) << error;
  // The counts are asserted before the loops index into both lists, so a short result ends the
  // test instead of reading past the end.
  ASSERT_EQ(back->tosses.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const Toss &a = play.tosses[i], &b = back->tosses[i];
    EXPECT_EQ(a.slot, b.slot);
    EXPECT_EQ(a.dx, b.dx);
    EXPECT_EQ(a.dy, b.dy);
    EXPECT_EQ(a.powerup, b.powerup);
    ASSERT_EQ(a.taps.size(), b.taps.size());
    for (size_t k = 0; k < a.taps.size(); ++k) {
      EXPECT_EQ(a.taps[k].afterMs, b.taps[k].afterMs);
      EXPECT_EQ(a.taps[k].up, b.taps[k].up);
    }
  }
}

TEST(FlickCreature, TheSlotNumberPicksWhichWaitingCreatureIsTossed) {
  // two_cakes waits with OLLY in slot 0 and TORK in slot 1.
  Scratch scratch;
  RunSetup setup = communityLevel("two_cakes");
  setup.documents = scratch.path / "docs";
  // Every case starts from the same point, phase 2 after the opening wait, so a failure comes from
  // the flick line and not from a level that is still starting.
  const std::string opening = openingLines(setup.level) + "wait 1500\nexpect phase 2\n";
  // The second case makes the same drag without a slot number, and TORK's sound does not start, so
  // slot 0 is the default. An empty slot fails while playing, with code 1; a fifth argument is
  // refused up front, with code 2.
  struct Case {
    const char* lines;
    int code;
    const char* failure;
  } cases[] = {
      {"flick-creature 200 -100 150 1\nexpect sound glorp_tork_touch\nexpect phase 4\n", 0, ""},
      {"flick-creature 200 -100 150\nexpect sound glorp_tork_touch\n", 1, "sound glorp_tork_touch did not start"},
      {"flick-creature 200 -100 150 2\n", 1, "no creature waits in slot 2"},
      {"flick-creature 200 -100 150 1 0\n", 2, "takes 3 to 4 argument(s)"},
  };
  for (const Case& c : cases) {
    std::string failure;
    EXPECT_EQ(runScript(setup, opening + c.lines, failure), c.code) << c.lines << failure;
    EXPECT_NE(failure.find(c.failure), std::string::npos) << c.lines << failure;
  }
}

TEST(CommunityLevel, APlayedFileNeedsNoDocumentsFolderOfItsOwn) {
  Scratch scratch;
  RunSetup setup = communityLevel("reachable");
  setup.documents = scratch.path / "docs";
  std::string failure;
  EXPECT_EQ(runScript(setup, "community-level " + fixture("reachable").string() +
                                 "\nstart level\nwait 1500\nexpect scene level\nexpect phase 2\n",
                      failure),
            0)
      << failure;
  // An unreadable level file is a failure of the run, so it gives 1 and not the 2 of a script that
  // does not parse.
  EXPECT_EQ(runScript(setup, "community-level /nonexistent/level.tmx\nstart level\n", failure), 1);
  EXPECT_NE(failure.find("cannot read /nonexistent/level.tmx"), std::string::npos) << failure;
}

int run(const std::string& args) {
  std::string cmd = std::string(GLORP_BINARY_DIR) + "/glorp-solve " + args + " >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  // -1 stands for a program that did not end by itself, for example one stopped by a signal, and
  // cannot be mistaken for a real exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SolverProgram, ExitsNonZeroWithoutAWinAndTwoOnBadArguments) {
  const std::string reachable = fixture("reachable").string(), unreachable = fixture("unreachable").string();
  // A win gives 0 and a search without one gives 1. A missing level file counts as a bad argument,
  // just like an unknown goal or a budget that is no number, and gives 2.
  EXPECT_EQ(run(reachable + " --budget 200 --workers 2 --no-figures"), 0);
  EXPECT_EQ(run(unreachable + " --budget 60 --workers 2 --no-figures"), 1);
  EXPECT_EQ(run("/nonexistent/level.tmx"), 2);
  EXPECT_EQ(run(reachable + " --goal sometimes"), 2);
  EXPECT_EQ(run(reachable + " --budget lots"), 2);
}

}  // namespace
}  // namespace glorp::solve
