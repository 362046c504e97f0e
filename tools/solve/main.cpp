// glorp-solve LEVEL.tmx: searches for a winning play of a level, headless on
// the fixed seed, and writes it as a script the script player runs.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/Paths.h"
#include "platform/system/System.h"
#include "tools/solve/BeamSearch.h"

namespace {

// Goes to stderr because stdout may be carrying the script.
void usage() {
  std::fprintf(stderr,
               "usage: glorp-solve LEVEL.tmx [options]\n"
               "  -o FILE            write the script to FILE (default: standard output)\n"
               "  --budget N         candidates to try at most (default 20000)\n"
               "  --time S           stop after S seconds of wall-clock time (default: none)\n"
               "  --workers N        parallel worker processes (default: every core)\n"
               "  --goal win|three-star   what the play must reach (default win)\n"
               "  --from SCRIPT      a solution to improve on\n"
               "  --seed N           the seed of the draws (default 1)\n"
               "  --first-wait MS    make the first toss at least MS ms after the level opens\n"
               "  --no-figures       skip the first-toss figure\n"
               "  --drops            toss only by drops: the creature dragged to a point and let go there\n"
               "                     almost at rest (a level must not be won this way)\n");
}

// A file that cannot be read makes the answer false, so it is treated as different.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  auto ta = platform::readFile(a, 16u << 20), tb = platform::readFile(b, 16u << 20);
  return ta && tb && *ta == *tb;
}

std::string commaNumber(long n) {
  const std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out = n < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits left are a multiple of three: 1234567 gets one with 6
    // left and one with 3 left, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace glorp::solve;
  SearchOptions options;
  std::string levelPath, outPath, fromPath;
  // hardware_concurrency() may answer 0 when the count is unknown, hence the minimum of one.
  int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  bool figures = true;
  int firstWaitMs = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves the loop's own i forward, so the value is not read again as an argument. Whatever
    // comes next is taken, even if it begins with a dash.
    auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "glorp-solve: %s needs a value\n", what);
        std::exit(2);
      }
      return argv[++i];
    };
    auto number = [&](const char* what) {
      std::string v = value(what);
      char* end = nullptr;
      double d = std::strtod(v.c_str(), &end);
      // *end catches trailing text such as "10s", and !(d >= 0) turns away NaN as well as negative
      // numbers.
      if (v.empty() || *end || !(d >= 0)) {
        std::fprintf(stderr, "glorp-solve: %s wants a number, not \"%s\"\n", what, v.c_str());
        std::exit(2);
      }
      return d;
    };
    if (a == "-o") {
      outPath = value("-o");
    } else if (a == "--budget") {
      // Parsed as a floating-point number and then cut to a whole one, so "2e4" means 20000 and
      // "1.5" means 1.
      options.budget = static_cast<long>(number("--budget"));
    } else if (a == "--time") {
      options.wallSeconds = number("--time");
    } else if (a == "--workers") {
      // "--workers 0" is accepted and means one worker.
      workers = std::max(1, static_cast<int>(number("--workers")));
    } else if (a == "--seed") {
      options.seed = static_cast<uint64_t>(number("--seed"));
    } else if (a == "--goal") {
      std::string g = value("--goal");
      if (g == "win") {
        options.goal = Goal::Win;
      } else if (g == "three-star") {
        options.goal = Goal::ThreeStars;
      } else {
        std::fprintf(stderr, "glorp-solve: --goal is win or three-star, not \"%s\"\n", g.c_str());
        return 2;
      }
    } else if (a == "--from") {
      fromPath = value("--from");
    } else if (a == "--first-wait") {
      firstWaitMs = static_cast<int>(number("--first-wait"));
    } else if (a == "--no-figures") {
      figures = false;
    } else if (a == "--drops") {
      options.dropsOnly = true;
    } else if (a == "-h" || a == "--help") {
      usage();
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "glorp-solve: unknown option %s\n", a.c_str());
      usage();
      return 2;
    } else if (levelPath.empty()) {
      levelPath = a;
    } else {
      usage();
      return 2;
    }
  }
  if (levelPath.empty()) {
    usage();
    return 2;
  }
  std::error_code ec;
  // The error_code form answers false for a path that cannot be examined instead of throwing.
  if (!std::filesystem::is_regular_file(levelPath, ec)) {
    std::fprintf(stderr, "glorp-solve: no level file %s\n", levelPath.c_str());
    return 2;
  }

  // A file named as a built-in level and the same as the game's copy plays
  // as that level; any other file plays as a community level.
  RunSetup setup;
  setup.firstWaitMs = firstWaitMs;
  const std::filesystem::path resources = platform::System::defaultResourceRoot(argv[0]);
  const std::string name = std::filesystem::path(levelPath).filename().string();
  std::smatch m;
  bool isBuiltIn = false;
  // The whole name must match and numbers may not start with 0: W2L10.tmx is world 2, level 10,
  // while W02L1.tmx is played as a community level.
  if (std::regex_match(name, m, std::regex("W([1-9][0-9]*)L([1-9][0-9]*)\\.tmx"))) {
    const auto builtIn = resources / "levelobjects" / name;
    // A built-in level is chosen by its numbers, not by path, so an edited file would not be the
    // one played. Stopping here keeps the result from being about the wrong level.
    if (std::filesystem::exists(builtIn, ec) && !sameFile(builtIn, levelPath)) {
      std::fprintf(stderr,
                   "glorp-solve: %s differs from the game's copy %s; build the game (cmake --build build) so it "
                   "plays the level as written\n",
                   levelPath.c_str(), builtIn.c_str());
      return 2;
    }
    // A name of the right form with no copy among the game's resources leaves isBuiltIn false, and
    // the file is played by its path.
    if (std::filesystem::exists(builtIn, ec)) {
      setup.level.world = std::stoi(m[1]);
      setup.level.level = std::stoi(m[2]);
      isBuiltIn = true;
    }
  }
  if (!isBuiltIn) {
    // The resolved absolute path does not depend on the current directory or on links.
    setup.level.communityFile = std::filesystem::canonical(levelPath, ec).string();
  }
  if (!fromPath.empty()) {
    auto text = platform::readFile(fromPath, 4u << 20);
    std::string error;
    // An unreadable file and a script that does not parse both leave play empty; text tells them
    // apart for the message.
    auto play = text ? playFromScript(*text, error) : std::nullopt;
    if (!play) {
      std::fprintf(stderr, "glorp-solve: %s: %s\n", fromPath.c_str(), text ? error.c_str() : "cannot read it");
      return 2;
    }
    options.from = play;
  }

  // The workers save their boxes often: a folder in memory when there is one.
  std::string base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
  std::string tmplText = base + "/glorp-solve-XXXXXX";
  // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer with a
  // terminating zero.
  std::vector<char> tmpl(tmplText.begin(), tmplText.end());
  tmpl.push_back(0);
  if (!mkdtemp(tmpl.data())) {
    std::fprintf(stderr, "glorp-solve: cannot make a folder under /tmp\n");
    return 2;
  }
  const std::filesystem::path root = tmpl.data();
  // Stays 1 unless a play is found that also plays back and reaches the goal. Errors in the
  // arguments or the setup answer 2.
  int code = 1;
  {
    // The inner block ends the pool's life before the folder is removed: its destructor waits for
    // the workers, which would otherwise still be writing there.
    WorkerPool pool(workers, setup, root);
    auto log = [](const std::string& s) { std::fprintf(stderr, "%s\n", s.c_str()); };
    std::fprintf(stderr, "glorp-solve: %s with %d workers, budget %ld candidates, seed %llu\n", levelPath.c_str(),
                 pool.size(), options.budget, static_cast<unsigned long long>(options.seed));
    SearchResult r = search(pool, options, log);
    // The figure draws its tosses from the root outcome, so it is skipped when the level could not
    // be opened and aimed. It uses the search's seed, so the same seed draws the same tosses.
    if (r.root.valid && figures) {
      const int n = 1000;
      double share = firstTossShare(pool, r.root, n, options.seed);
      std::fprintf(stderr, "first tosses: %.1f %% of %d drawn with seed %llu collect a cake, press a Button or score\n",
                   share * 100, n, static_cast<unsigned long long>(options.seed));
    }
    if (r.reached) {
      std::fprintf(stderr, "candidates to the first %s: %ld (budget %ld, seed %llu)\n",
                   options.goal == Goal::Win ? "win" : "three-star win", r.candidates, options.budget,
                   static_cast<unsigned long long>(options.seed));
    } else {
      std::fprintf(stderr, "glorp-solve: no %s within %ld candidates%s\n",
                   options.goal == Goal::Win ? "win" : "three-star win", r.candidates,
                   r.outOfTime ? " (the time ran out)" : "");
    }
    if (r.root.valid) {
      std::fprintf(stderr, "best score %s; two stars at %s, three at %s\n", commaNumber(r.bestScore).c_str(),
                   commaNumber(r.root.twoStarScore).c_str(), commaNumber(r.root.threeStarScore).c_str());
    }
    // There can be a play without the goal being reached. It is written out all the same, and only
    // the exit code tells the difference.
    if (r.play) {
      std::string script = scriptText(setup.level, *r.play, r.outcome);
      std::string failure;
      // The finished text is played from the start in a worker before it is written, which checks
      // the recorded waits and taps as a script and not just the search's own run.
      int check = pool.playScript(script, failure);
      if (check != 0) {
        std::fprintf(stderr, "glorp-solve: the script found does not play back: %s", failure.c_str());
      } else {
        if (outPath.empty()) {
          // Only the script goes to stdout, while progress and figures go to stderr, so the output
          // can be redirected straight into a file.
          std::fwrite(script.data(), 1, script.size(), stdout);
        } else {
          // Binary mode keeps the bytes the same as those just played back.
          std::ofstream out(outPath, std::ios::binary);
          out << script;
          if (!out) std::fprintf(stderr, "glorp-solve: cannot write %s\n", outPath.c_str());
        }
        code = r.reached ? 0 : 1;
      }
    }
  }
  // Errors while cleaning up are ignored so that they do not change the exit code.
  std::filesystem::remove_all(root, ec);
  return code;
}
