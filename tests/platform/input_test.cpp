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
  Stage stage;
  Input input{stage};
  std::vector<std::string> log;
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
  f.touch(TouchPhase::Began, 110, 110);
  EXPECT_EQ(f.log, (std::vector<std::string>{"front:began", "back:began"}));
  f.log.clear();
  f.touch(TouchPhase::Ended, 500, 500);  // over nothing: the runtime listener
  EXPECT_EQ(f.log, (std::vector<std::string>{"runtime"}));
}

TEST(Input, HiddenAndTransparentObjectsTakeNoTouch) {
  Fixture f;
  f.box("under", 100, 100);
  auto hidden = f.box("hidden", 100, 100);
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
  f.input.setFocus(b.get(), 1);
  EXPECT_EQ(f.log, (std::vector<std::string>{"a:began", "a:cancelled"}));
  f.log.clear();
  Ref<DisplayObject> bRef = b;
  b->removeSelf();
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
  EXPECT_EQ(f.input.activeTouches(), 2);
}
