/*
 * Checks the order of scene events, how long scenes stay loaded and what removing them cleans up,
 * using small scenes that log their events as "name.event". gotoScene only files a request; the
 * fixture has the requests processed before each frame, so tests ask for a scene and then run a
 * frame before looking. Logs are cleared after the set-up steps, so that the comparison covers
 * just the change being tested.
 */
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

struct LoggingScene : Scene {
  std::vector<std::string>* log;
  explicit LoggingScene(std::vector<std::string>* l) : log(l) {}
  void willEnter() override { log->push_back(sceneName() + ".willEnter"); }
  void enter() override { log->push_back(sceneName() + ".enter"); }
  void exit() override { log->push_back(sceneName() + ".exit"); }
  void didExit() override { log->push_back(sceneName() + ".didExit"); }
  void destroy() override { log->push_back(sceneName() + ".destroy"); }
};

// The callbacks set up here capture this, so a Fixture must stay where it was built and not be
// copied or moved.
struct Fixture {
  Runtime rt;
  std::shared_ptr<Group> root = Group::create();
  // Has to come after rt and root: members are initialised in order of declaration, and this one
  // is built from both.
  SceneManager scenes{rt, *root};
  std::vector<std::string> log;
  int created = 0;
  Fixture() {
    rt.beforeFrame = [this] { scenes.processRequests(); };
    for (const char* n : {"a", "b"})
      scenes.registerScene(n, [this] {
        // Counts scenes built, not visits, which tells a kept scene from a new one.
        ++created;
        return std::make_unique<LoggingScene>(&log);
      });
  }
};

}  // namespace

TEST(Scenes, ACrossFadeRunsTheFiveEventsInOrder) {
  Fixture f;
  f.scenes.gotoScene("a");
  f.rt.runFrame();
  f.log.clear();
  f.scenes.gotoScene("b", "crossFade", 400);
  EXPECT_TRUE(f.log.empty()) << "the change waits for the frame boundary";
  f.rt.runFrame();
  EXPECT_EQ(f.log, (std::vector<std::string>{"b.willEnter", "a.exit"}));
  EXPECT_TRUE(f.scenes.inTransition());
  // Longer than the 400 ms fade, so the second half of the events has run. No a.destroy follows,
  // because leaving a scene doesn't unload it.
  f.rt.advanceWithFrames(450);
  EXPECT_EQ(f.log, (std::vector<std::string>{"b.willEnter", "a.exit", "b.enter", "a.didExit"}));
  EXPECT_EQ(f.scenes.currentName(), "b");
}

TEST(Scenes, ExitedScenesStayUntilRemovedAndComeBackNew) {
  Fixture f;
  f.scenes.gotoScene("a");
  f.rt.runFrame();
  Ref<DisplayObject> aView = f.scenes.current()->viewShared();
  f.scenes.gotoScene("b");
  f.rt.runFrame();
  EXPECT_NE(f.scenes.find("a"), nullptr);
  EXPECT_EQ(f.created, 2);
  f.log.clear();
  f.scenes.removeAll();
  // b is current, so removeAll spares it.
  EXPECT_EQ(f.log, (std::vector<std::string>{"a.destroy"}));
  // The reference tests false once its object is removed, though nothing reset the variable.
  EXPECT_FALSE(aView);
  EXPECT_EQ(f.scenes.find("a"), nullptr);
  EXPECT_NE(f.scenes.find("b"), nullptr);
  f.scenes.gotoScene("a");
  f.rt.runFrame();
  // a and b made two; the third shows that a was built again.
  EXPECT_EQ(f.created, 3);
}

TEST(Scenes, AnUnknownSceneIsReportedAndChangesNothing) {
  Fixture f;
  std::vector<std::string> requests;
  // Called for unknown names too, so a request can be seen even when no change follows.
  f.scenes.onRequest = [&](const std::string& n, const std::string& e) { requests.push_back(n + "/" + e); };
  f.scenes.gotoScene("a");
  f.rt.runFrame();
  f.scenes.gotoScene("nowhere", "crossFade");
  f.rt.runFrame();
  EXPECT_EQ(f.scenes.currentName(), "a");
  EXPECT_EQ(requests, (std::vector<std::string>{"a/", "nowhere/crossFade"}));
}

TEST(Scenes, RemovingASceneCancelsItsTimers) {
  Fixture f;
  f.scenes.gotoScene("a");
  f.rt.runFrame();
  bool fired = false;
  // Tied to the scene by its owner id. The scene is removed about one frame later, long before the
  // 1000 ms are up, so the timer would fire in the final run if it weren't cancelled.
  f.rt.addTimer(1000, [&] { fired = true; }, 1, f.scenes.current()->owner());
  f.scenes.gotoScene("b");
  f.rt.runFrame();
  f.scenes.removeScene("a");
  f.rt.advanceWithFrames(2000);
  EXPECT_FALSE(fired);
}

TEST(Scenes, EnterMayRemoveTheSceneBeingLeft) {
  struct Remover : Scene {
    SceneManager* mgr;
    explicit Remover(SceneManager* m) : mgr(m) {}
    // Runs while the change is still under way, with the old scene's didExit yet to come in the
    // usual order.
    void enter() override { mgr->removeAll(); }
  };
  // Both paths are tried: a change done within one frame, and one where enter waits for the fade
  // to end.
  for (const char* effect : {"", "crossFade"}) {
    Fixture f;
    f.scenes.registerScene("remover", [&f] { return std::make_unique<Remover>(&f.scenes); });
    f.scenes.gotoScene("a");
    f.rt.runFrame();
    f.scenes.gotoScene("remover", effect, 100);
    f.rt.advanceWithFrames(300);
    EXPECT_EQ(f.scenes.currentName(), "remover");
    EXPECT_EQ(f.scenes.find("a"), nullptr) << effect;
  }
}

TEST(Scenes, CloseAllEndsTheCurrentSceneToo) {
  Fixture f;
  f.scenes.gotoScene("a");
  f.rt.runFrame();
  f.scenes.gotoScene("b", "crossFade", 300);
  f.rt.runFrame();  // mid-fade
  // b.willEnter and a.exit are already logged by now; clearing them leaves what closeAll itself
  // causes.
  f.log.clear();
  f.scenes.closeAll();
  EXPECT_EQ(f.scenes.current(), nullptr);
  EXPECT_TRUE(f.scenes.loadedScenes().empty());
  // a's fade finishes (enter b, did-exit a), then b exits and both go.
  EXPECT_EQ(f.log, (std::vector<std::string>{"b.enter", "a.didExit", "b.exit", "b.didExit", "a.destroy", "b.destroy"}));
}
