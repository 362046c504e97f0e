/*
 * Drives an Input over a small Stage and checks who receives each touch and key by comparing
 * recorded strings. The fixture's listeners all append to one log, so the order of its entries is
 * the order of delivery, and tests clear it between steps. Events are queued first and handed out
 * by deliver(). The touch helper does both at once, while the keyboard test delivers separately to
 * show that nothing arrives earlier.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

const char* phaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
  }
  return "";
}

struct Fixture {
  // Declared before input, which is built from it and must not outlive it.
  Stage stage;
  Input input{stage};
  std::vector<std::string> log;
  // Adds a 100 by 100 box on top of those already there. Its listener logs "name:phase" and
  // returns handles, which decides whether the touch goes on to what lies behind. The listener
  // keeps a pointer to the fixture, so the fixture must not move or go away while the box can
  // still be touched.
  std::shared_ptr<RectShape> box(const std::string& name, double x, double y, bool handles = true) {
    auto r = RectShape::create(100, 100);
    r->name = name;
    r->setPosition(x, y);
    r->addTouchListener([this, name, handles](const TouchEvent& e) {
      log.push_back(name + ":" + phaseName(e.phase));
      return handles;
    });
    stage.root().insert(r);
    return r;
  }
  void touch(TouchPhase p, double x, double y, int id = 1) {
    input.queueTouch(p, id, x, y);
    input.deliver(0);
  }
};

}  // namespace

TEST(Input, FrontObjectsFirstAndAHandledTouchStops) {
  Fixture f;
  f.box("back", 100, 100);
  f.box("front", 120, 120, false);  // does not handle: the touch goes on
  f.input.addRuntimeListener([&](const TouchEvent&) {
    f.log.push_back("runtime");
    return true;
  });
  // The boxes are centred on their positions, so they span 50 to 150 and 70 to 170 on both axes,
  // and 110 lies in both. The front one passes the touch on, the back one handles it, and the
  // runtime listener therefore stays silent.
  f.touch(TouchPhase::Began, 110, 110);
  EXPECT_EQ(f.log, (std::vector<std::string>{"front:began", "back:began"}));
  f.log.clear();
  // The touch began on a box but no focus was set, so its end is hit tested afresh.
  f.touch(TouchPhase::Ended, 500, 500);  // over nothing: the runtime listener
  EXPECT_EQ(f.log, (std::vector<std::string>{"runtime"}));
}

TEST(Input, HiddenAndTransparentObjectsTakeNoTouch) {
  Fixture f;
  f.box("under", 100, 100);
  auto hidden = f.box("hidden", 100, 100);
  // Both boxes lie above "under" and would handle the touch, so either one taking it would keep
  // "under" out of the log.
  hidden->setVisible(false);
  auto clear = f.box("clear", 100, 100);
  clear->setAlpha(0);
  f.touch(TouchPhase::Began, 100, 100);
  EXPECT_EQ(f.log, (std::vector<std::string>{"under:began"}));
}

TEST(Input, AFingerThatSlidesOffAndBackFollowsItsFocus) {
  Fixture f;
  auto button = f.box("button", 100, 100);
  f.box("other", 400, 100);
  // Without focus, a move over another object goes there.
  f.touch(TouchPhase::Began, 100, 100);
  f.touch(TouchPhase::Moved, 400, 100);
  f.touch(TouchPhase::Ended, 400, 100);
  EXPECT_EQ(f.log, (std::vector<std::string>{"button:began", "other:moved", "other:ended"}));
  f.log.clear();
  // With focus, every event of that finger goes to the button, on or off it.
  f.touch(TouchPhase::Began, 100, 100, 2);
  // Focus is held per finger: the id must match the one the touch began with. Finger 1 has already
  // ended, so finger 2 is not ignored as a second touch.
  f.input.setFocus(button.get(), 2);
  f.touch(TouchPhase::Moved, 400, 100, 2);
  f.touch(TouchPhase::Moved, 100, 100, 2);
  f.touch(TouchPhase::Ended, 100, 100, 2);
  EXPECT_EQ(f.log, (std::vector<std::string>{"button:began", "button:moved", "button:moved", "button:ended"}));
  EXPECT_EQ(f.input.focus(2), nullptr) << "focus ends with the touch";
}

TEST(Input, FocusMovingAwayCancelsAndARemovedFocusIsDropped) {
  Fixture f;
  auto a = f.box("a", 100, 100);
  auto b = f.box("b", 400, 100);
  f.touch(TouchPhase::Began, 100, 100);
  f.input.setFocus(a.get(), 1);
  // The cancel reaches the old holder inside setFocus itself, with no deliver() in between. The
  // new holder is told nothing.
  f.input.setFocus(b.get(), 1);
  EXPECT_EQ(f.log, (std::vector<std::string>{"a:began", "a:cancelled"}));
  f.log.clear();
  Ref<DisplayObject> bRef = b;
  b->removeSelf();
  // The shared pointer b still keeps the object alive here, so the Ref goes empty on removal from
  // the stage, not on destruction.
  EXPECT_FALSE(bRef);
  EXPECT_EQ(f.input.focus(1), nullptr);
  f.touch(TouchPhase::Moved, 100, 100);  // back to hit testing
  EXPECT_EQ(f.log, (std::vector<std::string>{"a:moved"}));
}

TEST(Input, WithMultitouchOffASecondFingerIsIgnored) {
  Fixture f;
  f.box("a", 100, 100);
  f.touch(TouchPhase::Began, 100, 100, 1);
  f.touch(TouchPhase::Began, 100, 100, 2);
  f.touch(TouchPhase::Ended, 100, 100, 2);
  EXPECT_EQ(f.log, (std::vector<std::string>{"a:began"}));
  f.input.setMultitouch(true);
  f.touch(TouchPhase::Began, 100, 100, 3);
  EXPECT_EQ(f.log.back(), "a:began");
  // Finger 1 is still down and finger 2 was never counted, so finger 3 makes two.
  EXPECT_EQ(f.input.activeTouches(), 2);
}

namespace {

std::string describe(const KeyEvent& k) {
  switch (k.kind) {
    case KeyEvent::Kind::Key: return "key " + k.key;
    case KeyEvent::Kind::Text: return "text " + k.text;
    case KeyEvent::Kind::Editing: return "editing " + k.text + "@" + std::to_string(k.cursor);
  }
  return "";
}

// Queued keys have no receiver yet: deliver() looks up the focus for each event in turn, so a
// handler that moves the focus redirects the events still waiting.
TEST(KeyboardInput, EventsWaitForTheFrameAndGoToTheFocusOfTheirTurn) {
  Stage stage;
  Input input(stage);
  std::vector<std::string> first, second;
  input.queueKey({.kind = KeyEvent::Kind::Text, .text = "lost"});
  input.deliver(0);  // no focus: dropped, not kept for a later one
  const int a = input.setKeyboardFocus([&](const KeyEvent& k) { first.push_back(describe(k)); });
  input.deliver(0);
  EXPECT_TRUE(first.empty());

  input.queueKey({.kind = KeyEvent::Kind::Editing, .text = "ka", .cursor = 2});
  input.queueKey({.kind = KeyEvent::Kind::Text, .text = "\xe3\x81\x8b"});
  input.queueKey({.kind = KeyEvent::Kind::Key, .key = "f13"});  // no such key: never queued
  input.queueKey({.kind = KeyEvent::Kind::Key, .key = "tab"});
  input.queueKey({.kind = KeyEvent::Kind::Key, .key = "return"});
  EXPECT_TRUE(first.empty()) << "nothing before the frame starts";
  int b = 0;
  // The tab moves the focus: the return after it goes to the new one.
  input.setKeyboardFocus([&](const KeyEvent& k) {
    first.push_back(describe(k));
    if (k.key == "tab") b = input.setKeyboardFocus([&](const KeyEvent& k2) { second.push_back(describe(k2)); });
  });
  input.deliver(0);
  EXPECT_EQ(first, (std::vector<std::string>{"editing ka@2", "text \xe3\x81\x8b", "key tab"}));
  EXPECT_EQ(second, std::vector<std::string>{"key return"});

  // A stale token leaves the focus; the holder's own token drops it.
  input.clearKeyboardFocus(a);
  EXPECT_TRUE(input.hasKeyboardFocus());
  input.clearKeyboardFocus(b);
  EXPECT_FALSE(input.hasKeyboardFocus());
  input.queueKey({.kind = KeyEvent::Kind::Key, .key = "escape"});
  input.deliver(0);
  EXPECT_EQ(second, std::vector<std::string>{"key return"});
}

}  // namespace
