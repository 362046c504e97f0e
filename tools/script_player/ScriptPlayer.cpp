#include "tools/script_player/ScriptPlayer.h"

#include "platform/system/MissingAssets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace glorp {

namespace {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::optional<double> number(const std::string& w) {
  char* end = nullptr;
  double v = std::strtod(w.c_str(), &end);
  if (w.empty() || end != w.c_str() + w.size()) return std::nullopt;
  return v;
}

// How many number arguments each command takes (-1: free text).
struct CommandShape {
  const char* name;
  int numbers;
  int words;  // text words before the numbers
  int optionalNumbers = 0;  // numbers that may follow the required ones
};
constexpr CommandShape kCommands[] = {
    {"platform", 0, 1}, {"model", 0, 1},     {"screen", 2, 0},   {"documents", 0, 1},
    {"setting", 0, -1}, {"flag", 0, -1},     {"start", 0, 0},    {"wait", 1, 0},
    {"tap", 2, 0},      {"drag", 5, 0},      {"expect", 0, -1},  {"snapshot", 0, 1},
    {"flick-creature", 3, 0, 1}, {"strict", 0, 0}, {"suspend", 0, 0}, {"resume", 0, 0},
};

std::string jsonText(const nlohmann::json& v) { return v.is_discarded() ? "null" : v.dump(); }

}  // namespace

std::optional<std::vector<ScriptLine>> parseScript(const std::string& text, std::string& error) {
  std::vector<ScriptLine> out;
  std::istringstream in(text);
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    ++n;
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    ScriptLine l;
    l.number = n;
    std::istringstream ws(line);
    std::string w;
    while (ws >> w) l.words.push_back(w);
    l.rest = trim(line.substr(l.words[0].size()));
    const CommandShape* shape = nullptr;
    for (auto& c : kCommands)
      if (l.words[0] == c.name) shape = &c;
    if (!shape) {
      error = "line " + std::to_string(n) + ": unknown command \"" + l.words[0] + "\"";
      return std::nullopt;
    }
    if (shape->words >= 0) {
      size_t want = 1 + static_cast<size_t>(shape->words + shape->numbers);
      size_t most = want + static_cast<size_t>(shape->optionalNumbers);
      bool startOk = l.words[0] == "start" && l.words.size() <= 2;
      if (!startOk && (l.words.size() < want || l.words.size() > most)) {
        error = "line " + std::to_string(n) + ": \"" + l.words[0] + "\" takes " + std::to_string(want - 1) +
                (most > want ? " to " + std::to_string(most - 1) : std::string()) + " argument(s)";
        return std::nullopt;
      }
      for (size_t i = 1 + static_cast<size_t>(shape->words); !startOk && i < l.words.size(); ++i) {
        if (!number(l.words[i])) {
          error = "line " + std::to_string(n) + ": \"" + l.words[i] + "\" is not a number";
          return std::nullopt;
        }
      }
    } else if (l.words.size() < 2) {
      error = "line " + std::to_string(n) + ": \"" + l.words[0] + "\" needs arguments";
      return std::nullopt;
    }
    out.push_back(std::move(l));
  }
  return out;
}

ScriptPlayer::ScriptPlayer(GameHooks hooks, std::ostream& trace) : hooks_(std::move(hooks)), out_(trace) {}

ScriptPlayer::~ScriptPlayer() {
  if (engine_ && hooks_.shutDown) hooks_.shutDown();
  engine_.reset();
  if (!tempDocs_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDocs_, ec);
  }
}

void ScriptPlayer::ensureStarted(const std::string& scene, bool explicitStart) {
  if (engine_) return;
  opts_.headless = true;
  if (opts_.documentsDir.empty()) {
    char tmpl[] = "/tmp/glorp-script-XXXXXX";
    if (char* d = mkdtemp(tmpl)) tempDocs_ = d;
    opts_.documentsDir = tempDocs_;
  }
  if (opts_.resourceRoot.empty()) opts_.resourceRoot = platform::System::defaultResourceRoot(nullptr);
  engine_ = std::make_unique<platform::Engine>(opts_);
  auto& info = engine_->system().info();
  std::string deviceId = info.deviceId;
  info = info_;
  if (info.deviceId.empty()) info.deviceId = "script-device";
  engine_->setTraceSink([this](int64_t t, const std::string& what) {
    out_ << "t=" << t << " " << what << "\n";
    if (what.rfind("sound ", 0) == 0) sounds_.push_back(what.substr(6));
    if (what.rfind("goto ", 0) == 0) gotos_.push_back(what.substr(5));
  });
  if (hooks_.setUpServices) hooks_.setUpServices(*engine_);
  for (auto& [k, v] : settings_)
    if (hooks_.putSetting) hooks_.putSetting(k, v);
  for (auto& [k, v] : flags_)
    if (hooks_.setFlag) hooks_.setFlag(k, v);
  if (hooks_.begin) hooks_.begin(*engine_, explicitStart ? scene : std::string());
}

void ScriptPlayer::waitMs(int64_t ms) { engine_->runtime().advanceWithFrames(ms); }

void ScriptPlayer::touch(platform::TouchPhase ph, double x, double y) {
  engine_->touchAtContent(ph, fingerId_, x, y);
}

bool ScriptPlayer::step(const ScriptLine& l, std::string& failure) {
  const auto& w = l.words;
  const std::string& cmd = w[0];
  auto num = [&](size_t i) { return *number(w[i]); };
  if (cmd == "platform" || cmd == "model" || cmd == "screen" || cmd == "documents") {
    if (engine_) {
      failure = "\"" + cmd + "\" must come before start";
      return false;
    }
    if (cmd == "platform") info_.name = w[1];
    if (cmd == "model") info_.model = w[1];
    if (cmd == "screen") {
      opts_.windowWidth = static_cast<int>(num(1));
      opts_.windowHeight = static_cast<int>(num(2));
    }
    if (cmd == "documents") {
      opts_.documentsDir = w[1];
      std::error_code ec;
      std::filesystem::create_directories(opts_.documentsDir, ec);
    }
    return true;
  }
  if (cmd == "strict") {
    strict_ = true;
    return true;
  }
  if (cmd == "setting" || cmd == "flag") {
    std::string key = w[1];
    std::string json = trim(l.rest.substr(key.size()));
    auto v = nlohmann::json::parse(json, nullptr, false);
    if (v.is_discarded()) {
      failure = "bad JSON value: " + json;
      return false;
    }
    if (!engine_) {
      (cmd == "setting" ? settings_ : flags_).push_back({key, v});
    } else if (cmd == "setting" && hooks_.putSetting) {
      hooks_.putSetting(key, v);
    } else if (cmd == "flag" && hooks_.setFlag) {
      hooks_.setFlag(key, v);
    }
    return true;
  }
  if (cmd == "start") {
    if (engine_) {
      failure = "start given twice";
      return false;
    }
    ensureStarted(w.size() > 1 ? w[1] : "", w.size() > 1);
    engine_->runtime().runFrame();
    return true;
  }
  ensureStarted("", false);
  if (cmd == "wait") {
    waitMs(static_cast<int64_t>(num(1)));
    return true;
  }
  if (cmd == "tap") {
    ++fingerId_;
    touch(platform::TouchPhase::Began, num(1), num(2));
    engine_->runtime().runFrame();
    touch(platform::TouchPhase::Ended, num(1), num(2));
    engine_->runtime().runFrame();
    return true;
  }
  if (cmd == "drag") {
    ++fingerId_;
    double x1 = num(1), y1 = num(2), x2 = num(3), y2 = num(4);
    int64_t ms = static_cast<int64_t>(num(5));
    touch(platform::TouchPhase::Began, x1, y1);
    engine_->runtime().runFrame();
    int64_t t0 = engine_->runtime().now();
    while (engine_->runtime().now() - t0 < ms) {
      double f = std::min(1.0, static_cast<double>(engine_->runtime().nextFrameTime() - t0) / std::max<int64_t>(1, ms));
      touch(platform::TouchPhase::Moved, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
      engine_->runtime().runFrame();
    }
    touch(platform::TouchPhase::Ended, x2, y2);
    engine_->runtime().runFrame();
    return true;
  }
  if (cmd == "flick-creature") {
    if (!hooks_.flickCreature) {
      failure = "flick-creature: no level is running";
      return false;
    }
    const int slot = w.size() > 4 ? static_cast<int>(num(4)) : 0;
    if (auto err = hooks_.flickCreature(*engine_, num(1), num(2), static_cast<int>(num(3)), slot)) {
      failure = "flick-creature: " + *err;
      return false;
    }
    return true;
  }
  if (cmd == "suspend" || cmd == "resume") {
    engine_->queueAppEvent(cmd == "suspend" ? platform::AppEvent::Suspend : platform::AppEvent::Resume);
    engine_->runtime().runFrame();
    return true;
  }
  if (cmd == "snapshot") {
    if (!engine_->snapshot(w[1])) {
      failure = "snapshot: could not write " + w[1];
      return false;
    }
    return true;
  }
  if (cmd == "expect") {
    const std::string& what = w[1];
    std::string arg = trim(l.rest.substr(what.size()));
    if (what == "scene") {
      std::string cur = engine_->scenes().currentName();
      if (cur != arg) {
        failure = "expected scene " + arg + ", current scene is " + (cur.empty() ? "none" : cur);
        return false;
      }
      return true;
    }
    if (what == "setting" || what == "flag") {
      std::istringstream ws(arg);
      std::string key;
      ws >> key;
      std::string json = trim(arg.substr(key.size()));
      auto want = nlohmann::json::parse(json, nullptr, false);
      if (key.empty() || want.is_discarded()) {
        failure = "bad expectation: " + arg;
        return false;
      }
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
    if (what == "text") {
      bool found = false;
      platform::forEachObject(engine_->stage().root(), [&](platform::DisplayObject& o) {
        if (found || o.kind() != platform::ObjectKind::Text) return;
        auto& t = static_cast<platform::TextObject&>(o);
        if (t.isEffectivelyVisible() && t.text().find(arg) != std::string::npos) found = true;
      });
      if (!found) failure = "no visible text contains \"" + arg + "\"";
      return found;
    }
    if (what == "sound") {
      for (size_t i = soundsSeen_; i < sounds_.size(); ++i) {
        if (sounds_[i] == arg) {
          soundsSeen_ = sounds_.size();
          return true;
        }
      }
      failure = "sound " + arg + " did not start";
      return false;
    }
    if (what == "goto") {
      // The next scene asked for since the last such expectation: its name
      // and, when given, its effect ("crossFade" or "none").
      for (size_t i = gotosSeen_; i < gotos_.size(); ++i) {
        if (gotos_[i] == arg || gotos_[i].rfind(arg + " ", 0) == 0) {
          gotosSeen_ = i + 1;
          return true;
        }
      }
      failure = "no scene " + arg + " was asked for";
      return false;
    }
    if (what == "phase") {
      auto want = number(arg);
      std::optional<double> got = hooks_.levelPhase ? hooks_.levelPhase() : std::nullopt;
      if (!want || !got || *got != *want) {
        failure = "expected phase " + arg + ", found " + (got ? nlohmann::json(*got).dump() : std::string("none"));
        return false;
      }
      return true;
    }
    failure = "unknown expectation \"" + what + "\"";
    return false;
  }
  failure = "unknown command";
  return false;
}

bool ScriptPlayer::runLine(const ScriptLine& line, std::string& failure) { return step(line, failure); }

int ScriptPlayer::run(const std::vector<ScriptLine>& lines) {
  platform::setMissingAssetHandler([this](const std::string& name) {
    out_ << "t=" << (engine_ ? engine_->runtime().now() : 0) << " missing " << name << "\n";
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
    line << "size " << name << " drawn " << dw << " x " << dh << ", picture " << pw << " x " << ph;
    // Two pictures that two screens draw at two sizes: the sky back button
    // (the options page's is a point taller than world 3's level select's)
    // and the large next button (the pause menu's resume is smaller than the
    // end screen's continue): the one has the level select's size, the other the end screen's.
    for (const char* known : {"size menus/back_btn_sky.png drawn 111 x 111, picture 111 x 110",
                              "size buttons/large_next_btn.png drawn 130 x 130, picture 210 x 210"})
      if (line.str() == known) return;
    if (std::find(misdrawn_.begin(), misdrawn_.end(), line.str()) != misdrawn_.end()) return;
    out_ << "t=" << (engine_ ? engine_->runtime().now() : 0) << " " << line.str() << "\n";
    misdrawn_.push_back(line.str());
  });
  struct Reset {
    ~Reset() {
      platform::setMissingAssetHandler(nullptr);
      platform::setImageSizeHandler(nullptr);
    }
  } reset;
  for (auto& l : lines) {
    std::string failure;
    bool ok = step(l, failure);
    if (ok && strict_ && !missing_.empty()) {
      ok = false;
      failure = "strict: missing asset " + missing_.front();
    }
    if (ok && strict_ && !misdrawn_.empty()) {
      ok = false;
      failure = "strict: " + misdrawn_.front();
    }
    if (!ok) {
      out_.flush();
      std::cout << "FAIL line " << l.number << ": " << failure << std::endl;
      return 1;
    }
  }
  out_.flush();
  return 0;
}

}  // namespace glorp
