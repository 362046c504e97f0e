#pragma once
// The headless script player: runs the game from a small text script on the
// virtual clock and prints a trace, one line per happening:
//   t=<ms> goto NAME EFFECT | scene NAME | sound NAME | event NAME | save | error TYPE A B |
//          alert TITLE: MESSAGE [BUTTONS] | web popup URL
// "strict" makes any lookup of a missing asset fail the run (traced as
// "missing NAME"), and so does a menu, button, level-button or achievement
// picture drawn at a size other than its own (traced as "size NAME ...").
// Exit codes: 0 all expectations held, 1 an expectation failed, 2 the script
// could not be read or parsed.

#include "game/GameHooks.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glorp {

struct ScriptLine {
  int number = 0;
  std::vector<std::string> words;
  std::string rest;  // everything after the command word, trimmed
};

// Parses a script text; answers nothing and an error message on a bad line.
std::optional<std::vector<ScriptLine>> parseScript(const std::string& text, std::string& error);

class ScriptPlayer;

// One command of a script: its shape (checked when the script is parsed), its
// line in the help, and what it does. A new command is one entry in
// ScriptPlayer::commands().
struct ScriptCommand {
  enum When { Started, BeforeStart, Anytime };
  std::string name;
  int words = 0;     // text words before the numbers (-1: free text, at least one word)
  int numbers = 0;   // number arguments after the words
  int optional = 0;  // how many of the last arguments may be left out
  std::string usage;
  std::string help;
  // Started: the game is started first when the script has not started it.
  // BeforeStart: refused once the game runs.
  When when = Started;
  std::function<bool(ScriptPlayer&, const ScriptLine&, std::string& failure)> run;
};

// One kind of "expect WHAT ARG": a new one is one entry in
// ScriptPlayer::expectations().
struct ScriptExpectation {
  std::string what;
  std::string usage;
  std::string help;
  std::function<bool(ScriptPlayer&, const std::string& arg, std::string& failure)> check;
};

class ScriptPlayer {
 public:
  ScriptPlayer(GameHooks hooks, std::ostream& trace);
  ~ScriptPlayer();
  // Runs every line; answers the exit code.
  int run(const std::vector<ScriptLine>& lines);
  // Runs one line on its own (a tool that drives the game line by line and
  // looks at it in between); answers false with the failure.
  bool runLine(const ScriptLine& line, std::string& failure);
  platform::Engine* engine() { return engine_.get(); }

  static const std::vector<ScriptCommand>& commands();
  static const std::vector<ScriptExpectation>& expectations();
  static const ScriptCommand* findCommand(const std::string& name);
  // The commands and expectations, one line each.
  static void printHelp(std::ostream& out);

 private:
  int stopCode_ = 0;  // the game could not start: the exit code
  std::string stopText_;
  bool step(const ScriptLine& l, std::string& failure);
  void ensureStarted(const std::string& scene, bool explicitStart);
  void waitMs(int64_t ms);
  // Frames at 30 a second of real time while a request is pending, for at
  // most ms of real time.
  void waitReply(int64_t ms);
  void touch(platform::TouchPhase ph, double x, double y);
  void appEvent(platform::AppEvent event);
  // "setting"/"flag": kept for start-up until the game runs, then put at once.
  bool putValue(const ScriptLine& l, std::vector<std::pair<std::string, nlohmann::json>>& early,
                const std::function<void(const std::string&, const nlohmann::json&)>& put, std::string& failure);
  bool expect(const ScriptLine& l, std::string& failure);
  bool expectValue(const std::string& what, const std::string& arg, std::string& failure);

  GameHooks hooks_;
  std::ostream& out_;
  std::unique_ptr<platform::Engine> engine_;
  platform::EngineOptions opts_;
  platform::PlatformInfo info_;
  std::vector<std::pair<std::string, nlohmann::json>> settings_, flags_;
  std::vector<std::string> sounds_;
  size_t soundsSeen_ = 0;
  std::vector<std::string> gotos_;  // "NAME EFFECT" of every scene asked for
  size_t gotosSeen_ = 0;
  std::map<std::string, int64_t> cameIn_;  // when each scene last came in, by name
  std::vector<std::string> traces_;  // every trace line, without its time
  size_t tracesSeen_ = 0;
  std::string tempDocs_;
  // The level file of "community-level", written into the documents folder
  // at start under kCommunityLevelFile.
  std::optional<std::string> communityLevel_;
  static constexpr const char* kCommunityLevelFile = "community-level.tmx";
  int fingerId_ = 0;
  bool strict_ = false;
  std::vector<std::string> missing_;
  std::vector<std::string> misdrawn_;  // pictures of fixed size drawn at another
};

}  // namespace glorp
