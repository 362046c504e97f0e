#pragma once
// The button widget every screen uses: an image with an optional label,
// shown pressed while a finger holds it, reporting "press" and "release" to
// one handler with the id given at creation.
//
// A held touch always ends cleanly: made inactive while held, the button
// keeps the touch, shows its normal look and reports nothing more; removed
// while held, it reports nothing and the input forgets the focus.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/codec/Value.h"
#include "platform/display/Display.h"

namespace platform {
class Engine;
class Input;
class Stage;
class System;
}  // namespace platform

namespace glorp::ui {

class Button;

// A label colour, each channel 0-255.
struct Rgba255 {
  int r = 255, g = 255, b = 255, a = 255;
};

// What the handler hears. Transient: copy what you keep.
struct ButtonEvent {
  std::string phase;              // "press" or "release"
  std::optional<std::string> id;  // the button's id, when it has one
  bool isActive = true;
  Button* target = nullptr;
  double x = 0, y = 0;  // the touch point from the top-left corner of the button's bounds
};
using ButtonHandler = std::function<void(const ButtonEvent&)>;
using RawTouchHandler = std::function<void(const platform::TouchEvent&)>;

// The font used when a button names none: the system's bold font.
inline constexpr const char* kSystemBoldFont = "DISTROB";
inline constexpr double kDefaultLabelSize = 20;

struct ButtonDef {
  std::string defaultSrc{};   // file of the default image ("" : no image)
  std::string defaultPath{};  // its directory ("" : the resource root)
  std::optional<double> defaultX{}, defaultY{};  // shown size (absent: the picture's own)
  // The over (pressed) image; absent: a second copy of the default image.
  std::string overSrc{};
  std::string overPath{};
  std::optional<double> overX{}, overY{};
  std::optional<double> overAlpha{};
  std::optional<double> overScale{};
  // Label: any text, the empty one included, makes one.
  std::optional<std::string> text{};
  std::string font{};                   // "" : the system's bold font
  platform::Value size{};               // points, used only when a number (else 20)
  Rgba255 textColor{};
  platform::Value offset{};             // vertical label shift, used only when a number
  platform::Value xOffset{};            // horizontal label shift, used only when a number
  bool emboss = false;
  ButtonHandler onEvent{};
  // Given the raw touch instead, only when onEvent is absent.
  RawTouchHandler onPress{}, onRelease{};
  std::optional<double> x{}, y{};
  std::optional<std::string> id{};
};

// An image for setDefaultImg and setOverImg.
struct ButtonImage {
  std::string src{};
  std::string path{};  // "" : the resource root
  std::optional<double> x{}, y{};
};

class Button : public platform::Group {
 public:
  // A new button, active and listening, not yet in any group. The engine
  // must outlive it.
  static std::shared_ptr<Button> create(platform::Engine& engine, ButtonDef def);

  bool isActive() const { return isActive_; }
  // While inactive the button leaves every new touch to what lies below.
  void setActive(bool active);
  const std::optional<std::string>& id() const { return def_.id; }
  bool isFocus() const { return isFocus_; }

  platform::ImageObject* defaultImg() const { return defaultImg_.get(); }
  platform::ImageObject* overImg() const { return overImg_.get(); }
  platform::TextObject* text() const { return text_.get(); }
  platform::TextObject* shadow() const { return shadow_.get(); }
  platform::TextObject* highlight() const { return highlight_.get(); }

  // Replaces the label with the creation's font, size, colour, offsets and emboss.
  void setText(const std::string& text);
  // Replace the default (shown) or over (hidden) image; the new one goes on top.
  void setDefaultImg(const ButtonImage& image);
  void setOverImg(const ButtonImage& image);
  // Removes both images, leaving the label.
  void clean();

 protected:
  Button(platform::Engine& engine, ButtonDef def);
  void markRemoved() override;

 private:
  std::shared_ptr<platform::ImageObject> makeImage(const ButtonImage& image) const;
  void makeLabel(const std::string& text);
  void removeLabel();
  bool handleTouch(const platform::TouchEvent& e);
  bool inside(const platform::TouchEvent& e) const;
  void showPressed(bool pressed);
  void setLabelLook(bool pressed);
  void report(const char* phase, const platform::TouchEvent& e);
  void releaseFocus();

  platform::Input& input_;
  const platform::Stage& stage_;
  const platform::System& system_;
  ButtonDef def_;
  bool isActive_ = true;
  bool isFocus_ = false;
  int focusId_ = 0;
  bool labelPressed_ = false;
  double labelScale_ = 1;  // 0.5 for high-resolution text
  platform::Ref<platform::ImageObject> defaultImg_, overImg_;
  platform::Ref<platform::TextObject> text_, shadow_, highlight_;
};

// The widget of the running game (nullptr, logged, before start-up).
std::shared_ptr<Button> newButton(ButtonDef def);

// The definition of a button covering the w x h box whose top-left corner is
// (left, top), showing file, with an id and a handler.
ButtonDef boxButtonDef(std::string file, double left, double top, double w, double h, std::string id,
                       ButtonHandler onEvent);
// A handler that acts on "release" only, with the button's id.
ButtonHandler onReleaseWithId(std::function<void(const std::string& id)> fn);

}  // namespace glorp::ui
