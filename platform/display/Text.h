#pragma once
// Text objects and how they are measured.

#include "platform/display/DisplayObject.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class TextAlign { Left, Center, Right };

class TextObject : public DisplayObject {
 public:
  // The longest text an object holds, in bytes: a longer one is cut at the
  // last whole UTF-8 character within it, whatever its source, so laying it
  // out stays bounded.
  static constexpr size_t kMaxTextBytes = 4096;
  // wrapWidth 0: one line. Measured with the installed text measurer.
  static std::shared_ptr<TextObject> create(std::string text, std::string font, double size, double wrapWidth = 0);
  void setText(std::string t);
  const std::string& text() const { return text_; }
  std::string font;
  double size = 16;
  double wrapWidth = 0;
  TextAlign align = TextAlign::Left;
  Color color{1, 1, 1, 1};
  Bounds localBounds() const override;

 protected:
  TextObject() : DisplayObject(ObjectKind::Text) {}

 private:
  std::string text_;
};

// Measures text for layout. The renderer installs a real one (SDL_ttf); the
// default estimates from the size so pure tests need no fonts.
struct TextMetrics {
  double width = 0, height = 0;
};
using TextMeasurer = std::function<TextMetrics(const TextObject&)>;
void setTextMeasurer(TextMeasurer m);
TextMetrics measureText(const TextObject& t);

}  // namespace platform
