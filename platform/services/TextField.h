#pragma once
// A one-line text field on the display list: a box of a given size with the
// typed text in a font, size and colour, and a caret while it has the
// keyboard focus. A tap on it takes the focus (text input starts, the input
// method placed by the box); Escape or a touch elsewhere drops it. Text is
// kept as UTF-8 and edited by whole characters; control characters (line
// breaks of a paste included) are dropped, and the text holds at most
// maxChars characters. A secure field draws one bullet per character: its
// text is in no display object, so neither the screen nor a snapshot shows
// it, and it is wiped from memory when the field is removed. Nothing here
// logs the text.
//
// The field's origin is its box's top-left corner.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/Display.h"
#include "platform/input/Input.h"

namespace platform {

struct TextFieldDef {
  double width = 220;
  double height = 60;
  std::string font{};
  double size = 16;
  Color textColor{0, 0, 0, 1};
  bool secure = false;
  size_t maxChars = 256;
};

class TextField final : public Group {
 public:
  // The input must outlive the field.
  static std::shared_ptr<TextField> create(Input& input, TextFieldDef def);
  ~TextField() override;

  // The typed text. A secure field's text is for the one who asked: never
  // log, show or store it.
  const std::string& text() const { return text_; }
  // Replaces the text (cleaned and cut as typed text is); the caret goes to
  // its end.
  void setText(std::string_view text);
  // The text as drawn: the text, or a bullet per character.
  std::string shownText() const;
  // The caret, in characters from the start.
  size_t caret() const { return caret_; }

  void focus();
  void blur();
  bool focused() const { return token_ != 0; }

  // Keys the field does not use itself: Tab, and Return.
  std::function<void()> onTab{};
  std::function<void()> onReturn{};

  const TextFieldDef& def() const { return def_; }

 protected:
  void markRemoved() override;

 private:
  TextField(Input& input, TextFieldDef def);
  void build();
  void onKey(const KeyEvent& e);
  void typeText(std::string_view text);
  void lostFocus();
  void wipe();
  // The shown form of text (bullets in a secure field).
  std::string shown(std::string_view text) const;
  double widthOf(std::string_view shownText) const;
  // The character nearest to a content point's x.
  size_t caretAt(double contentX) const;
  void layout();

  Input& input_;
  TextFieldDef def_;
  std::string text_;
  std::string composition_;  // an input method's text, not yet committed
  size_t caret_ = 0;         // characters
  size_t first_ = 0;         // the first character shown (the text scrolls to keep the caret in the box)
  int token_ = 0;            // the keyboard focus held, or 0
  Ref<RectShape> box_;
  Ref<TextObject> label_;
  Ref<RectShape> caretMark_;
  Ref<LineShape> underline_;
  std::shared_ptr<TextObject> scratch_;  // measures text; never in the tree
};

}  // namespace platform
