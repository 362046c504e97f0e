// The script player on a small test card scene of its own (not the game's).

#include "tools/script_player/ScriptPlayer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/storage/DocumentsLock.h"
#include <sstream>

using namespace platform;

namespace {

// White content area with a red square at content (100..140, 100..140) that
// logs touches; it holds the keyboard focus and logs keys and text too.
struct TestCard : Scene {
  // Both pointers are borrowed. The log belongs to the caller's PlayResult, so entries can still
  // be read after the player and its scenes are gone.
  std::vector<std::string>* log;
  Input* input;
  TestCard(std::vector<std::string>* l, Input* in) : log(l), input(in) {}
  void willEnter() override {
    // Keys and text go into the same list as the touches, told apart by their first word, so one
    // comparison checks both the content and the order of events.
    input->setKeyboardFocus([this](const KeyEvent& k) {
      log->push_back(k.kind == KeyEvent::Kind::Key ? "key " + k.key : "text " + k.text);
    });
    // Positions are centres: a 960 x 640 page at (480, 320) covers x 0 to 960 and y 0 to 640, the
    // whole content area. It goes in first, so the box and the text lie over it.
    auto page = view().insert(RectShape::create(960, 640));
    page->setPosition(480, 320);
    auto box = view().insert(RectShape::create(40, 40));
    box->style.fill = Color{1, 0, 0, 1};
    box->setPosition(120, 120);
    box->addTouchListener([this](const TouchEvent& e) {
      // An entry is the phase number, "@" and the whole part of x, so a touch that begins at x =
      // 120 reads "0@120". The y value is not logged.
      log->push_back(std::to_string(static_cast<int>(e.phase)) + "@" + std::to_string(static_cast<int>(e.x)));
      return true;
    });
    // Gives "expect text Test card" something to find.
    auto text = view().insert(TextObject::create("Test card", "Distro", 24));
    text->setPosition(480, 600);
  }
};

// What one script run leaves behind. The code starts at -1 and keeps that value when the script
// does not parse, which tells a script that never ran from one that ran and failed.
struct PlayResult {
  std::vector<std::string> touches;
  std::ostringstream trace;
  int code = -1;
  std::string failure;
};

// Parses the script and runs it on the test card. The check on the parse is an EXPECT with an
// early return, because gtest's ASSERT macros only work in functions that return void.
PlayResult play(const std::string& script) {
  PlayResult r;
  glorp::GameHooks hooks;
  hooks.begin = [&r](Engine& e, const std::string& scene) {
    e.scenes().registerScene("testcard", [&r, &e] { return std::make_unique<TestCard>(&r.touches, &e.input()); });
    // A script without a scene name, or without any start line, arrives here with an empty name
    // and gets the test card. That is why some scripts below can begin with a plain "wait".
    e.scenes().gotoScene(scene.empty() ? "testcard" : scene);
  };
  std::string err;
  auto lines = glorp::parseScript(script, err);
  EXPECT_TRUE(lines) << err;
  if (!lines) return r;
  glorp::ScriptPlayer player(hooks, r.trace);
  r.code = player.run(*lines);
  return r;
}

// A decoded picture whose pixels can be read one by one. It owns its surface and frees it at the
// end, so it must not be copied: both copies would free the same surface. After a failed load s is
// null, and a test has to check that before it calls at().
struct Picture {
  SDL_Surface* s = nullptr;
  explicit Picture(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded) {
      // RGBA32 is SDL's name for the layout with the bytes in the order red, green, blue, alpha on
      // any machine, which is what at() relies on. The conversion makes a new surface, so the
      // loaded one is freed right after it.
      s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  // SDL accepts a null surface here, so a failed load needs no special case.
  ~Picture() { SDL_FreeSurface(s); }
  SDL_Color at(int x, int y) const {
    // Rows are stepped by pitch, not by width times 4, since SDL may pad a row. The caller keeps x
    // and y inside the picture; nothing is checked here.
    auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

// The name is fixed, so a later snapshot under the same name writes over the earlier one.
std::string tempPng(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

}  // namespace

TEST(ScriptPlayer, SnapshotIsTheWindowSizeWithTheContentLetterboxed) {
  struct Case {
    int w, h;
    // The content is 960 wide and 640 high. At 1136 x 640 the height fits at scale 1 and 1136 -
    // 960 = 176 pixels are left over, 88 on each side.
    int barX;  // letterbox bar width in pixels
  } cases[] = {{960, 640, 0}, {1136, 640, 88}};
  for (auto c : cases) {
    std::string png = tempPng("glorp-script-snap.png");
    std::string script = "screen " + std::to_string(c.w) + " " + std::to_string(c.h) + "\nwait 100\nsnapshot " + png +
                         "\nexpect scene testcard\n";
    PlayResult r = play(script);
    ASSERT_EQ(r.code, 0) << r.trace.str();
    Picture pic(png);
    ASSERT_TRUE(pic.s);
    EXPECT_EQ(pic.s->w, c.w);
    EXPECT_EQ(pic.s->h, c.h);
    // Samples the middle of the left bar, x = 44 in the wide case. Without a bar that column would
    // be content, so the check is skipped.
    if (c.barX > 0) {
      EXPECT_EQ(pic.at(c.barX / 2, 320).r, 0) << "the bar is black";
    }
    // Content x = 20 is left of the red box, which starts at 100, so this pixel shows the bare
    // page. A full green value tells white from red, and a full red value tells it from the black
    // bar.
    SDL_Color inside = pic.at(c.barX + 20, 320);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 255);
    // The centre of the box, shifted by the bar: pixel x is 120 in the first case and 88 + 120 =
    // 208 in the second.
    SDL_Color red = pic.at(c.barX + 120, 120);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
  }
}

TEST(ScriptPlayer, TapsAndDragsReachTheSceneAndTheTraceShowsSceneChanges) {
  // The drag runs from x = 105 to 138 and stays inside the box, which spans 100 to 140, so its
  // start and its end are both logged by the box's own listener.
  PlayResult r = play("start testcard\ntap 120 120\ndrag 105 120 138 120 200\nexpect text Test card\n");
  ASSERT_EQ(r.code, 0) << r.trace.str();
  // began=0 moved=1 ended=2
  ASSERT_GE(r.touches.size(), 5u);
  // The tap gives the first two entries and the drag the rest. How many moves the drag makes is
  // left open: five entries mean at least one, and the last entry is looked up from the back.
  EXPECT_EQ(r.touches[0], "0@120");
  EXPECT_EQ(r.touches[1], "2@120");
  EXPECT_EQ(r.touches[2], "0@105");
  EXPECT_EQ(r.touches.back(), "2@138");
  // rfind with position 0 can only match at the very start, so this asks that the trace begins
  // with the scene change at time 0.
  EXPECT_EQ(r.trace.str().rfind("t=0 goto testcard none\n", 0), 0u) << r.trace.str();
  EXPECT_NE(r.trace.str().find("scene testcard"), std::string::npos);
}

TEST(ScriptPlayer, TypedTextAndPressedKeysReachTheKeyboardFocusInOrder) {
  // Key names are written in mixed case on purpose: "Tab" and "RETURN" both arrive in lower case.
  // Typed text keeps its spaces and its letters beyond ASCII.
  PlayResult r = play("start testcard\ntype ann@example.test\npress Tab\ntype pässwörd 1\npress backspace\n"
                      "press RETURN\npress Escape\n");
  ASSERT_EQ(r.code, 0) << r.trace.str();
  EXPECT_EQ(r.touches, (std::vector<std::string>{"text ann@example.test", "key tab", "text pässwörd 1", "key backspace",
                                                 "key return", "key escape"}));
  // Failures are printed to standard output, so it is captured around the run. Each capture has to
  // be closed by GetCapturedStdout before another one starts.
  testing::internal::CaptureStdout();
  PlayResult b = play("start testcard\npress F13\ntype never\n");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(b.code, 0);
  EXPECT_NE(out.find("FAIL line 2: press: no key \"F13\""), std::string::npos) << out;
  // The unknown key passes the parser and fails only when its line is played. The run stops there,
  // so the "type never" after it sends nothing.
  EXPECT_TRUE(b.touches.empty());
}

TEST(ScriptPlayer, AFailedExpectationNamesItsLine) {
  testing::internal::CaptureStdout();
  PlayResult r = play("start\nwait 50\nexpect scene mainmenu\n");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(out.find("FAIL line 3: expected scene mainmenu"), std::string::npos) << out;
}

TEST(ScriptPlayer, BadScriptsAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"wait\n", "line 1"},
      {"# fine\nhop 1 2\n", "line 2: unknown command"},
      {"tap 10 x\n", "not a number"},
      {"drag 1 2 3 4\n", "takes 5"},
      {"press\n", "line 1"},
      {"type\n", "line 1"},
  };
  for (auto c : cases) {
    std::string err;
    EXPECT_FALSE(glorp::parseScript(c.text, err)) << c.text;
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
  }
}

TEST(ScriptPlayer, TheProgramExitsTwoOnAnUnreadableScript) {
  // Starts the built program itself, because the exit status is decided outside the player class
  // used by the tests above.
  std::string cmd = std::string(GLORP_BINARY_DIR) + "/glorp-script /nonexistent/script >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  // std::system gives a wait status, not an exit code. WEXITSTATUS means something only once
  // WIFEXITED has confirmed a normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST(ScriptPlayer, ASecondGameOnTheSameDocumentsPrintsOneLineAndExitsThree) {
  auto docs = std::filesystem::temp_directory_path() / "glorp-script-lock-test";
  // Clears what an interrupted run may have left. An old settings.db would otherwise fail the
  // check further down.
  std::filesystem::remove_all(docs);
  // This process plays the part of the other game and holds the lock while the program runs as a
  // child. The folder was just removed and nothing else here creates it, so the lock is taken
  // before the script file is written into it.
  auto other = platform::DocumentsLock::acquire(docs);
  ASSERT_TRUE(other.has_value());
  auto script = docs / "play.script";
  { std::ofstream(script) << "documents " << docs.string() << "\nstart\nwait 1000\nexpect scene title\n"; }
  auto out = docs / "out.txt";
  std::string cmd = std::string(GLORP_BINARY_DIR) + "/glorp-script " + script.string() + " >" + out.string() + " 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  std::ifstream in(out);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("STOPPED: another game is running on the documents folder " + docs.string()), std::string::npos)
      << all;
  // No settings file means the program stopped before it opened any storage in the folder.
  EXPECT_FALSE(std::filesystem::exists(docs / "settings.db")) << "the other game's progress is not touched";

  // Gives the lock back. The very same command then has to succeed, which shows that the held lock
  // was the only thing in its way.
  other.reset();
  status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the same script runs once the folder is free";
  std::filesystem::remove_all(docs);
}

TEST(ScriptPlayer, AStrictRunFailsOnAMissingPicture) {
  struct MissingPicture : Scene {
    void willEnter() override { view().insert(ImageObject::create("menus/no_such_picture.png", 10, 10)); }
  };
  // The missing picture is named in the trace either way. Only the "strict" line turns it into
  // exit code 1.
  for (bool strict : {false, true}) {
    glorp::GameHooks hooks;
    hooks.begin = [](Engine& e, const std::string&) {
      e.scenes().registerScene("missing", [] { return std::make_unique<MissingPicture>(); });
      e.scenes().gotoScene("missing");
    };
    std::string err;
    std::string png = tempPng("glorp-strict.png");
    auto lines = glorp::parseScript(std::string(strict ? "strict\n" : "") + "wait 100\nsnapshot " + png + "\n", err);
    ASSERT_TRUE(lines) << err;
    std::ostringstream trace;
    testing::internal::CaptureStdout();
    // The player is a temporary and is destroyed at the end of this statement, so the captured
    // text also holds anything printed while it shuts down.
    int code = glorp::ScriptPlayer(hooks, trace).run(*lines);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, strict ? 1 : 0) << out;
    EXPECT_NE(trace.str().find("missing menus/no_such_picture.png"), std::string::npos) << trace.str();
  }
}

TEST(ScriptPlayer, PlatformAndModelTakeTheRestOfTheLine) {
  struct Case {
    const char* script;
    // Null when the script has no platform line; the name is then whatever the default is and is
    // not compared. The second case shows that spaces around the value are dropped and those
    // inside it are kept.
    const char* name;
    const char* model;
  };
  const Case cases[] = {
      {"platform iPhone OS\nmodel iPad Simulator\n", "iPhone OS", "iPad Simulator"},
      {"platform Android\nmodel  Nexus   7 \n", "Android", "Nexus   7"},
      {"model iPad\n", nullptr, "iPad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    PlatformInfo seen;
    glorp::GameHooks hooks;
    // Takes a copy at the moment the game begins, so the test also shows that both lines have
    // taken effect by then. No scene is opened, and the run still ends with 0.
    hooks.begin = [&seen](Engine& e, const std::string&) { seen = e.system().info(); };
    std::string err;
    auto lines = glorp::parseScript(std::string(c.script) + "wait 100\n", err);
    ASSERT_TRUE(lines) << err;
    std::ostringstream trace;
    EXPECT_EQ(glorp::ScriptPlayer(hooks, trace).run(*lines), 0) << trace.str();
    if (c.name) {
      EXPECT_EQ(seen.name, c.name);
    }
    EXPECT_EQ(seen.model, c.model);
  }
}

TEST(ScriptPlayer, AStrictRunFailsOnAFixedSizePictureDrawnAtAnotherSize) {
  struct Case {
    const char* picture;
    double width, height;
    // Whether a strict run must fail on this picture at this size. A single point is enough:
    // coin.png passes at 39 x 39 and fails at 40 x 39.
    bool fails;
  };
  const Case cases[] = {
      {"menus/coin.png", 39, 39, false},        // its own size
      {"menus/coin.png", 40, 39, true},         // a point wider
      {"buttons/star_gold_small.png", 24, 23, true},
      {"buttons/spacer.png", 300, 200, false},  // invisible areas stretch
      {"resizeables/crate.png", 64, 200, false},  // level pieces scale by design
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " " + std::to_string(c.width) + " x " + std::to_string(c.height));
    struct Drawn : Scene {
      // Held by value, so the scene does not depend on the loop variable.
      Case c;
      explicit Drawn(Case k) : c(k) {}
      void willEnter() override { view().insert(ImageObject::create(c.picture, c.width, c.height))->setPosition(480, 320); }
    };
    glorp::GameHooks hooks;
    hooks.begin = [&c](Engine& e, const std::string&) {
      e.scenes().registerScene("drawn", [&c] { return std::make_unique<Drawn>(c); });
      e.scenes().gotoScene("drawn");
    };
    std::string err;
    auto lines = glorp::parseScript("strict\nwait 100\nsnapshot " + tempPng("glorp-size.png") + "\n", err);
    ASSERT_TRUE(lines) << err;
    std::ostringstream trace;
    testing::internal::CaptureStdout();
    int code = glorp::ScriptPlayer(hooks, trace).run(*lines);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, c.fails ? 1 : 0) << out << trace.str();
    // Compares two truth values, so it works both ways: the size line must be in the trace when
    // the case fails and must be absent when it passes.
    EXPECT_EQ(trace.str().find("size " + std::string(c.picture) + " drawn") != std::string::npos, c.fails) << trace.str();
  }
}

// "wait-since SCENE MS" plays the same frames after a scene came in however
// it was reached: straight away, or asked for by another scene with a fade.
TEST(ScriptPlayer, WaitSinceCountsFromTheFrameTheSceneCameIn) {
  // Covers the whole content area, so the tap at (10, 10) lands on it, and notes the time of its
  // entry and of each touch that begins.
  struct Stopwatch : Scene {
    Runtime* rt;
    std::vector<TimeMs>* marks;  // when it came in, then every tap
    Stopwatch(Runtime* r, std::vector<TimeMs>* m) : rt(r), marks(m) {}
    void willEnter() override {
      auto page = view().insert(RectShape::create(960, 640));
      page->setPosition(480, 320);
      page->addTouchListener([this](const TouchEvent& e) {
        // A tap also ends, so without this test it would leave two marks and the count of two
        // below would not hold.
        if (e.phase == TouchPhase::Began) marks->push_back(rt->now());
        return true;
      });
    }
    void enter() override { marks->push_back(rt->now()); }
  };
  // "lobby" asks for the stopwatch 250 ms after it opens.
  struct Lobby : Scene {
    Engine* engine;
    explicit Lobby(Engine* e) : engine(e) {}
    void willEnter() override {
      engine->runtime().addTimer(250, [this] { engine->scenes().gotoScene("stopwatch", "crossFade"); }, 1, owner());
    }
  };
  // The first three scripts reach the stopwatch by different routes and must tap at the same age
  // of the scene. In the fourth, more than 1000 ms have passed since it came in, so the moment is
  // gone; in the last, the lobby has only just opened and there is nothing to count from.
  struct Case {
    const char* script;
    int code;
    const char* failure;  // in the output, when the script fails
  } cases[] = {
      {"start stopwatch\nwait 1000\ntap 10 10\n", 0, ""},
      {"start stopwatch\nwait-since stopwatch 1000\ntap 10 10\n", 0, ""},
      {"start lobby\nwait 900\nwait-since stopwatch 1000\ntap 10 10\n", 0, ""},
      {"start lobby\nwait 2000\nwait-since stopwatch 1000\n", 1, "FAIL line 3: wait-since: the scene stopwatch came in"},
      {"start lobby\nwait-since stopwatch 1000\n", 1, "FAIL line 2: wait-since: the scene stopwatch has not come in"},
  };
  for (const Case& c : cases) {
    std::vector<TimeMs> marks;
    glorp::GameHooks hooks;
    hooks.begin = [&marks](Engine& e, const std::string& scene) {
      e.scenes().registerScene("stopwatch", [&marks, &e] { return std::make_unique<Stopwatch>(&e.runtime(), &marks); });
      e.scenes().registerScene("lobby", [&e] { return std::make_unique<Lobby>(&e); });
      e.scenes().gotoScene(scene);
    };
    std::string err;
    auto lines = glorp::parseScript(c.script, err);
    ASSERT_TRUE(lines) << err;
    std::ostringstream trace;
    testing::internal::CaptureStdout();
    int code;
    {
      glorp::ScriptPlayer player(hooks, trace);
      code = player.run(*lines);
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, c.code) << c.script << out;
    // An empty failure text is found in any output, so this line asks nothing of the scripts that
    // pass.
    EXPECT_NE(out.find(c.failure), std::string::npos) << c.script << out;
    // Scripts that fail stop before a tap, so they have no second mark to compare.
    if (c.code == 0) {
      ASSERT_EQ(marks.size(), 2u) << c.script << trace.str();
      // The tap is queued at 1000 ms and lands in the next frame.
      EXPECT_EQ(marks[1] - marks[0], 1033) << c.script << trace.str();
    }
  }
}
