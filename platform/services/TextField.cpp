/*
 * A one-line text input drawn from a box, a label, a caret bar and an underline for text still
 * being composed. Touches and key events change text_, caret_ and composition_, and layout() then
 * redraws everything from them. caret_ and first_, the first character drawn, count characters
 * rather than bytes, so byteOf() must translate them before the string is cut. Keyboard focus is
 * held exactly while token_ is nonzero.
 */
#include "platform/services/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/codec/Utf8.h"

namespace platform {

namespace {

constexpr double kPadding = 8;
constexpr double kCaretWidth = 2;
constexpr const char* kBullet = "\u2022";

// The field's text is cleaned UTF-8, so a character starts at every byte
// that is not a continuation byte.
bool startsChar(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

size_t charCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), startsChar));
}

// The byte where character n starts (the end when n is past it).
size_t byteOf(std::string_view text, size_t n) {
  // For "aéb", character 2 starts at byte 3: "a" takes byte 0 and "é" bytes 1 and 2, the second of
  // which is a continuation byte and is not counted.
  size_t i = 0;
  for (size_t chars = 0; i < text.size(); ++i) {
    if (startsChar(text[i]) && chars++ == n) return i;
  }
  return text.size();
}

// Overwrites the bytes in place, so a secret does not stay in freed memory.
void clearBytes(std::string& s) {
  // volatile keeps the compiler from dropping these writes, which nothing reads before the string
  // is cleared.
  volatile char* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

}  // namespace

std::shared_ptr<TextField> TextField::create(Input& input, TextFieldDef def) {
  std::shared_ptr<TextField> field(new TextField(input, std::move(def)));
  field->build();
  return field;
}

TextField::TextField(Input& input, TextFieldDef def) : input_(input), def_(std::move(def)) {
  // Room for the longest text from the start: the text never moves, so no
  // copy of it is left behind in freed memory.
  text_.reserve(def_.maxChars * 4);
}

// The focus callbacks hold a raw this, so they must be withdrawn before the field goes. input_ is
// a reference and has to outlive the field.
TextField::~TextField() {
  if (token_) input_.clearKeyboardFocus(token_);
  wipe();
}

void TextField::build() {
  auto box = RectShape::create(def_.width, def_.height);
  box->setPosition(def_.width / 2, def_.height / 2);
  box->style.fill = Color{1, 1, 1, 1};
  box->style.stroke = Color::rgb255(120, 120, 120);
  box->style.strokeWidth = 1;
  box->cornerRadius = 6;
  box->name = "textFieldBox";
  insert(box);
  box_ = box;

  auto label = TextObject::create("", def_.font, def_.size);
  label->color = def_.textColor;
  label->name = "textFieldText";
  insert(label);
  label_ = label;

  auto underline = LineShape::create({{0, 0}, {0, 0}});
  underline->color = def_.textColor;
  underline->setVisible(false);
  insert(underline);
  underline_ = underline;

  auto caret = RectShape::create(kCaretWidth, def_.size * 1.25);
  caret->style.fill = def_.textColor;
  caret->setVisible(false);
  caret->name = "textFieldCaret";
  insert(caret);
  caretMark_ = caret;

  // Never inserted into the group: it exists only so widthOf() can measure text without touching
  // the visible label.
  scratch_ = TextObject::create("", def_.font, def_.size);

  addTouchListener([this](const TouchEvent& e) {
    if (e.phase == TouchPhase::Began) {
      // Must come before caretAt(): gaining focus puts the caret at the end, which would overwrite
      // the touched position.
      focus();
      caret_ = caretAt(e.x);
      layout();
    }
    return true;
  });
  layout();
}

// Goes through typeText(), so the new text is cleaned and cut to maxChars like typed input, and
// the caret ends up behind it.
void TextField::setText(std::string_view text) {
  wipe();
  caret_ = 0;
  first_ = 0;
  typeText(text);
}

// A secure field yields one bullet per character, so character positions in the result match those
// in text_ even though the byte offsets differ.
std::string TextField::shown(std::string_view text) const {
  if (!def_.secure) return std::string(text);
  std::string out;
  for (size_t n = charCount(text); n > 0; --n) out += kBullet;
  return out;
}

std::string TextField::shownText() const { return shown(text_); }

double TextField::widthOf(std::string_view shownText) const {
  if (shownText.empty()) return 0;
  scratch_->setText(std::string(shownText));
  return measureText(*scratch_).width;
}

void TextField::focus() {
  // A field that already has focus keeps its token and its caret position.
  if (token_) return;
  token_ = input_.setKeyboardFocus(KeyboardFocus{
      .onKey = [this](const KeyEvent& e) { onKey(e); },
      .onLost = [this] { lostFocus(); },
      .area = contentBounds(),
  });
  caret_ = charCount(text_);
  layout();
}

void TextField::blur() {
  if (!token_) return;
  input_.clearKeyboardFocus(token_);
  lostFocus();
}

// Runs from the input's onLost callback and from blur(). The token is zeroed before layout(),
// which hides the caret and underline on seeing it.
void TextField::lostFocus() {
  token_ = 0;
  composition_.clear();
  layout();
}

void TextField::wipe() {
  clearBytes(text_);
  clearBytes(composition_);
}

// Gives up focus first, so no more keys arrive for a removed field; a secure field then loses its
// text, while a plain one keeps it.
void TextField::markRemoved() {
  blur();
  if (def_.secure) wipe();
  Group::markRemoved();
}

void TextField::typeText(std::string_view typed) {
  std::string clean = utf8Printable(typed);
  // With maxChars 10 and 8 characters held, room is 2, so typing "abcd" inserts "ab". The min()
  // keeps the unsigned subtraction from wrapping.
  const size_t room = def_.maxChars - std::min(def_.maxChars, charCount(text_));
  std::string_view fits = utf8PrefixChars(clean, room);
  text_.insert(byteOf(text_, caret_), fits);
  caret_ += charCount(fits);
  // Comes last because fits is a view into clean and is still needed for the caret count.
  clearBytes(clean);
  layout();
}

void TextField::onKey(const KeyEvent& e) {
  switch (e.kind) {
    case KeyEvent::Kind::Text:
      composition_.clear();
      typeText(e.text);
      return;
    case KeyEvent::Kind::Editing:
      // The composition stays out of text_ and does not count towards maxChars until it arrives as
      // a Text event.
      composition_ = utf8Printable(e.text);
      layout();
      return;
    case KeyEvent::Kind::Key: break;
  }
  const size_t length = charCount(text_);
  if (e.key == "return") {
    if (onReturn) onReturn();
  } else if (e.key == "tab") {
    if (onTab) onTab();
  } else if (e.key == "escape") {
    blur();
  } else if (e.key == "backspace" && caret_ > 0) {
    // Removes a whole character, however many bytes it has: in "aé" with the caret at 2, from is 1
    // and two bytes go.
    const size_t from = byteOf(text_, caret_ - 1);
    text_.erase(from, byteOf(text_, caret_) - from);
    --caret_;
  } else if (e.key == "delete" && caret_ < length) {
    const size_t from = byteOf(text_, caret_);
    text_.erase(from, byteOf(text_, caret_ + 1) - from);
  } else if (e.key == "left" && caret_ > 0) {
    --caret_;
  } else if (e.key == "right" && caret_ < length) {
    ++caret_;
  } else if (e.key == "home") {
    caret_ = 0;
  } else if (e.key == "end") {
    caret_ = length;
  }
  layout();
}

// Measures the text from first_ up to each character boundary and picks the nearest. With
// boundaries at 8, 18 and 28, a touch at 21 picks the second, 3 away. On a tie the earlier one
// wins, and a point that cannot be converted leaves the caret where it is.
size_t TextField::caretAt(double contentX) const {
  auto local = contentToLocal({contentX, 0});
  if (!local) return caret_;
  const std::string s = shown(text_);
  const size_t length = charCount(s);
  const size_t firstByte = byteOf(s, first_);
  size_t best = first_;
  double bestDistance = 1e300;
  for (size_t n = first_; n <= length; ++n) {
    const double x = kPadding + widthOf(std::string_view(s).substr(firstByte, byteOf(s, n) - firstByte));
    if (x > def_.width) break;
    const double d = std::abs(x - local->x);
    if (d < bestDistance) {
      bestDistance = d;
      best = n;
    }
  }
  return best;
}

void TextField::layout() {
  auto* label = label_.get();
  auto* caret = caretMark_.get();
  auto* underline = underline_.get();
  if (!label || !caret || !underline) return;
  // What is drawn: the text with the composition at the caret.
  const std::string before = shown(std::string_view(text_).substr(0, byteOf(text_, caret_)));
  const std::string composing = shown(composition_);
  const std::string after = shown(std::string_view(text_).substr(byteOf(text_, caret_)));
  const std::string line = before + composing + after;
  // The caret is drawn behind the composition: with caret_ 3 and two composing characters it
  // stands at 5, while caret_ itself stays 3.
  const size_t caretChar = caret_ + charCount(composing);
  // A width of 200 leaves 184. With 25 characters of width 10 and the caret at the end, first_
  // rises to 7, where the remaining 18 take 180.
  const double room = def_.width - 2 * kPadding;
  // Scroll so the caret stays in the box.
  first_ = std::min(first_, caret_);
  auto span = [&](size_t from, size_t to) {
    const size_t a = byteOf(line, from);
    return std::string_view(line).substr(a, byteOf(line, to) - a);
  };
  while (first_ < caretChar && widthOf(span(first_, caretChar)) > room) ++first_;
  // Show what fits from the first character on.
  size_t last = charCount(line);
  while (last > caretChar && widthOf(span(first_, last)) > room) --last;
  label->setText(std::string(span(first_, last)));
  label->setReferencePoint(RefPoint::CenterLeft);
  label->setPosition(kPadding, def_.height / 2);
  const double caretX = kPadding + widthOf(span(first_, caretChar));
  caret->setPosition(caretX, def_.height / 2);
  caret->setVisible(token_ != 0);
  underline->setVisible(!composing.empty() && token_ != 0);
  if (underline->isVisible()) {
    const double from = kPadding + widthOf(span(first_, caret_));
    const double y = def_.height / 2 + def_.size * 0.6;
    underline->points = {{from, y}, {caretX, y}};
  }
}

}  // namespace platform
