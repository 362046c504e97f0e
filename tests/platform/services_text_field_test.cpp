// The text field: editing by whole UTF-8 characters, the length cap, focus by
// tap and its loss, and a secure field that never puts its text on screen.

#include "platform/services/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform;

// The three kinds of event a field gets: a named key, committed text, and a composition in
// progress, which is drawn but not added to the text.
KeyEvent key(const std::string& name) { return {.kind = KeyEvent::Kind::Key, .key = name}; }
KeyEvent text(const std::string& t) { return {.kind = KeyEvent::Kind::Text, .text = t}; }
KeyEvent editing(const std::string& t) { return {.kind = KeyEvent::Kind::Editing, .text = t}; }

// A field of 220 x 60 at (440, 5) on a stage, and a way to tap and type.
struct Desk {
  Stage stage;
  // Built from the stage, so it has to be declared after it.
  Input input{stage};
  std::shared_ptr<TextField> field;
  int finger = 0;

  explicit Desk(TextFieldDef def = {}, double x = 440, double y = 5) {
    field = stage.root().insert(TextField::create(input, std::move(def)));
    field->setPosition(x, y);
  }
  void tap(double x, double y) {
    // A new finger number makes every tap a touch of its own. Both phases are queued before the
    // single deliver().
    ++finger;
    input.queueTouch(TouchPhase::Began, finger, x, y);
    input.queueTouch(TouchPhase::Ended, finger, x, y);
    input.deliver(0);
  }
  void send(const std::vector<KeyEvent>& events) {
    // The whole batch goes out in one deliver(), in order, so a key that moves or drops the focus
    // already affects the text queued behind it.
    for (const auto& e : events) input.queueKey(e);
    input.deliver(0);
  }
  // Every text drawn anywhere in the tree.
  std::vector<std::string> drawnTexts() {
    std::vector<std::string> out;
    // The kind is checked before the cast, since the tree holds other objects too. Order matters:
    // callers take back() as the field's own text.
    forEachObject(stage.root(), [&](DisplayObject& o) {
      if (o.kind() == ObjectKind::Text) out.push_back(static_cast<TextObject&>(o).text());
    });
    return out;
  }
};

// "é" is 2 bytes, "€" 3, "😀" 4.
const std::string e2 = "\xC3\xA9", e3 = "\xE2\x82\xAC", e4 = "\xF0\x9F\x98\x80";

TEST(TextField, EditsWholeCharacters) {
  struct Case {
    const char* what;
    std::vector<KeyEvent> events;
    std::string want;
    size_t caret;  // characters
    // Cases that leave this out get a cap far above the length of their texts.
    size_t maxChars = 256;
  };
  // In the "left" case, "a😀b" is 3 characters in 6 bytes. The caret goes from 3 to 1 in two steps,
  // and backspace then removes "a", leaving "😀b" with the caret at 0. With a cap of 3, "ab€d"
  // keeps "ab€", which is 5 bytes long.
  const Case cases[] = {
      {"backspace takes a two-byte character whole", {text("a" + e2), key("backspace")}, "a", 1},
      {"backspace takes a three-byte character whole", {text(e3), key("backspace")}, "", 0},
      {"backspace takes a four-byte character whole", {text("x" + e4), key("backspace")}, "x", 1},
      {"left steps over a character", {text("a" + e4 + "b"), key("left"), key("left"), key("backspace")},
       e4 + "b", 0},
      {"delete takes the character after the caret", {text("a" + e4 + "b"), key("home"), key("right"),
       key("delete")}, "ab", 1},
      {"typing at home inserts at the start", {text(e2 + "b"), key("home"), text(e3)}, e3 + e2 + "b", 1},
      {"backspace at the start and delete at the end do nothing",
       {text("ab"), key("delete"), key("home"), key("backspace")}, "ab", 0},
      {"left and right stop at the ends", {text("ab"), key("right"), key("home"), key("left"), key("end")}, "ab", 2},
      {"the cap counts characters, not bytes", {text("ab" + e3 + "d")}, "ab" + e3, 3, 3},
      {"a full field takes nothing more", {text(e2 + e3), text("x")}, e2 + e3, 2, 2},
      {"a paste loses its line breaks and tabs", {text("a\r\nb\tc")}, "abc", 3},
      {"bytes that are not UTF-8 are dropped", {text("o\xFF" "k\xC0\xAF")}, "ok", 2},
      {"a composition is replaced by the committed text",
       {text("a"), editing("\xE3\x81\xAB"), text("\xE6\x97\xA5")}, "a\xE6\x97\xA5", 2},
      {"a composition alone adds nothing", {text("a"), editing("\xE3\x81\xAB")}, "a", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Desk desk({.maxChars = c.maxChars});
    // Keys sent to a field without focus are ignored, so it is focused first.
    desk.field->focus();
    desk.send(c.events);
    EXPECT_EQ(desk.field->text(), c.want);
    EXPECT_EQ(desk.field->caret(), c.caret);
    // After an unfinished composition the drawn text also holds the composed characters, which
    // shownText() leaves out, so the two would differ.
    if (c.events.back().kind != KeyEvent::Kind::Editing) {
      EXPECT_EQ(desk.drawnTexts().back(), desk.field->shownText()) << "the field draws its whole short text";
    }
  }
}

TEST(TextField, FocusComesWithATapAndGoesWithEscapeOrATapElsewhere) {
  Desk desk;
  std::vector<std::pair<bool, std::optional<Bounds>>> heard;
  desk.input.setTextInputHandler([&](bool on, const std::optional<Bounds>& area) { heard.push_back({on, area}); });
  desk.send({text("lost")});  // no focus: nothing is typed
  EXPECT_EQ(desk.field->text(), "");
  EXPECT_FALSE(desk.input.textInputOn());

  desk.tap(500, 30);
  ASSERT_TRUE(desk.field->focused());
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(heard[0].first);
  ASSERT_TRUE(heard[0].second);
  // The reported area is the field's box on the stage: 440 + 220 = 660 and 5 + 60 = 65.
  EXPECT_DOUBLE_EQ(heard[0].second->xMin, 440);
  EXPECT_DOUBLE_EQ(heard[0].second->yMin, 5);
  EXPECT_DOUBLE_EQ(heard[0].second->xMax, 660);
  EXPECT_DOUBLE_EQ(heard[0].second->yMax, 65);
  desk.send({text("hi")});
  EXPECT_EQ(desk.field->text(), "hi");

  desk.tap(600, 40);  // on the field again: it keeps the focus
  EXPECT_TRUE(desk.field->focused());
  desk.tap(100, 300);  // elsewhere: gone, and so is text input
  EXPECT_FALSE(desk.field->focused());
  EXPECT_FALSE(desk.input.textInputOn());
  // Two reports in all, one on and one off: the tap on the already focused field sent none.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_FALSE(heard[1].first);
  desk.send({text("x")});
  EXPECT_EQ(desk.field->text(), "hi");

  desk.tap(500, 30);
  // Escape is handled before "y" in the same batch, so the letter finds no focused field.
  desk.send({key("escape"), text("y")});
  EXPECT_FALSE(desk.field->focused());
  EXPECT_FALSE(desk.input.textInputOn());
  EXPECT_EQ(desk.field->text(), "hi");
}

TEST(TextField, TabAndReturnGoToTheirHandlersAndATapMovesTheFocus) {
  Desk desk;
  auto second = desk.stage.root().insert(TextField::create(desk.input, {.secure = true}));
  second->setPosition(440, 75);
  int returns = 0;
  desk.field->onTab = [&] { second->focus(); };
  second->onReturn = [&] { ++returns; };

  desk.tap(500, 30);
  // "me" goes to the first field, tab runs onTab and moves the focus, and "pw" then lands in the
  // second field within the same batch.
  desk.send({text("me"), key("tab"), text("pw"), key("return")});
  EXPECT_EQ(desk.field->text(), "me");
  EXPECT_EQ(second->text(), "pw");
  EXPECT_FALSE(desk.field->focused());
  EXPECT_TRUE(second->focused());
  EXPECT_EQ(returns, 1);

  // A tap on the first field takes the focus back from the second.
  desk.tap(500, 30);
  EXPECT_TRUE(desk.field->focused());
  EXPECT_FALSE(second->focused());
  EXPECT_TRUE(desk.input.textInputOn());
  ASSERT_TRUE(desk.input.textInputArea());
  // The input area has followed the focus: 5 is the top of the first field, 75 that of the second.
  EXPECT_DOUBLE_EQ(desk.input.textInputArea()->yMin, 5);

  // A removed field gives the focus up.
  desk.field->removeSelf();
  // The desk still holds a pointer to the field, so the focus has to go when the field leaves the
  // stage, not when it is destroyed.
  EXPECT_FALSE(desk.input.hasKeyboardFocus());
  EXPECT_FALSE(desk.input.textInputOn());
}

TEST(TextField, ASecureFieldDrawsBulletsOnly) {
  // Wide enough for all nine bullets, so that scrolling does not shorten the drawn text.
  Desk desk({.width = 600, .secure = true});
  desk.tap(500, 30);
  // Seven characters in eight bytes: the bullets must follow the character count.
  desk.send({text("hunter" + e2), editing("zz")});
  EXPECT_EQ(desk.field->text(), "hunter" + e2);
  const std::string bullet = "\xE2\x80\xA2";
  std::string seven;
  for (int i = 0; i < 7; ++i) seven += bullet;
  EXPECT_EQ(desk.field->shownText(), seven);
  // The composition shows as bullets too, and nothing drawn holds a typed letter.
  for (const std::string& t : desk.drawnTexts()) {
    // This compares bytes, so any byte that is not one of the bullet's three fails. An empty text
    // passes.
    EXPECT_EQ(t.find_first_not_of(bullet), std::string::npos) << t;
    EXPECT_EQ(t.find("hunter"), std::string::npos);
    EXPECT_EQ(t.find("zz"), std::string::npos);
  }
  // Two more bullets for the composition "zz", which text() and shownText() do not include.
  EXPECT_EQ(desk.drawnTexts().back(), seven + bullet + bullet);
}

TEST(TextField, ALongTextScrollsToKeepTheCaretInTheBox) {
  Desk desk({.width = 100, .height = 30});
  desk.tap(450, 10);
  desk.send({text(std::string(60, 'w'))});
  const std::string drawn = desk.drawnTexts().back();
  // One byte is one character here, so fewer than 60 bytes means that part of the text was left
  // out.
  EXPECT_LT(drawn.size(), 60u);
  EXPECT_GT(drawn.size(), 0u);
  for (auto& o : desk.field->children()) {
    if (o->name == "textFieldCaret") {
      EXPECT_TRUE(o->isVisible());
      // Child positions are relative to the field, so its right edge is at 100, wherever the field
      // stands.
      EXPECT_LE(o->x(), 100);
    }
  }
  desk.send({key("home")});
  EXPECT_EQ(desk.field->caret(), 0u);
  // All letters are alike and equally wide, so the same number fits at either end and the drawn
  // texts are equal although they show different parts.
  EXPECT_EQ(desk.drawnTexts().back(), drawn) << "the start shows as much as the end";
}

}  // namespace
