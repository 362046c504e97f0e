/*
 * Holds text cut to a byte limit and sizes it through one shared measurer. Bounds are measured
 * anew at each call, so a changed font, size or wrap width counts at once, as does a newly
 * installed measurer.
 */
#include "platform/display/Text.h"

#include "platform/codec/Utf8.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace platform {

namespace {

TextMeasurer& measurer() {
  static TextMeasurer m;
  return m;
}

}  // namespace

void TextObject::setText(std::string t) {
  if (t.size() > kMaxTextBytes) t.resize(utf8PrefixBytes(t, kMaxTextBytes).size());
  text_ = std::move(t);
}

std::shared_ptr<TextObject> TextObject::create(std::string text, std::string font, double size, double wrapWidth) {
  auto t = std::shared_ptr<TextObject>(new TextObject());
  t->setText(std::move(text));
  t->font = std::move(font);
  t->size = size;
  t->wrapWidth = wrapWidth;
  return t;
}

Bounds TextObject::localBounds() const {
  TextMetrics m = measureText(*this);
  return {-m.width / 2, -m.height / 2, m.width / 2, m.height / 2};
}

void setTextMeasurer(TextMeasurer m) { measurer() = std::move(m); }

TextMetrics measureText(const TextObject& t) {
  if (measurer()) return measurer()(t);
  // Estimate: 0.55 em a character, one line (or wrapped lines).
  double lineW = 0.55 * t.size * static_cast<double>(t.text().size());
  double lines = 1;
  // 40 one-byte characters at size 20 come to 440 wide; wrapped at 200 that makes ceil(2.2) = 3
  // lines, 200 wide and 72 high.
  if (t.wrapWidth > 0 && lineW > t.wrapWidth) {
    lines = std::ceil(lineW / t.wrapWidth);
    lineW = t.wrapWidth;
  }
  return {lineW, lines * t.size * 1.2};
}

}  // namespace platform
