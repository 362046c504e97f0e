/*
 * Carries plays and outcomes between the solver and its workers as JSON, and turns a play into a
 * script and back. Each JSON writer shares its key names with a reader that fills gaps with
 * defaults, so both sides must change together. The script side merges a play with the waits
 * measured when it ran. Reading a script back recognises taps purely by where they land, so the
 * tap points written and the areas tested must keep matching.
 */
#include "tools/solve/Play.h"

#include <algorithm>
#include <sstream>

namespace glorp::solve {

namespace {

// A key that is missing, null or of another type gives the fallback instead of throwing. The type
// asked for is deduced from the fallback, so its literal matters.
template <class T>
T field(const nlohmann::json& j, const char* key, T fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if constexpr (std::is_same_v<T, bool>) {
    return it->is_boolean() ? it->get<bool>() : fallback;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return it->is_string() ? it->get<std::string>() : fallback;
  } else {
    return it->is_number() ? it->get<T>() : fallback;
  }
}

// For world 2, level 5 and "score" this gives world_2_5_score.
std::string levelKey(const LevelRef& level, const char* what) {
  // A community level plays as world 0, level 1.
  if (!level.communityFile.empty()) return std::string("world_0_1_") + what;
  return "world_" + std::to_string(level.world) + "_" + std::to_string(level.level) + "_" + what;
}

// Waits in a row add up to one line, written before the next other line.
struct Lines {
  std::ostringstream out;
  int waiting = 0;
  // Negative waits count as zero, so they cannot shorten waits already added up.
  void wait(int ms) { waiting += std::max(0, ms); }
  std::ostringstream& line() {
    // Waits of 300 and 200 come out as one "wait 500" before the next line. Text that continues a
    // line already begun goes to out directly.
    if (waiting > 0) out << "wait " << waiting << "\n";
    waiting = 0;
    return out;
  }
};

}  // namespace

nlohmann::json toJson(const Play& p) {
  nlohmann::json tosses = nlohmann::json::array();
  for (const Toss& t : p.tosses) {
    nlohmann::json taps = nlohmann::json::array();
    for (const BoostTap& b : t.taps) taps.push_back({{"after", b.afterMs}, {"up", b.up}});
    tosses.push_back(
        {{"slot", t.slot}, {"dx", t.dx}, {"dy", t.dy}, {"ms", t.ms}, {"powerup", t.powerup}, {"taps", taps}});
  }
  return {{"tosses", tosses}};
}

// Refuses the whole play if the tosses array is missing or a toss is not an object, since a
// dropped toss would shift all later ones. Single missing fields just take their defaults.
std::optional<Play> playFromJson(const nlohmann::json& j) {
  auto it = j.find("tosses");
  if (it == j.end() || !it->is_array()) return std::nullopt;
  Play p;
  for (const auto& t : *it) {
    if (!t.is_object()) return std::nullopt;
    Toss toss{.slot = field(t, "slot", 0),
              .dx = field(t, "dx", 0),
              .dy = field(t, "dy", 0),
              .ms = field(t, "ms", 150),
              .powerup = field(t, "powerup", std::string())};
    if (auto taps = t.find("taps"); taps != t.end() && taps->is_array()) {
      for (const auto& b : *taps) toss.taps.push_back({field(b, "after", 0), field(b, "up", true)});
    }
    p.tosses.push_back(std::move(toss));
  }
  return p;
}

nlohmann::json toJson(const Outcome& o) {
  nlohmann::json timings = nlohmann::json::array();
  for (const TossTiming& t : o.timings) {
    timings.push_back({{"before", t.waitBefore},
                       {"tutorial", t.dismissTutorial},
                       {"afterTutorial", t.waitAfterTutorial},
                       {"tutorialX", t.tutorialX},
                       {"tutorialY", t.tutorialY},
                       {"tapWaits", t.tapWaits},
                       {"tapUp", t.tapUp},
                       {"after", t.waitAfter}});
  }
  nlohmann::json starts = nlohmann::json::array();
  // Each start becomes a two-number array, the only shape outcomeFromJson accepts.
  for (auto& [x, y] : o.next.starts) starts.push_back({x, y});
  return {{"valid", o.valid},
          {"failure", o.failure},
          {"timings", timings},
          {"cakes", o.progress.cakes},
          {"buttons", o.progress.buttons},
          {"score", o.progress.score},
          {"over", o.over},
          {"won", o.won},
          {"stars", o.stars},
          {"twoStar", o.twoStarScore},
          {"threeStar", o.threeStarScore},
          {"next",
           {{"starts", starts},
            {"minX", o.next.minX},
            {"maxX", o.next.maxX},
            {"minY", o.next.minY},
            {"maxY", o.next.maxY},
            {"taps", o.next.taps},
            {"powerups", o.next.powerups}}}};
}

// Never fails outright: a reply that is no object, or one without "valid", comes back as an
// invalid outcome, so callers have one thing to check.
Outcome outcomeFromJson(const nlohmann::json& j) {
  Outcome o;
  if (!j.is_object()) {
    o.failure = "unreadable reply";
    return o;
  }
  o.valid = field(j, "valid", false);
  o.failure = field(j, "failure", std::string());
  if (auto it = j.find("timings"); it != j.end() && it->is_array()) {
    for (const auto& t : *it) {
      TossTiming tt{.waitBefore = field(t, "before", 0),
                    .dismissTutorial = field(t, "tutorial", false),
                    .waitAfterTutorial = field(t, "afterTutorial", 0),
                    .tutorialX = field(t, "tutorialX", 0),
                    .tutorialY = field(t, "tutorialY", 0),
                    .waitAfter = field(t, "after", 0)};
      // A wrong element becomes 0 here, or false in tapUp below, instead of being skipped, because
      // the two lists are matched by index.
      if (auto w = t.find("tapWaits"); w != t.end() && w->is_array())
        for (const auto& v : *w) tt.tapWaits.push_back(v.is_number() ? v.get<int>() : 0);
      if (auto u = t.find("tapUp"); u != t.end() && u->is_array())
        for (const auto& v : *u) tt.tapUp.push_back(v.is_boolean() && v.get<bool>());
      o.timings.push_back(std::move(tt));
    }
  }
  o.progress = {field(j, "cakes", 0), field(j, "buttons", 0), field(j, "score", 0)};
  o.over = field(j, "over", false);
  o.won = field(j, "won", false);
  o.stars = field(j, "stars", 0);
  o.twoStarScore = field(j, "twoStar", 0);
  o.threeStarScore = field(j, "threeStar", 0);
  if (auto n = j.find("next"); n != j.end() && n->is_object()) {
    if (auto s = n->find("starts"); s != n->end() && s->is_array())
      for (const auto& p : *s)
        if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
          o.next.starts.push_back({p[0].get<double>(), p[1].get<double>()});
    // The decimal points matter: a plain 10 would make field read an int and cut off the fraction
    // of the limit.
    o.next.minX = field(*n, "minX", 10.0);
    o.next.maxX = field(*n, "maxX", 950.0);
    o.next.minY = field(*n, "minY", 10.0);
    o.next.maxY = field(*n, "maxY", 630.0);
    o.next.taps = field(*n, "taps", true);
    if (auto p = n->find("powerups"); p != n->end() && p->is_array())
      for (const auto& v : *p)
        if (v.is_string()) o.next.powerups.push_back(v.get<std::string>());
  }
  return o;
}

// Answers the middle of the button: bomb is k = 2, so 364 + 140 gives 504, 598. An unknown name
// gives 0, 0.
std::pair<int, int> powerupButtonPoint(const std::string& powerup) {
  // The bar's coloured buttons, 69 x 67 from (330 + 70 k, 565).
  const char* order[] = {"magnet", "smash", "bomb", "slice", "redo"};
  for (int k = 0; k < 5; ++k)
    if (powerup == order[k]) return {364 + 70 * k, 598};
  return {0, 0};
}

// Both points lie in the boost area that playFromScript tests, on either side of its dividing line
// at y 540.
std::pair<int, int> boostTapPoint(bool up) { return up ? std::pair{800, 450} : std::pair{800, 590}; }

std::string openingLines(const LevelRef& level) {
  std::ostringstream out;
  if (!level.communityFile.empty()) {
    out << "community-level " << level.communityFile << "\n";
  } else {
    out << "flag currentWorld " << level.world << "\nflag currentLevel " << level.level << "\n";
  }
  out << "start level\n";
  return out.str();
}

// Pairs each toss with its timing and stops at the shorter list, so tosses that have no timing are
// not written.
std::string scriptText(const LevelRef& level, const Play& play, const Outcome& outcome) {
  Lines out;
  out.line() << openingLines(level);
  for (size_t i = 0; i < play.tosses.size() && i < outcome.timings.size(); ++i) {
    const Toss& t = play.tosses[i];
    const TossTiming& tt = outcome.timings[i];
    out.wait(tt.waitBefore);
    // The closing tap has to come before the phase check and the flick, with its own wait after
    // it.
    if (tt.dismissTutorial) {
      out.line() << "tap " << tt.tutorialX << " " << tt.tutorialY << "\n";
      out.wait(tt.waitAfterTutorial);
    }
    out.line() << "expect phase 2\n";
    if (!t.powerup.empty()) {
      auto [x, y] = powerupButtonPoint(t.powerup);
      out.line() << "tap " << x << " " << y << "\n";
    }
    out.line() << "flick-creature " << t.dx << " " << t.dy << " " << t.ms;
    // Slot 0 is left out, and playFromScript reads a missing slot as 0.
    if (t.slot != 0) out.out << " " << t.slot;
    out.out << "\n";
    // Goes through the taps that were made according to the timing, not those the play asked for,
    // so a tap that never happened is not written.
    for (size_t k = 0; k < tt.tapWaits.size(); ++k) {
      out.wait(tt.tapWaits[k]);
      auto [x, y] = boostTapPoint(k < tt.tapUp.size() && tt.tapUp[k]);
      out.line() << "tap " << x << " " << y << "\n";
    }
    out.wait(tt.waitAfter);
  }
  if (outcome.won) {
    // The star checks add up: a three-star win expects the A, B and C objectives, a one-star win
    // only A.
    out.line() << "expect setting " << levelKey(level, "A_objective") << " true\n";
    if (outcome.stars >= 2) out.line() << "expect setting " << levelKey(level, "B_objective") << " true\n";
    if (outcome.stars >= 3) out.line() << "expect setting " << levelKey(level, "C_objective") << " true\n";
    out.line() << "expect setting " << levelKey(level, "score") << " " << outcome.progress.score << "\n";
  }
  // Writes out a wait still pending after the last toss; without this call it would be lost when
  // the level was not won.
  out.line();
  return out.out.str();
}

// Tracks the time since the last tap or flick and a powerup waiting for its flick. Commands other
// than wait, tap and flick-creature are passed over, so opening lines and expectations do no harm.
std::optional<Play> playFromScript(const std::string& text, std::string& error) {
  Play play;
  std::istringstream in(text);
  std::string line;
  std::string pendingPowerup;
  int sinceLast = 0;  // ms waited since the last flick or tap
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::istringstream ws(line);
    std::string cmd;
    if (!(ws >> cmd) || cmd[0] == '#') continue;
    if (cmd == "wait") {
      int ms = 0;
      ws >> ms;
      sinceLast += ms;
    } else if (cmd == "tap") {
      int x = 0, y = 0;
      ws >> x >> y;
      std::string powerup;
      for (const char* p : {"magnet", "smash", "bomb", "slice", "redo"}) {
        auto [px, py] = powerupButtonPoint(p);
        // Tests the button's 69 by 67 box around its middle: magnet covers x 330 to 398 and y 565
        // to 631. The last box would reach x 678, so the limit of 660 leaves the boost area its
        // taps.
        if (x >= px - 34 && x <= px + 34 && y >= py - 33 && y <= py + 33 && x < 660) powerup = p;
      }
      const bool boost = x >= 660 && y >= 360 && y <= 640;
      const bool tutorial = x >= 140 && x <= 265 && y >= 110 && y <= 395;
      if (!powerup.empty()) {
        // Held until the next flick; a second powerup tap before that flick replaces the first.
        pendingPowerup = powerup;
      } else if (boost && !play.tosses.empty()) {
        // The wait is measured from the flick or the previous tap: a flick, wait 300, tap, wait
        // 700, tap gives 300 and 700. A boost tap before the first flick has no toss to join and
        // ends in the error below.
        play.tosses.back().taps.push_back({sinceLast, y < 540});
      } else if (!tutorial) {
        error = "line " + std::to_string(n) + ": a tap that is neither a powerup, a boost nor the tutorial's close";
        return std::nullopt;
      }
      // Reset after the tutorial's closing tap as well, although that tap is not stored in the
      // play.
      sinceLast = 0;
    } else if (cmd == "flick-creature") {
      Toss t;
      if (!(ws >> t.dx >> t.dy >> t.ms)) {
        error = "line " + std::to_string(n) + ": flick-creature needs three numbers";
        return std::nullopt;
      }
      if (!(ws >> t.slot)) t.slot = 0;
      t.powerup = pendingPowerup;
      // Cleared so that the powerup arms one toss and does not carry over to the next.
      pendingPowerup.clear();
      sinceLast = 0;
      play.tosses.push_back(std::move(t));
    }
  }
  if (play.tosses.empty()) {
    error = "the script tosses no creature";
    return std::nullopt;
  }
  return play;
}

}  // namespace glorp::solve
