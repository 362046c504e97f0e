/*
 * Builds a button as a group of two images and up to three text layers, and turns touches into a
 * pressed look and handler calls. create() makes the parts and registers a listener that feeds
 * handleTouch, which takes the input focus when a touch begins, follows that touch by its id and
 * gives the focus back at its end. showPressed swaps which image is visible, and setLabelLook
 * carries the visible image's alpha and relative scale over to the label.
 */
#include "app/ui/Button.h"

#include "app/GameServices.h"
#include "platform/codec/PngSize.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"
#include "platform/system/Log.h"

#include <fstream>

namespace glorp::ui {

namespace {

platform::Color color255(int r, int g, int b, int a) { return platform::Color::rgb255(r, g, b, a); }

}  // namespace

Button::Button(platform::Engine& engine, ButtonDef def)
    : input_(engine.input()), stage_(engine.stage()), system_(engine.system()), def_(std::move(def)) {}

std::shared_ptr<Button> Button::create(platform::Engine& engine, ButtonDef def) {
  // The constructor is protected, which std::make_shared cannot reach, hence the plain new.
  auto b = std::shared_ptr<Button>(new Button(engine, std::move(def)));
  b->name = b->def_.id ? "button:" + *b->def_.id : "button";
  const ButtonDef& d = b->def_;
  if (auto img = b->makeImage({.src = d.defaultSrc, .path = d.defaultPath, .x = d.defaultX, .y = d.defaultY})) {
    b->insert(img);
    b->defaultImg_ = img;
  }
  // Without overSrc the other over-image fields except overAlpha and overScale are ignored, so
  // those two alone can make the pressed look from the default picture.
  ButtonImage over = d.overSrc.empty()
                         ? ButtonImage{.src = d.defaultSrc, .path = d.defaultPath, .x = d.defaultX, .y = d.defaultY}
                         : ButtonImage{.src = d.overSrc, .path = d.overPath, .x = d.overX, .y = d.overY};
  if (auto img = b->makeImage(over)) {
    img->setVisible(false);
    if (d.overAlpha) img->setAlpha(*d.overAlpha);
    if (d.overScale) img->setScale(*d.overScale, *d.overScale);
    b->insert(img);
    b->overImg_ = img;
  }
  if (d.text) b->makeLabel(*d.text);
  // The button holds this listener, so a shared pointer captured here would keep the button alive
  // for good. The lock taken on each event keeps it alive until handleTouch returns, even if a
  // handler drops the last outside reference.
  std::weak_ptr<platform::DisplayObject> weak = b->weak_from_this();
  b->addTouchListener([weak](const platform::TouchEvent& e) {
    auto self = weak.lock();
    return self && static_cast<Button&>(*self).handleTouch(e);
  });
  if (d.x) b->setX(*d.x);
  if (d.y) b->setY(*d.y);
  return b;
}

// Returns null for an empty src. The picture file is read only when a dimension is missing, and a
// given dimension is kept without scaling the other: x = 100 with no y on a 200 x 80 picture shows
// 100 x 80. An unreadable size is logged and the missing dimension becomes 0.
std::shared_ptr<platform::ImageObject> Button::makeImage(const ButtonImage& image) const {
  if (image.src.empty()) return nullptr;
  std::string path = image.path.empty() ? image.src : (std::filesystem::path(image.path) / image.src).string();
  double w = image.x.value_or(0), h = image.y.value_or(0);
  if (!image.x || !image.y) {
    std::optional<std::filesystem::path> file =
        image.path.empty() ? system_.resourcePath(image.src) : std::optional(std::filesystem::path(path));
    auto size = file ? platform::pngSize(*file) : std::nullopt;
    if (!size) platform::log("button", std::string("no size for picture \"") + image.src + "\"");
    if (!image.x) w = size ? size->width : 0;
    if (!image.y) h = size ? size->height : 0;
  }
  auto img = platform::ImageObject::create(path, w, h);
  img->name = image.src;
  return img;
}

void Button::makeLabel(const std::string& text) {
  double size = platform::asNumber(def_.size).value_or(kDefaultLabelSize);
  double dx = platform::asNumber(def_.xOffset).value_or(0);
  double dy = platform::asNumber(def_.offset).value_or(0);
  std::string font = def_.font.empty() ? kSystemBoldFont : def_.font;
  // More screen pixels than content points: draw at twice the size, shown
  // at half, so the label keeps its size in points and is sharper.
  bool highRes = stage_.contentScale() < 1;
  labelScale_ = highRes ? 0.5 : 1;
  double drawSize = highRes ? size * 2 : size;
  // Each layer is inserted as it is made, so the order of the calls below is the stacking order:
  // highlight, shadow, then the text on top.
  auto make = [&](platform::Color color, double x, double y) {
    auto t = platform::TextObject::create(text, font, drawSize);
    t->color = color;
    t->setScale(labelScale_, labelScale_);
    t->setPosition(x + dx, y + dy);
    insert(t);
    return t;
  };
  const Rgba255& c = def_.textColor;
  if (def_.emboss) {
    // The mean of the channels decides which edge is strong: white text (255) gets a faint
    // highlight of alpha 20 and a shadow of 128, black text (0) a highlight of 140 and a shadow of
    // 20.
    bool light = (c.r + c.g + c.b) / 3.0 > 127;
    highlight_ = make(color255(255, 255, 255, light ? 20 : 140), 1.5, 1.5);
    shadow_ = make(color255(0, 0, 0, light ? 128 : 20), -1, -1);
  }
  text_ = make(color255(c.r, c.g, c.b, c.a), 0, 0);
  // showPressed updates the label only on a change, so a label replaced during a press has to take
  // the current look here.
  setLabelLook(labelPressed_);
}

void Button::removeLabel() { platform::removeAndReset(text_, shadow_, highlight_); }

void Button::setText(const std::string& text) {
  removeLabel();
  makeLabel(text);
}

void Button::setDefaultImg(const ButtonImage& image) {
  platform::removeAndReset(defaultImg_);
  if (auto img = makeImage(image)) {
    insert(img);
    defaultImg_ = img;
  }
}

void Button::setOverImg(const ButtonImage& image) {
  platform::removeAndReset(overImg_);
  if (auto img = makeImage(image)) {
    img->setVisible(false);
    insert(img);
    overImg_ = img;
  }
}

void Button::clean() { platform::removeAndReset(defaultImg_, overImg_); }

void Button::setActive(bool active) {
  isActive_ = active;
  // A touch held now goes on to its end here, but shows and reports nothing.
  if (!active && isFocus_) showPressed(false);
}

void Button::markRemoved() {
  isFocus_ = false;
  Group::markRemoved();
}

// Scales the label by the ratio of the over image to the default one, on top of labelScale_: a
// default at 1, an over at 0.9 and a labelScale_ of 0.5 give 0.45. A default scale of 0 leaves the
// ratio at 1, which avoids dividing by zero.
void Button::setLabelLook(bool pressed) {
  auto* def = defaultImg_.get();
  auto* over = overImg_.get();
  double rx = 1, ry = 1, alpha = 1;
  if (pressed) {
    if (def && over && def->xScale() != 0 && def->yScale() != 0) {
      rx = over->xScale() / def->xScale();
      ry = over->yScale() / def->yScale();
    }
    if (over) alpha = over->alpha();
  } else if (def) {
    alpha = def->alpha();
  }
  for (auto* r : {&highlight_, &shadow_, &text_}) {
    if (auto* t = r->get()) {
      t->setScale(labelScale_ * rx, labelScale_ * ry);
      t->setAlpha(alpha);
    }
  }
}

void Button::showPressed(bool pressed) {
  if (auto* d = defaultImg_.get()) d->setVisible(!pressed);
  if (auto* o = overImg_.get()) o->setVisible(pressed);
  // Moved events call this repeatedly, so the label is restyled only when the state flips.
  if (labelPressed_ != pressed) {
    labelPressed_ = pressed;
    setLabelLook(pressed);
  }
}

bool Button::inside(const platform::TouchEvent& e) const { return contentBounds().contains({e.x, e.y}); }

void Button::releaseFocus() {
  // The focus may already have moved on (that is what cancelled the touch).
  if (input_.focus(focusId_) == this) input_.setFocus(nullptr, focusId_);
}

// Calls at most one handler: onEvent takes both phases when set, and the raw handlers are looked
// at only without it. The handler runs from a local copy, so the call does not rely on def_ while
// it runs.
void Button::report(const char* phase, const platform::TouchEvent& e) {
  bool press = std::string_view(phase) == "press";
  if (def_.onEvent) {
    platform::Bounds b = contentBounds();
    ButtonEvent ev{.phase = phase, .id = def_.id, .isActive = isActive_, .target = this, .x = e.x - b.xMin,
                   .y = e.y - b.yMin};
    auto handler = def_.onEvent;
    handler(ev);
  } else if (press && def_.onPress) {
    auto handler = def_.onPress;
    handler(e);
  } else if (!press && def_.onRelease) {
    auto handler = def_.onRelease;
    handler(e);
  }
}

bool Button::handleTouch(const platform::TouchEvent& e) {
  if (isRemoved()) return false;
  if (e.phase == platform::TouchPhase::Began) {
    if (!isActive_) return false;
    // A second finger is consumed here without a press, and its later events fail the id check
    // below.
    if (isFocus_) return true;  // one touch at a time
    showPressed(true);
    isFocus_ = true;
    focusId_ = e.id;
    // Focus first, so the rest of this touch comes here whatever the
    // handler does with the button.
    input_.setFocus(this, e.id);
    report("press", e);
    return true;
  }
  if (!isFocus_ || e.id != focusId_) return false;
  bool in = inside(e);
  if (e.phase == platform::TouchPhase::Moved) {
    // Sliding off the button shows the normal look and sliding back shows the press again, unless
    // the button has been made inactive meanwhile.
    showPressed(isActive_ && in);
    return true;
  }
  // The look, the flag and the focus are all reset before the report, so a release handler finds
  // the button idle and may remove it or move the focus. A touch that is cancelled or ends outside
  // stops here without a report.
  showPressed(false);
  isFocus_ = false;
  releaseFocus();
  if (e.phase == platform::TouchPhase::Ended && in && isActive_) report("release", e);
  return true;
}

std::shared_ptr<Button> newButton(ButtonDef def) {
  auto* s = GameServices::current();
  if (!s) {
    platform::log("button", "no game services yet; no button made");
    return nullptr;
  }
  return Button::create(s->engine(), std::move(def));
}

ButtonDef boxButtonDef(std::string file, double left, double top, double w, double h, std::string id,
                       ButtonHandler onEvent) {
  ButtonDef def;
  def.defaultSrc = std::move(file);
  def.defaultX = w;
  def.defaultY = h;
  def.onEvent = std::move(onEvent);
  // A button is positioned by its centre, so a box with left 100 and width 60 gives x = 130.
  def.x = left + w / 2;
  def.y = top + h / 2;
  def.id = std::move(id);
  return def;
}

ButtonHandler onReleaseWithId(std::function<void(const std::string& id)> fn) {
  return [fn = std::move(fn)](const ButtonEvent& e) {
    // A button without an id never reaches fn.
    if (e.phase == "release" && e.id) fn(*e.id);
  };
}

}  // namespace glorp::ui
