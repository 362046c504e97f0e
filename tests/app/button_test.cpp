// The button widget on the engine's touch focus: touch sequences, images,
// label rules, and held touches that end while the button changes.

#include <gtest/gtest.h>

#include "app/ui/Button.h"
#include "game_fixture.h"
#include "platform/engine/Engine.h"

using glorp::ui::Button;
using glorp::ui::ButtonDef;
using glorp::ui::ButtonEvent;
using platform::TouchPhase;

namespace {

// Drives buttons on a headless engine with made-up touches and checks what they report, show and
// draw. A fixture owns the engine and collects the button events; its helpers make a button with
// known bounds, send touches in content coordinates and run a frame after each, so the outcome can
// be read at once. The tests then look at the event list, the default and over images, the label
// parts and the input's focus for a touch id.
struct Step {
  TouchPhase phase;
  double x, y;
};

// The default handler captures this fixture and writes into its event list, so a fixture must stay
// in place and outlive the touches sent to its buttons.
class ButtonFixture {
 public:
  // The default window suits the plain tests; a window twice as large in both directions switches
  // the labels to high resolution.
  explicit ButtonFixture(int windowW = 960, int windowH = 640) {
    platform::EngineOptions o;
    o.headless = true;
    o.windowWidth = windowW;
    o.windowHeight = windowH;
    o.resourceRoot = glorp::test::assetRoot();
    engine = std::make_unique<platform::Engine>(o);
  }
  // A 100 x 50 button centred at (200, 200): bounds 150..250 x 175..225.
  std::shared_ptr<Button> make(ButtonDef def = {}) {
    // Fills in only what the test left open, so a case names just the fields it is about. A test
    // that needs the picture's own size has to call Button::create itself.
    if (def.defaultSrc.empty()) def.defaultSrc = "buttons/spacer.png";
    if (!def.defaultX) def.defaultX = 100;
    if (!def.defaultY) def.defaultY = 50;
    if (!def.x) def.x = 200;
    if (!def.y) def.y = 200;
    if (!def.id) def.id = "TestButton";
    // Recording is added only when the test brought no handler at all. Added beside raw onPress or
    // onRelease handlers it would silence them, because onEvent takes precedence.
    if (!def.onEvent && !def.onPress && !def.onRelease) def.onEvent = [this](const ButtonEvent& e) { events.push_back(e); };
    auto b = Button::create(*engine, std::move(def));
    engine->stage().root().insert(b);
    return b;
  }
  // The frame run after each touch lets work that waits for a frame finish before the test looks
  // at the result.
  void touch(TouchPhase p, double x, double y, int id = 1) {
    engine->touchAtContent(p, id, x, y);
    engine->runtime().runFrame();
  }
  // All steps go out under one touch id, so this suits a single finger; a second sequence in the
  // same test passes another id.
  void play(const std::vector<Step>& steps, int id = 1) {
    for (auto& s : steps) touch(s.phase, s.x, s.y, id);
  }
  // Turns each event into "phase:id", with "-" for a missing id, so that a whole sequence can be
  // compared in one check and reads well when it fails.
  std::vector<std::string> phases() const {
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.phase + ":" + e.id.value_or("-"));
    return out;
  }
  std::unique_ptr<platform::Engine> engine;
  std::vector<ButtonEvent> events;
};

struct TouchCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> events;
};

// The bounds 150..250 x 175..225 decide each case. The corner (250, 225) still counts as inside,
// while x = 250.5 is outside. A release needs a press that began on the button and a lift inside
// it; a cancelled touch gives none, even at the centre.
TEST(Button, TouchSequences) {
  using P = TouchPhase;
  const std::vector<TouchCase> cases = {
      {"tap", {{P::Began, 200, 200}, {P::Ended, 200, 200}}, {"press:TestButton", "release:TestButton"}},
      {"slide off and lift", {{P::Began, 200, 200}, {P::Moved, 400, 200}, {P::Ended, 400, 200}}, {"press:TestButton"}},
      {"slide off and back on",
       {{P::Began, 200, 200}, {P::Moved, 400, 200}, {P::Moved, 210, 210}, {P::Ended, 210, 210}},
       {"press:TestButton", "release:TestButton"}},
      {"cancelled", {{P::Began, 200, 200}, {P::Cancelled, 200, 200}}, {"press:TestButton"}},
      {"lifted on the very edge", {{P::Began, 200, 200}, {P::Ended, 250, 225}}, {"press:TestButton", "release:TestButton"}},
      {"lifted just outside", {{P::Began, 200, 200}, {P::Ended, 250.5, 200}}, {"press:TestButton"}},
      {"a touch that began elsewhere", {{P::Began, 400, 400}, {P::Moved, 200, 200}, {P::Ended, 200, 200}}, {}},
      {"two taps", {{P::Began, 200, 200}, {P::Ended, 200, 200}, {P::Began, 160, 180}, {P::Ended, 160, 180}},
       {"press:TestButton", "release:TestButton", "press:TestButton", "release:TestButton"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonFixture f;
    auto b = f.make();
    int id = 0;
    for (auto& s : c.steps) {
      // A Began opens a new touch id and the steps after it keep that id, so "two taps" runs as
      // touches 1 and 2.
      if (s.phase == P::Began) ++id;
      f.touch(s.phase, s.x, s.y, id);
    }
    EXPECT_EQ(f.phases(), c.events);
    EXPECT_FALSE(b->isFocus());
    EXPECT_TRUE(b->defaultImg()->isVisible());
    EXPECT_FALSE(b->overImg()->isVisible());
    // Here id is the last touch of the case. Its focus must be given up however the touch ended,
    // or the button would go on holding a finger that is gone.
    EXPECT_EQ(f.engine->input().focus(id), nullptr);
  }
}

// The focus stays with the button while the finger is held, but the over image shows only while
// the finger is inside: (500, 500) brings the default image back and (220, 200) the over image
// again.
TEST(Button, PressedLookFollowsTheFinger) {
  ButtonFixture f;
  auto b = f.make();
  f.touch(TouchPhase::Began, 200, 200);
  EXPECT_TRUE(b->isFocus());
  EXPECT_FALSE(b->defaultImg()->isVisible());
  EXPECT_TRUE(b->overImg()->isVisible());
  EXPECT_EQ(f.engine->input().focus(1), b.get());
  f.touch(TouchPhase::Moved, 500, 500);
  EXPECT_TRUE(b->defaultImg()->isVisible());
  EXPECT_FALSE(b->overImg()->isVisible());
  f.touch(TouchPhase::Moved, 220, 200);
  EXPECT_TRUE(b->overImg()->isVisible());
}

// The point is measured from the button's top-left corner at (150, 175), not from its centre: 160
// - 150 and 185 - 175 give (10, 10), and the lift at (240, 220) gives (90, 45).
TEST(Button, EventCarriesIdTargetAndThePointFromTheTopLeft) {
  ButtonFixture f;
  auto b = f.make();
  f.touch(TouchPhase::Began, 160, 185);
  f.touch(TouchPhase::Ended, 240, 220);
  ASSERT_EQ(f.events.size(), 2u);
  EXPECT_EQ(f.events[0].target, b.get());
  EXPECT_TRUE(f.events[0].isActive);
  EXPECT_DOUBLE_EQ(f.events[0].x, 10);
  EXPECT_DOUBLE_EQ(f.events[0].y, 10);
  EXPECT_DOUBLE_EQ(f.events[1].x, 90);
  EXPECT_DOUBLE_EQ(f.events[1].y, 45);
}

// The raw handlers get the engine's own touch event, with the finger's id in it. Once onEvent is
// set they are not called, so the second log holds no "raw".
TEST(Button, RawHandlersOnlyWithoutOnEvent) {
  ButtonFixture f;
  std::vector<std::string> log;
  f.make({.onPress = [&](const platform::TouchEvent& e) { log.push_back("press " + std::to_string(e.id)); },
          .onRelease = [&](const platform::TouchEvent& e) { log.push_back("release " + std::to_string(e.id)); }});
  f.touch(TouchPhase::Began, 200, 200, 7);
  f.touch(TouchPhase::Ended, 200, 200, 7);
  EXPECT_EQ(log, (std::vector<std::string>{"press 7", "release 7"}));

  ButtonFixture g;
  log.clear();
  g.make({.onEvent = [&](const ButtonEvent& e) { log.push_back(e.phase); },
          .onPress = [&](const platform::TouchEvent&) { log.push_back("raw"); },
          .y = 400});
  g.touch(TouchPhase::Began, 200, 400);
  g.touch(TouchPhase::Ended, 200, 400);
  EXPECT_EQ(log, (std::vector<std::string>{"press", "release"}));
}

// When a press ends outside, the button goes back to its default image. That must be the one set
// last, not the picture the button was created with.
TEST(Button, ToggleSwapKeepsTheNewDefaultAfterAPressEndingOutside) {
  ButtonFixture f;
  auto b = f.make({.defaultSrc = "menus/sound_on_btn.png"});
  glorp::ui::ButtonImage off{.src = "menus/sound_off_btn.png", .x = 100, .y = 50};
  b->setDefaultImg(off);
  b->setOverImg(off);
  EXPECT_EQ(b->defaultImg()->path, "menus/sound_off_btn.png");
  EXPECT_TRUE(b->defaultImg()->isVisible());
  EXPECT_FALSE(b->overImg()->isVisible());
  f.play({{TouchPhase::Began, 200, 200}, {TouchPhase::Moved, 600, 200}, {TouchPhase::Ended, 600, 200}});
  EXPECT_TRUE(b->defaultImg()->isVisible());
  EXPECT_FALSE(b->overImg()->isVisible());
  EXPECT_EQ(f.phases(), (std::vector<std::string>{"press:TestButton"}));
  // The images replaced are gone from the button.
  int images = 0;
  // The comparison adds 1 for each image child. The default and over images make two; a higher
  // count would mean a replaced picture is still in the group.
  for (auto& c : b->children()) images += c->kind() == platform::ObjectKind::Image;
  EXPECT_EQ(images, 2);
}

TEST(Button, InactiveButtonsLeaveTouchesToWhatLiesBelow) {
  ButtonFixture f;
  std::vector<std::string> below;
  // Inserted before the button, so it lies beneath and receives only what the button lets through.
  // The inactive button lets both Began and Ended pass, hence a count of two.
  auto under = platform::RectShape::create(400, 400);
  under->setPosition(200, 200);
  under->addTouchListener([&](const platform::TouchEvent&) {
    below.push_back("below");
    return true;
  });
  f.engine->stage().root().insert(under);
  auto b = f.make();
  b->setActive(false);
  f.play({{TouchPhase::Began, 200, 200}, {TouchPhase::Ended, 200, 200}});
  EXPECT_TRUE(f.events.empty());
  EXPECT_EQ(below.size(), 2u);
}

// A touch already held stays with the button when it turns inactive: it reports no release, yet
// the shape below doesn't get the rest of the touch either. Passing it on would give that shape an
// end without a beginning.
TEST(Button, MadeInactiveWhileHeldTheTouchEndsQuietlyHere) {
  ButtonFixture f;
  std::vector<std::string> below;
  auto under = platform::RectShape::create(400, 400);
  under->setPosition(200, 200);
  under->addTouchListener([&](const platform::TouchEvent&) {
    below.push_back("below");
    return true;
  });
  f.engine->stage().root().insert(under);
  auto b = f.make();
  f.touch(TouchPhase::Began, 200, 200);
  b->setActive(false);
  EXPECT_TRUE(b->defaultImg()->isVisible());
  f.touch(TouchPhase::Moved, 210, 200);
  EXPECT_TRUE(b->defaultImg()->isVisible());
  f.touch(TouchPhase::Ended, 210, 200);
  EXPECT_EQ(f.phases(), (std::vector<std::string>{"press:TestButton"}));
  EXPECT_TRUE(below.empty());
  EXPECT_FALSE(b->isFocus());
  EXPECT_EQ(f.engine->input().focus(1), nullptr);
  b->setActive(true);
  // A fresh tap shows that the button works again. Its press and release join the first press,
  // which makes three events.
  f.play({{TouchPhase::Began, 200, 200}, {TouchPhase::Ended, 200, 200}}, 2);
  EXPECT_EQ(f.phases().size(), 3u);
}

// Removal gives up the focus at once, so the remaining steps of the touch find no button and no
// touch is left counted as active. The new button adds a press and a release to the one press
// before, three in all.
TEST(Button, RemovedWhileHeldReportsNothingMore) {
  ButtonFixture f;
  auto b = f.make();
  f.touch(TouchPhase::Began, 200, 200);
  b->removeSelf();
  EXPECT_FALSE(b->isFocus());
  f.touch(TouchPhase::Moved, 210, 200);
  f.touch(TouchPhase::Ended, 210, 200);
  EXPECT_EQ(f.phases(), (std::vector<std::string>{"press:TestButton"}));
  EXPECT_EQ(f.engine->input().activeTouches(), 0);
  // A new button in its place works at once.
  f.make();
  f.play({{TouchPhase::Began, 200, 200}, {TouchPhase::Ended, 200, 200}}, 2);
  EXPECT_EQ(f.phases().size(), 3u);
}

TEST(Button, AReleaseHandlerMayRemoveItsButton) {
  ButtonFixture f;
  std::shared_ptr<Button> b;
  // The handler takes b by reference because b is filled only when make returns, which is before
  // any touch is sent. Dropping it here, after removeSelf, means the button has to be kept alive
  // by whoever is delivering the release.
  b = f.make({.onEvent = [&](const ButtonEvent& e) {
    if (e.phase == "release") {
      b->removeSelf();
      b.reset();  // the last owner outside the tree
    }
  }});
  f.play({{TouchPhase::Began, 200, 200}, {TouchPhase::Ended, 200, 200}});
  EXPECT_FALSE(b);
  EXPECT_EQ(f.engine->stage().root().numChildren(), 1);  // only the scene layer
}

// No text means no label, while an empty text still makes one. A size or offset that isn't a
// number is not converted: "big" gives size 20 and the text "7" gives offset 0.
TEST(Button, LabelRules) {
  ButtonFixture f;
  EXPECT_EQ(f.make()->text(), nullptr);
  auto empty = f.make({.text = ""});
  ASSERT_NE(empty->text(), nullptr);
  EXPECT_EQ(empty->text()->text(), "");
  EXPECT_EQ(empty->shadow(), nullptr);
  EXPECT_EQ(empty->text()->font, glorp::ui::kSystemBoldFont);

  auto textSize = f.make({.text = "3", .size = "big"});
  EXPECT_EQ(textSize->text()->size, 20);
  auto sized = f.make({.text = "3", .font = "Coaster", .size = 28, .textColor = {10, 20, 30, 40}});
  EXPECT_EQ(sized->text()->size, 28);
  EXPECT_EQ(sized->text()->font, "Coaster");
  EXPECT_EQ(sized->text()->color, platform::Color::rgb255(10, 20, 30, 40));

  // The offset moves the label down by 7 and xOffset moves it left by 20. The highlight lies 1.5
  // right and down of the text and the shadow 1 left and up, so x is -20 + 1.5 = -18.5 and -20 - 1
  // = -21.
  auto shifted = f.make({.text = "3", .offset = 7, .xOffset = -20, .emboss = true});
  EXPECT_DOUBLE_EQ(shifted->text()->x(), -20);
  EXPECT_DOUBLE_EQ(shifted->text()->y(), 7);
  EXPECT_DOUBLE_EQ(shifted->highlight()->x(), -18.5);
  EXPECT_DOUBLE_EQ(shifted->highlight()->y(), 8.5);
  EXPECT_DOUBLE_EQ(shifted->shadow()->x(), -21);
  EXPECT_DOUBLE_EQ(shifted->shadow()->y(), 6);
  // Drawing order: highlight, shadow, text, after the two images.
  auto& kids = shifted->children();
  ASSERT_EQ(kids.size(), 5u);
  EXPECT_EQ(kids[2].get(), shifted->highlight());
  EXPECT_EQ(kids[3].get(), shifted->shadow());
  EXPECT_EQ(kids[4].get(), shifted->text());

  auto offsetText = f.make({.text = "3", .offset = "7"});
  EXPECT_DOUBLE_EQ(offsetText->text()->y(), 0);
}

// A light label gets a faint highlight (alpha 20) and a strong shadow (128); a dark one gets a
// strong highlight (140) and a faint shadow (20). Grey 127 already counts as dark.
TEST(Button, EmbossColoursFollowTheLabelsBrightness) {
  ButtonFixture f;
  auto light = f.make({.text = "a", .textColor = {200, 200, 200, 255}, .emboss = true});
  EXPECT_EQ(light->highlight()->color, platform::Color::rgb255(255, 255, 255, 20));
  EXPECT_EQ(light->shadow()->color, platform::Color::rgb255(0, 0, 0, 128));
  auto dark = f.make({.text = "a", .textColor = {127, 127, 127, 255}, .emboss = true});
  EXPECT_EQ(dark->highlight()->color, platform::Color::rgb255(255, 255, 255, 140));
  EXPECT_EQ(dark->shadow()->color, platform::Color::rgb255(0, 0, 0, 20));
}

// In the 1920 x 1280 window size 24 becomes 48 at scale 0.5, so the label takes the same room with
// finer letters. Shadow and highlight must follow, or they would no longer match the text.
TEST(Button, HighResolutionTextIsDrawnTwiceAsLargeAtHalfScale) {
  ButtonFixture hi(1920, 1280);
  auto b = hi.make({.text = "Go", .size = 24, .emboss = true});
  for (auto* t : {b->text(), b->shadow(), b->highlight()}) {
    EXPECT_EQ(t->size, 48);
    EXPECT_DOUBLE_EQ(t->xScale(), 0.5);
  }
  ButtonFixture normal;
  auto n = normal.make({.text = "Go", .size = 24});
  EXPECT_EQ(n->text()->size, 24);
  EXPECT_DOUBLE_EQ(n->text()->xScale(), 1);
}

// The scale is set, not multiplied: after another move inside, the label is still at 1.2 and not
// at 1.44. On release the scale and the opacity both go back to 1.
TEST(Button, PressedLabelTakesTheOverImagesScaleAndOpacity) {
  ButtonFixture f;
  auto b = f.make({.overAlpha = 0.5, .overScale = 1.2, .text = "Go", .emboss = true});
  EXPECT_DOUBLE_EQ(b->overImg()->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(b->overImg()->xScale(), 1.2);
  f.touch(TouchPhase::Began, 200, 200);
  for (auto* t : {b->text(), b->shadow(), b->highlight()}) {
    EXPECT_DOUBLE_EQ(t->xScale(), 1.2);
    EXPECT_DOUBLE_EQ(t->alpha(), 0.5);
  }
  f.touch(TouchPhase::Moved, 205, 200);  // still inside: no second scaling
  EXPECT_DOUBLE_EQ(b->text()->xScale(), 1.2);
  b->setText("New");  // a label replaced mid-press keeps the pressed look
  EXPECT_DOUBLE_EQ(b->text()->xScale(), 1.2);
  f.touch(TouchPhase::Ended, 205, 200);
  EXPECT_DOUBLE_EQ(b->text()->xScale(), 1);
  EXPECT_DOUBLE_EQ(b->text()->alpha(), 1);
  EXPECT_EQ(b->text()->text(), "New");
}

TEST(Button, ImagesDefaultToTheDefaultCopyAndThePicturesOwnSize) {
  ButtonFixture f;
  // Created directly, since the fixture's make would fill in a size of 100 x 50 and hide the
  // picture's own 8 x 8.
  auto natural = Button::create(*f.engine, {.defaultSrc = "buttons/spacer.png"});
  EXPECT_DOUBLE_EQ(natural->defaultImg()->width, 8);
  EXPECT_DOUBLE_EQ(natural->defaultImg()->height, 8);
  EXPECT_EQ(natural->overImg()->path, "buttons/spacer.png");
  EXPECT_FALSE(natural->overImg()->isVisible());
  natural->clean();
  EXPECT_EQ(natural->defaultImg(), nullptr);
  EXPECT_EQ(natural->overImg(), nullptr);
  // A definition without any picture still gives an active button, so callers must expect
  // defaultImg to be null.
  auto bare = Button::create(*f.engine, {});
  EXPECT_EQ(bare->defaultImg(), nullptr);
  EXPECT_TRUE(bare->isActive());
}

}  // namespace
