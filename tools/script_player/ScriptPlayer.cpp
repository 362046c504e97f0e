/*
 * Plays a script of one-line commands against a headless game. Parsing checks each line against
 * the command table; run then hands the lines in order to step, which looks up the command, starts
 * the game if the command needs it and calls its function. Until the engine exists, commands just
 * collect options, settings and flags, which ensureStarted applies in a fixed order. From then on
 * the trace sink records sounds, scene changes and trace lines, and the expectations search those
 * records from cursors that move forward as matches are found.
 */
#include "tools/script_player/ScriptPlayer.h"

#include "platform/system/MissingAssets.h"
#include "platform/system/Paths.h"
#include "tools/script_player/LevelProbe.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

namespace glorp {

namespace {

// Carriage returns count as blanks here, so a script with CRLF line ends parses like one with
// plain line feeds. Text of nothing but blanks gives an empty string.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The whole word must be consumed by strtod: "12" and "1e3" pass, "12ms" gives nothing. The empty
// word needs its own test, because strtod stops at its start, which is also its end.
std::optional<double> number(const std::string& w) {
  char* end = nullptr;
  double v = std::strtod(w.c_str(), &end);
  if (w.empty() || end != w.c_str() + w.size()) return std::nullopt;
  return v;
}

std::string jsonText(const nlohmann::json& v) { return v.is_discarded() ? "null" : v.dump(); }

}  // namespace

// Runs nothing itself. The first bad line rejects the whole script: the result is empty and error
// holds the text with the line number, counted from 1 and including blank and comment lines.
std::optional<std::vector<ScriptLine>> parseScript(const std::string& text, std::string& error) {
  std::vector<ScriptLine> out;
  std::istringstream in(text);
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    ++n;
    std::string line = trim(raw);
    // A '#' counts as a comment at the start of a line; further along it stays part of the
    // arguments.
    if (line.empty() || line[0] == '#') continue;
    ScriptLine l;
    l.number = n;
    std::istringstream ws(line);
    std::string w;
    while (ws >> w) l.words.push_back(w);
    // The rest is cut from the line instead of being joined from the words, so that runs of blanks
    // inside a name, a text or a JSON value survive.
    l.rest = trim(line.substr(l.words[0].size()));
    const ScriptCommand* shape = ScriptPlayer::findCommand(l.words[0]);
    if (!shape) {
      error = "line " + std::to_string(n) + ": unknown command \"" + l.words[0] + "\"";
      return std::nullopt;
    }
    if (shape->words >= 0) {
      // Word arguments come first, then numbers, and optional ones may be left off the end.
      // flick-creature has 0 words, 4 numbers and 1 optional, so it takes 3 to 4 arguments.
      size_t most = static_cast<size_t>(shape->words + shape->numbers);
      size_t least = most - static_cast<size_t>(shape->optional);
      size_t given = l.words.size() - 1;
      if (given < least || given > most) {
        error = "line " + std::to_string(n) + ": \"" + l.words[0] + "\" takes " + std::to_string(least) +
                (most > least ? " to " + std::to_string(most) : std::string()) + " argument(s)";
        return std::nullopt;
      }
      // Starts past the command and its word arguments: for wait-since, with one word, at index 2.
      // The command functions rely on this check when they dereference number() without testing
      // it.
      for (size_t i = 1 + static_cast<size_t>(shape->words); i < l.words.size(); ++i) {
        if (!number(l.words[i])) {
          error = "line " + std::to_string(n) + ": \"" + l.words[i] + "\" is not a number";
          return std::nullopt;
        }
      }
    } else if (l.words.size() < 2) {
      // Commands with a words count of -1 take free text. One argument word is still required,
      // since expect and putValue read words[1] unasked.
      error = "line " + std::to_string(n) + ": \"" + l.words[0] + "\" needs arguments";
      return std::nullopt;
    }
    out.push_back(std::move(l));
  }
  return out;
}

// Streams cannot be copied, so the trace stream is held by reference and must outlive the player.
ScriptPlayer::ScriptPlayer(GameHooks hooks, std::ostream& trace) : hooks_(std::move(hooks)), out_(trace) {}

// The order matters: the shutdown hook runs while the engine still exists, then the engine goes,
// and the scratch folder it was given as its documents folder goes last. The error code overload
// keeps a failed removal from throwing out of the destructor. A folder chosen with "documents" is
// never in tempDocs_ and so stays.
ScriptPlayer::~ScriptPlayer() {
  if (engine_ && hooks_.shutDown) hooks_.shutDown();
  engine_.reset();
  if (!tempDocs_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDocs_, ec);
  }
}

// Does its work once; later calls return at the first line. Options and the level file come before
// the engine is built, device info and the trace sink before the services, and settings and flags
// before begin, so each step finds what the earlier ones prepared.
void ScriptPlayer::ensureStarted(const std::string& scene, bool explicitStart) {
  if (engine_) return;
  opts_.headless = true;
  if (opts_.documentsDir.empty()) {
    // An array and not a string literal, because mkdtemp writes the chosen name over the X's in
    // place.
    char tmpl[] = "/tmp/glorp-script-XXXXXX";
    if (char* d = mkdtemp(tmpl)) tempDocs_ = d;
    opts_.documentsDir = tempDocs_;
  }
  if (communityLevel_) {
    // Written before the engine is built, so the file is there when the game first looks. Binary
    // mode keeps the bytes as they were read.
    std::ofstream out(std::filesystem::path(opts_.documentsDir) / kCommunityLevelFile, std::ios::binary);
    out << *communityLevel_;
  }
  if (opts_.resourceRoot.empty()) opts_.resourceRoot = platform::System::defaultResourceRoot(nullptr);
  engine_ = std::make_unique<platform::Engine>(opts_);
  auto& info = engine_->system().info();
  std::string deviceId = info.deviceId;
  // Replaces the whole record, so fields the script did not set come from info_ and not from the
  // machine the script runs on. An id still empty then gets a fixed one, the same from run to run.
  info = info_;
  if (info.deviceId.empty()) info.deviceId = "script-device";
  // Installed before the services and begin, so what they trace is recorded too. Each line is
  // printed with its time and kept whole in traces_, then sorted by its prefix into the lists the
  // expectations and wait-since use.
  engine_->setTraceSink([this](int64_t t, const std::string& what) {
    out_ << "t=" << t << " " << what << "\n";
    traces_.push_back(what);
    if (what.rfind("sound ", 0) == 0) sounds_.push_back(what.substr(6));
    if (what.rfind("goto ", 0) == 0) {
      gotos_.push_back(what.substr(5));
      // Cuts the scene name off the effect: in "goto level crossFade" the next blank is at 10, so
      // 5 characters from 5 give "level". Without an effect the find gives npos and substr runs to
      // the end.
      cameIn_.erase(what.substr(5, what.find(' ', 5) - 5));  // until it comes in again
    }
    // A scene that comes in again overwrites its earlier time.
    if (what.rfind("scene ", 0) == 0) cameIn_[what.substr(6)] = t;
  });
  if (hooks_.setUpServices) hooks_.setUpServices(*engine_);
  // On failure engine_ stays set, so no later command tries another start; the nonzero stopCode_
  // is what makes step skip commands and run end the script.
  if (hooks_.startFailure && (stopCode_ = hooks_.startFailure()) != 0) {
    stopText_ = hooks_.startFailureText ? hooks_.startFailureText() : std::string("the game could not start");
    return;
  }
  for (auto& [k, v] : settings_)
    if (hooks_.putSetting) hooks_.putSetting(k, v);
  for (auto& [k, v] : flags_)
    if (hooks_.setFlag) hooks_.setFlag(k, v);
  // The empty name stands for a start without a scene, whether from a bare "start" or from a
  // command that needed the game.
  if (hooks_.begin) hooks_.begin(*engine_, explicitStart ? scene : std::string());
}

void ScriptPlayer::waitMs(int64_t ms) { engine_->runtime().advanceWithFrames(ms); }

// Replies arrive in real time, so unlike waitMs this holds the frames to the wall clock. Running
// out of time is no failure: it leaves a trace line and the script goes on. Without the hook it
// returns at once.
void ScriptPlayer::waitReply(int64_t ms) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  int64_t frames = 0;
  while (hooks_.requestPending && hooks_.requestPending()) {
    if (Clock::now() - start >= std::chrono::milliseconds(ms)) {
      out_ << "t=" << engine_->runtime().now() << " wait-reply: still pending after " << ms << " ms\n";
      return;
    }
    engine_->runtime().runFrame();
    ++frames;
    // Sleeps until a moment counted from the start, not for a fixed span, so the time spent in
    // frames does not add up. Frames 1, 2 and 3 end at 33, 66 and 100 ms.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(frames * 1000 / 30));
  }
}

// Uses the current finger id. A command that puts down a new finger must raise fingerId_ first and
// then keep it until the lift, so that down, moves and up belong together.
void ScriptPlayer::touch(platform::TouchPhase ph, double x, double y) {
  engine_->touchAtContent(ph, fingerId_, x, y);
}

// The commands, in the order the help lists them. A command's run answers
// false with a failure text when the script must stop. Commands marked
// beforeStart set up the run and are refused once the game runs; the others,
// except "start", "setting", "flag" and "strict", start the game first when
// the script has not.
const std::vector<ScriptCommand>& ScriptPlayer::commands() {
  using P = ScriptPlayer;
  using L = const ScriptLine&;
  using F = std::string&;
  // Built on the first call and kept for the life of the program, so the pointers findCommand
  // hands out stay valid.
  static const std::vector<ScriptCommand> table = {
      // Names may hold blanks ("iPhone OS", "iPad Simulator"): they take the rest of the line.
      {.name = "platform",
       .words = -1,
       .usage = "platform NAME",
       .help = "the platform name (before start)",
       .when = ScriptCommand::BeforeStart,
       .run = [](P& p, L l, F) { return p.info_.name = l.rest, true; }},
      {.name = "model",
       .words = -1,
       .usage = "model NAME",
       .help = "the device model (before start)",
       .when = ScriptCommand::BeforeStart,
       .run = [](P& p, L l, F) { return p.info_.model = l.rest, true; }},
      {.name = "screen",
       .numbers = 2,
       .usage = "screen W H",
       .help = "the window size in pixels (before start)",
       .when = ScriptCommand::BeforeStart,
       .run =
           [](P& p, L l, F) {
             // The casts drop fractions: 320.9 becomes 320.
             p.opts_.windowWidth = static_cast<int>(*number(l.words[1]));
             p.opts_.windowHeight = static_cast<int>(*number(l.words[2]));
             return true;
           }},
      {.name = "documents",
       .words = 1,
       .usage = "documents DIR",
       .help = "the documents folder, made when missing (before start; default a scratch folder)",
       .when = ScriptCommand::BeforeStart,
       .run =
           [](P& p, L l, F) {
             // Naming a folder also turns off the scratch folder in ensureStarted, and with it the
             // removal at the end.
             p.opts_.documentsDir = l.words[1];
             std::error_code ec;
             std::filesystem::create_directories(p.opts_.documentsDir, ec);
             return true;
           }},
      {.name = "community-level",
       .words = 1,
       .usage = "community-level FILE",
       .help = "plays a level file as community level 1: copies it into the documents folder and sets the flags "
               "(before start; then \"start level\")",
       .when = ScriptCommand::BeforeStart,
       .run =
           [](P& p, L l, F failure) {
             // Read now, so an unreadable file fails on this line; the text waits in
             // communityLevel_ until ensureStarted knows the documents folder.
             auto text = platform::readFile(l.words[1], 32u << 20);
             if (!text) {
               failure = "community-level: cannot read " + l.words[1];
               return false;
             }
             p.communityLevel_ = std::move(*text);
             // These go into the same lists that "setting" and "flag" lines fill before the start,
             // so they are applied in script order together with them.
             p.settings_.push_back({"world_0_1_map", nlohmann::json(kCommunityLevelFile)});
             p.flags_.push_back({"currentWorld", nlohmann::json(0)});
             p.flags_.push_back({"currentLevel", nlohmann::json(1)});
             return true;
           }},
      {.name = "service",
       .words = 2,
       .usage = "service NAME ADDRESS",
       .help = "the address of a service for this run, with its scheme: NAME transaction (the transaction "
               "server), backend (where ratings go) or tweet (the tweet page) (before start)",
       .when = ScriptCommand::BeforeStart,
       .run =
           [](P& p, L l, F failure) {
             // Without the hook every service name is refused as unknown.
             if (p.hooks_.setServiceAddress && p.hooks_.setServiceAddress(l.words[1], l.words[2])) return true;
             failure = "service: no service \"" + l.words[1] + "\"";
             return false;
           }},
      {.name = "strict",
       .usage = "strict",
       .help = "a missing asset, or a menu, button, level-button or achievement picture drawn at another size than "
               "its own, fails the run",
       .when = ScriptCommand::Anytime,
       .run = [](P& p, L, F) { return p.strict_ = true, true; }},
      {.name = "setting",
       .words = -1,
       .usage = "setting KEY JSON",
       .help = "puts a value into the settings box and saves it",
       .when = ScriptCommand::Anytime,
       .run = [](P& p, L l, F failure) { return p.putValue(l, p.settings_, p.hooks_.putSetting, failure); }},
      {.name = "flag",
       .words = -1,
       .usage = "flag KEY JSON",
       .help = "sets a flag",
       .when = ScriptCommand::Anytime,
       .run = [](P& p, L l, F failure) { return p.putValue(l, p.flags_, p.hooks_.setFlag, failure); }},
      {.name = "start",
       .words = 1,
       .optional = 1,
       .usage = "start [SCENE]",
       .help = "starts the game: to the title, or straight to the scene given",
       .when = ScriptCommand::Anytime,
       .run =
           [](P& p, L l, F failure) {
             // ensureStarted would silently ignore a second start, so it is caught here. This also
             // refuses "start" after a command such as "wait 100" that has already started the
             // game.
             if (p.engine_) {
               failure = "start given twice";
               return false;
             }
             p.ensureStarted(l.words.size() > 1 ? l.words[1] : "", l.words.size() > 1);
             p.engine_->runtime().runFrame();
             return true;
           }},
      {.name = "wait",
       .numbers = 1,
       .usage = "wait MS",
       .help = "runs the frames of MS milliseconds",
       .run = [](P& p, L l, F) { return p.waitMs(static_cast<int64_t>(*number(l.words[1]))), true; }},
      {.name = "wait-since",
       .words = 1,
       .numbers = 1,
       .usage = "wait-since SCENE MS",
       .help = "runs frames until MS milliseconds after the scene last came in (at the end of its fade), as "
               "\"start SCENE\" and \"wait MS\" do (fails when that moment has passed); the frames' 33/33/34 ms "
               "rhythm follows the clock, so it may fall one step apart from theirs",
       .run =
           [](P& p, L l, F failure) {
             // The entry is also gone from the moment the scene is asked for again until it comes
             // in, so the wait cannot count from an earlier visit.
             auto it = p.cameIn_.find(l.words[1]);
             if (it == p.cameIn_.end()) {
               failure = "wait-since: the scene " + l.words[1] + " has not come in";
               return false;
             }
             // If the scene came in at 1000 and MS is 500, then at 1200 there are 300 ms left to
             // run. At 1600 the result is -100 and the command fails; exactly 0 still passes.
             const int64_t left = it->second + static_cast<int64_t>(*number(l.words[2])) - p.engine_->runtime().now();
             if (left < 0) {
               failure = "wait-since: the scene " + l.words[1] + " came in " + std::to_string(-left) +
                         " ms too early for that";
               return false;
             }
             return p.waitMs(left), true;
           }},
      {.name = "wait-reply",
       .numbers = 1,
       .usage = "wait-reply MS",
       .help = "runs frames at 30 a second of real time until no request to the level-sharing service is "
               "pending (transaction queue, rating post) or MS milliseconds have passed",
       .run = [](P& p, L l, F) { return p.waitReply(static_cast<int64_t>(*number(l.words[1]))), true; }},
      {.name = "tap",
       .numbers = 2,
       .usage = "tap X Y",
       .help = "a new finger down and up at X Y (content px)",
       .run =
           [](P& p, L l, F) {
             double x = *number(l.words[1]), y = *number(l.words[2]);
             // A fresh id makes each tap a finger of its own. The frame between down and up lets
             // the game handle the press before the lift arrives.
             ++p.fingerId_;
             p.touch(platform::TouchPhase::Began, x, y);
             p.engine_->runtime().runFrame();
             p.touch(platform::TouchPhase::Ended, x, y);
             p.engine_->runtime().runFrame();
             return true;
           }},
      {.name = "type",
       .words = -1,
       .usage = "type TEXT",
       .help = "types the rest of the line into the focused text field (UTF-8)",
       .run =
           [](P& p, L l, F) {
             // The text goes in as one event, inner blanks included, not as a key press per
             // character.
             p.engine_->input().queueKey({.kind = platform::KeyEvent::Kind::Text, .text = l.rest});
             p.engine_->runtime().runFrame();
             return true;
           }},
      {.name = "press",
       .words = 1,
       .usage = "press KEY",
       .help = "presses a key: Return, Backspace, Tab, Escape, Delete, Left, Right, Home or End",
       .run =
           [](P& p, L l, F failure) {
             std::string key = l.words[1];
             // Key names are looked up in lower case, so "Return" and "return" both work. The cast
             // to unsigned char is needed because tolower is undefined for negative values other
             // than EOF.
             for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
             if (!platform::isKeyName(key)) {
               failure = "press: no key \"" + l.words[1] + "\"";
               return false;
             }
             p.engine_->input().queueKey({.kind = platform::KeyEvent::Kind::Key, .key = key});
             p.engine_->runtime().runFrame();
             return true;
           }},
      {.name = "drag",
       .numbers = 5,
       .usage = "drag X1 Y1 X2 Y2 MS",
       .help = "a new finger from X1 Y1 to X2 Y2 over MS milliseconds",
       .run =
           [](P& p, L l, F) {
             auto num = [&](size_t i) { return *number(l.words[i]); };
             ++p.fingerId_;
             double x1 = num(1), y1 = num(2), x2 = num(3), y2 = num(4);
             int64_t ms = static_cast<int64_t>(num(5));
             auto& rt = p.engine_->runtime();
             p.touch(platform::TouchPhase::Began, x1, y1);
             rt.runFrame();
             int64_t t0 = rt.now();
             while (rt.now() - t0 < ms) {
               // The move is placed where the finger should be when the coming frame runs: from x
               // 100 to 200 over 100 ms, a frame due 33 ms after the start gets x 133. The minimum
               // keeps a late frame from overshooting the end.
               double f = std::min(1.0, static_cast<double>(rt.nextFrameTime() - t0) / std::max<int64_t>(1, ms));
               p.touch(platform::TouchPhase::Moved, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
               rt.runFrame();
             }
             // Lifts exactly at the target, also when MS is 0 and no move was sent.
             p.touch(platform::TouchPhase::Ended, x2, y2);
             rt.runFrame();
             return true;
           }},
      {.name = "flick-creature",
       .numbers = 4,
       .optional = 1,
       .usage = "flick-creature DX DY MS [SLOT]",
       .help = "flicks the creature waiting in SLOT (default 0, the first still to toss) at its start point by "
               "DX DY content px over MS milliseconds",
       .run =
           [](P& p, L l, F failure) {
             auto num = [&](size_t i) { return *number(l.words[i]); };
             // The count includes the command itself, so a fifth word means that a slot was given.
             const int slot = l.words.size() > 4 ? static_cast<int>(num(4)) : 0;
             // The flick runs its own frames and uses its own finger ids, so fingerId_ is left
             // alone.
             if (auto err = script::flickCreature(*p.engine_, num(1), num(2), static_cast<int>(num(3)), slot)) {
               failure = "flick-creature: " + *err;
               return false;
             }
             return true;
           }},
      {.name = "suspend",
       .usage = "suspend",
       .help = "the application is suspended",
       .run = [](P& p, L, F) { return p.appEvent(platform::AppEvent::Suspend), true; }},
      {.name = "resume",
       .usage = "resume",
       .help = "the application resumes",
       .run = [](P& p, L, F) { return p.appEvent(platform::AppEvent::Resume), true; }},
      {.name = "snapshot",
       .words = 1,
       .usage = "snapshot FILE.png",
       .help = "saves a picture of the screen",
       .run =
           [](P& p, L l, F failure) {
             if (p.engine_->snapshot(l.words[1])) return true;
             failure = "snapshot: could not write " + l.words[1];
             return false;
           }},
      {.name = "expect",
       .words = -1,
       .usage = "expect WHAT ...",
       .help = "checks the game (see below)",
       .run = [](P& p, L l, F failure) { return p.expect(l, failure); }},
  };
  return table;
}

// What "expect" checks; each answers false with a failure text.
const std::vector<ScriptExpectation>& ScriptPlayer::expectations() {
  using P = ScriptPlayer;
  using A = const std::string&;
  using F = std::string&;
  // The sound, goto and trace checks each have their own cursor, so a match in one uses up nothing
  // in the others. A failed search leaves its cursor where it was.
  static const std::vector<ScriptExpectation> table = {
      {.what = "scene", .usage = "expect scene NAME", .help = "the current scene",
       .check =
           [](P& p, A arg, F failure) {
             std::string cur = p.engine_->scenes().currentName();
             if (cur == arg) return true;
             failure = "expected scene " + arg + ", current scene is " + (cur.empty() ? "none" : cur);
             return false;
           }},
      {.what = "setting", .usage = "expect setting KEY JSON", .help = "a value of the settings box as saved on disk",
       .check = [](P& p, A arg, F failure) { return p.expectValue("setting", arg, failure); }},
      {.what = "flag", .usage = "expect flag KEY JSON", .help = "a flag's value",
       .check = [](P& p, A arg, F failure) { return p.expectValue("flag", arg, failure); }},
      {.what = "text", .usage = "expect text TEXT", .help = "a visible text object contains TEXT",
       .check =
           [](P& p, A arg, F failure) {
             bool found = false;
             // The walk is not cut short at a match; once found is set, the callback just returns.
             // The kind must be tested before the static_cast, which checks nothing itself.
             platform::forEachObject(p.engine_->stage().root(), [&](platform::DisplayObject& o) {
               if (found || o.kind() != platform::ObjectKind::Text) return;
               auto& t = static_cast<platform::TextObject&>(o);
               if (t.isEffectivelyVisible() && t.text().find(arg) != std::string::npos) found = true;
             });
             if (!found) failure = "no visible text contains \"" + arg + "\"";
             return found;
           }},
      {.what = "picture", .usage = "expect picture PATH", .help = "a visible image object shows PATH (menus/coin.png)",
       .check =
           [](P& p, A arg, F failure) {
             bool found = false;
             platform::forEachObject(p.engine_->stage().root(), [&](platform::DisplayObject& o) {
               if (found || o.kind() != platform::ObjectKind::Image) return;
               auto& image = static_cast<platform::ImageObject&>(o);
               // The path must match in full, unlike the text check, which accepts a part.
               if (image.isEffectivelyVisible() && image.path == arg) found = true;
             });
             if (!found) failure = "no visible picture " + arg;
             return found;
           }},
      {.what = "sound", .usage = "expect sound NAME", .help = "the sound started since the last such expectation",
       .check =
           [](P& p, A arg, F failure) {
             for (size_t i = p.soundsSeen_; i < p.sounds_.size(); ++i) {
               if (p.sounds_[i] == arg) {
                 // A match uses up everything heard so far, not just the sounds before it. After
                 // sounds A and B, expecting A succeeds, but expecting B then needs a new B.
                 p.soundsSeen_ = p.sounds_.size();
                 return true;
               }
             }
             failure = "sound " + arg + " did not start";
             return false;
           }},
      {.what = "goto", .usage = "expect goto NAME [EFFECT]",
       .help = "the next scene asked for since the last such expectation, and its effect (crossFade or none)",
       .check =
           [](P& p, A arg, F failure) {
             for (size_t i = p.gotosSeen_; i < p.gotos_.size(); ++i) {
               // Entries look like "level crossFade". The name alone matches through the added
               // blank, which keeps "lev" from matching; name and effect together match the whole
               // entry.
               if (p.gotos_[i] == arg || p.gotos_[i].rfind(arg + " ", 0) == 0) {
                 // Moves just past the match, so later requests can still be expected in order,
                 // while the ones skipped on the way are used up.
                 p.gotosSeen_ = i + 1;
                 return true;
               }
             }
             failure = "no scene " + arg + " was asked for";
             return false;
           }},
      {.what = "trace", .usage = "expect trace TEXT",
       .help = "a trace line since the last such expectation contains TEXT (\"alert Error\", \"web popup https:\")",
       .check =
           [](P& p, A arg, F failure) {
             for (size_t i = p.tracesSeen_; i < p.traces_.size(); ++i) {
               if (p.traces_[i].find(arg) != std::string::npos) {
                 // One trace line satisfies one expectation at most: the next search begins after
                 // it.
                 p.tracesSeen_ = i + 1;
                 return true;
               }
             }
             failure = "no trace line contains \"" + arg + "\"";
             return false;
           }},
      {.what = "phase", .usage = "expect phase N", .help = "the running level's phase",
       .check =
           [](P& p, A arg, F failure) {
             // An argument that is not a number leaves want empty, so the check fails even while a
             // level runs.
             auto want = number(arg);
             std::optional<double> got = p.engine_ ? script::levelPhase(*p.engine_) : std::nullopt;
             if (want && got && *got == *want) return true;
             failure =
                 "expected phase " + arg + ", found " + (got ? nlohmann::json(*got).dump() : std::string("none"));
             return false;
           }},
  };
  return table;
}

const ScriptCommand* ScriptPlayer::findCommand(const std::string& name) {
  for (auto& c : commands())
    if (name == c.name) return &c;
  return nullptr;
}

void ScriptPlayer::printHelp(std::ostream& out) {
  out << "glorp-script SCRIPT: plays the game headless from a script, one command a line ('#' starts a comment).\n"
         "Commands:\n";
  // Pads the usage to 26 columns: "platform NAME" has 13 characters and gets 13 blanks. A usage of
  // 26 or more still gets one blank before its help.
  for (auto& c : commands()) out << "  " << c.usage << std::string(c.usage.size() < 26 ? 26 - c.usage.size() : 1, ' ')
                                 << c.help << "\n";
  out << "Expectations:\n";
  for (auto& e : expectations())
    out << "  " << e.usage << std::string(e.usage.size() < 26 ? 26 - e.usage.size() : 1, ' ') << e.help << "\n";
}

bool ScriptPlayer::step(const ScriptLine& l, std::string& failure) {
  const ScriptCommand* c = findCommand(l.words[0]);
  if (!c) {
    failure = "unknown command";
    return false;
  }
  // By now the engine has been built from the options, so a change to them would come too late.
  if (c->when == ScriptCommand::BeforeStart && engine_) {
    failure = "\"" + c->name + "\" must come before start";
    return false;
  }
  // Commands marked Anytime pass by here without starting the game, which lets settings and flags
  // still be collected for the start.
  if (c->when == ScriptCommand::Started) ensureStarted("", false);
  // Answers true although the command did not run; the caller must look at stopCode_ before it
  // trusts the result.
  if (stopCode_) return true;  // the game could not start: run() ends the script
  return c->run(*this, l, failure);
}

// Serves both "setting" and "flag". Before the engine exists the value is queued in early for
// ensureStarted; afterwards it goes straight to the hook.
bool ScriptPlayer::putValue(const ScriptLine& l, std::vector<std::pair<std::string, nlohmann::json>>& early,
                            const std::function<void(const std::string&, const nlohmann::json&)>& put,
                            std::string& failure) {
  const std::string& key = l.words[1];
  // The rest begins with the key, so dropping its length leaves the JSON text with its inner
  // blanks.
  std::string json = trim(l.rest.substr(key.size()));
  // The false turns exceptions off, so bad or absent JSON comes back as a discarded value and
  // becomes a failure text.
  auto v = nlohmann::json::parse(json, nullptr, false);
  if (v.is_discarded()) {
    failure = "bad JSON value: " + json;
    return false;
  }
  if (!engine_) {
    early.push_back({key, v});
  } else if (put) {
    put(key, v);
  }
  return true;
}

void ScriptPlayer::appEvent(platform::AppEvent event) {
  // The event is queued, so a frame has to run before the next script line can see its effect.
  engine_->queueAppEvent(event);
  engine_->runtime().runFrame();
}

bool ScriptPlayer::expect(const ScriptLine& l, std::string& failure) {
  const std::string& what = l.words[1];
  std::string arg = trim(l.rest.substr(what.size()));
  for (auto& e : expectations())
    if (e.what == what) return e.check(*this, arg, failure);
  // Parsing checks the command word but not the word after "expect", so a misspelt expectation
  // shows up when its line is reached.
  failure = "unknown expectation \"" + what + "\"";
  return false;
}

bool ScriptPlayer::expectValue(const std::string& what, const std::string& arg, std::string& failure) {
  std::istringstream ws(arg);
  std::string key;
  ws >> key;
  std::string json = trim(arg.substr(key.size()));
  auto want = nlohmann::json::parse(json, nullptr, false);
  if (key.empty() || want.is_discarded()) {
    failure = "bad expectation: " + arg;
    return false;
  }
  // Starts as null, so "expect setting KEY null" passes when the hook finds no saved value.
  nlohmann::json got = nullptr;
  if (what == "setting") {
    if (hooks_.savedSetting)
      if (auto v = hooks_.savedSetting(key)) got = *v;
  } else if (hooks_.getFlag) {
    got = hooks_.getFlag(key);
  }
  bool same = got == want;
  // 3 and 3.0 are the same number to a player; the box keeps the type.
  if (!same && got.is_number() && want.is_number()) same = got.get<double>() == want.get<double>();
  if (!same) {
    failure = "expected " + what + " " + key + " = " + want.dump() + ", found " + jsonText(got);
    return false;
  }
  return true;
}

// Runs one line without what run adds: no asset or image size handlers are set, and strict and
// stopCode_ are not looked at.
bool ScriptPlayer::runLine(const ScriptLine& line, std::string& failure) { return step(line, failure); }

// Answers 0 when all lines pass, 1 at the first failing line, or the game's own stop code. The
// handlers are set before the first line, because any line may start the game and load assets.
int ScriptPlayer::run(const std::vector<ScriptLine>& lines) {
  platform::setMissingAssetHandler([this](const std::string& name) {
    out_ << "t=" << (engine_ ? engine_->runtime().now() : 0) << " missing " << name << "\n";
    // Recorded whether or not strict is on; strict decides if it fails the run.
    missing_.push_back(name);
  });
  // Pictures of the menus, buttons, level buttons and achievements are made
  // at the one size their screens draw them; stretchable ones (the invisible
  // spacer, the dimming overlay) and resizeables/ and sprites/ scale.
  platform::setImageSizeHandler([this](const std::string& path, double dw, double dh, int pw, int ph) {
    std::string name;
    for (const char* folder : {"menus/", "buttons/", "levelbuttons/", "achievements/"})
      if (path.rfind(folder, 0) == 0) name = path;
    if (name.empty() || name == "buttons/spacer.png" || name == "buttons/screen_overlay.png") return;
    std::ostringstream line;
    // Default stream formatting prints a size of 111.0 as "111", and the comparison with the known
    // lines below depends on exactly this text.
    line << "size " << name << " drawn " << dw << " x " << dh << ", picture " << pw << " x " << ph;
    // Two pictures that two screens draw at two sizes: the sky back button
    // (the options page's is a point taller than world 3's level select's)
    // and the large next button (the pause menu's resume is smaller than the
    // end screen's continue): the one has the level select's size, the other the end screen's.
    for (const char* known : {"size menus/back_btn_sky.png drawn 111 x 111, picture 111 x 110",
                              "size buttons/large_next_btn.png drawn 130 x 130, picture 210 x 210"})
      if (line.str() == known) return;
    // A picture drawn frame after frame is reported once per size; another size makes another line
    // and is reported again.
    if (std::find(misdrawn_.begin(), misdrawn_.end(), line.str()) != misdrawn_.end()) return;
    out_ << "t=" << (engine_ ? engine_->runtime().now() : 0) << " " << line.str() << "\n";
    misdrawn_.push_back(line.str());
  });
  // The handlers capture this player, so they must be gone when run ends. A destructor removes
  // them on every return, the early ones included.
  struct Reset {
    ~Reset() {
      platform::setMissingAssetHandler(nullptr);
      platform::setImageSizeHandler(nullptr);
    }
  } reset;
  for (auto& l : lines) {
    std::string failure;
    bool ok = step(l, failure);
    // Comes before ok is looked at, because step answers true when the game could not start.
    if (stopCode_) {
      out_.flush();
      std::cout << "STOPPED: " << stopText_ << std::endl;
      return stopCode_;
    }
    // The list also holds assets missed before strict was turned on, so such a miss fails the
    // "strict" line itself. A missing asset is reported ahead of a misdrawn picture, since ok is
    // already false by the second test.
    if (ok && strict_ && !missing_.empty()) {
      ok = false;
      failure = "strict: missing asset " + missing_.front();
    }
    if (ok && strict_ && !misdrawn_.empty()) {
      ok = false;
      failure = "strict: " + misdrawn_.front();
    }
    if (!ok) {
      // Flushed first, so that the trace stands before the failure line when both go to the same
      // place.
      out_.flush();
      std::cout << "FAIL line " << l.number << ": " << failure << std::endl;
      return 1;
    }
  }
  out_.flush();
  return 0;
}

}  // namespace glorp
