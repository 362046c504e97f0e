/*
 * Shows one page explaining the reported level error and leaves it on a tap. The report arrives in
 * flags: willEnter takes the values into members, empties the flags, has the message composed and
 * puts three listening objects into the view. onTouch then picks the next scene from the current
 * world, and exit and destroy both end in removePage. registerLevelErrorScene gives the scene
 * manager the factory that makes the scene.
 */
#include "level/errors/LevelErrorScene.h"

#include "app/GameServices.h"
#include "app/ui/MenuPage.h"
#include "level/errors/LevelErrorReporter.h"
#include "level/errors/LevelErrors.h"
#include "platform/system/Log.h"

#include <memory>
#include <optional>

namespace glorp::level {

using platform::Value;

namespace {

constexpr const char* kFont = "Coaster";
constexpr double kFontSize = 32;
const platform::Color kBlack{0, 0, 0, 1};

std::shared_ptr<platform::TextObject> pageLine(const std::string& text, double x, double y, double width) {
  auto t = platform::TextObject::create(text, kFont, kFontSize, width);
  t->color = kBlack;
  t->setReferencePoint(platform::RefPoint::TopLeft);
  t->setPosition(x, y);
  return t;
}

}  // namespace

LevelErrorScene::LevelErrorScene(platform::Engine& engine, Flags& flags) : engine_(engine), flags_(flags) {}

void LevelErrorScene::willEnter() {
  // Cleared on entry, since a scene object entered a second time would otherwise ignore the taps.
  leaving_ = false;
  const Value type = flags_.get(kLevelErrorTypeFlag);
  errorParamA_ = flags_.get(kLevelErrorParamAFlag);
  errorParamB_ = flags_.get(kLevelErrorParamBFlag);
  // A type that is not a text still names itself on the page.
  errorType_ = parameterText(type);
  // Emptied after the reads above, so a later visit cannot show this report again.
  for (const char* key : {kLevelErrorTypeFlag, kLevelErrorParamAFlag, kLevelErrorParamBFlag}) flags_.set(key, Value());
  // A world that asNumber cannot give counts as 0, which levelErrorMessageInWorld treats as
  // outside worlds 1 to 5.
  const std::optional<double> world = platform::asNumber(flags_.get("currentWorld"));
  const std::string message =
      levelErrorMessageInWorld(world ? static_cast<int>(*world) : 0, errorType_, errorParamA_, errorParamB_);
  platform::log("levelError", message);

  auto page = ui::whitePage(engine_);
  page->name = "pageBackground";

  auto text = pageLine(message, 150, 100, 660);
  text->name = "pageText";
  auto cont = pageLine("Tap to continue.", 150, 500, 660);
  cont->name = "pageContinueText";

  // The same listener goes on the three objects, so a tap on a text acts like one on the
  // background.
  for (platform::DisplayObject* obj : {static_cast<platform::DisplayObject*>(page.get()),
                                       static_cast<platform::DisplayObject*>(text.get()),
                                       static_cast<platform::DisplayObject*>(cont.get())})
    obj->addTouchListener([this](const platform::TouchEvent& e) { return onTouch(e); });

  view().insert(page);
  view().insert(text);
  view().insert(cont);
  pageBackground_ = page;
  pageText_ = text;
  pageContinueText_ = cont;
}

bool LevelErrorScene::onTouch(const platform::TouchEvent&) {
  if (leaving_) return true;
  leaving_ = true;
  const auto n = platform::asNumber(flags_.get("currentWorld"));
  // World 0 is a community level; a world without a number goes to the level menu.
  const bool community = n && *n == 0;
  engine_.scenes().gotoScene(community ? kCommunityMenuSceneName : kLevelMenuSceneName, "crossFade");
  return true;
}

void LevelErrorScene::removePage() {
  for (platform::DisplayObject* obj : {static_cast<platform::DisplayObject*>(pageBackground_.get()),
                                       static_cast<platform::DisplayObject*>(pageText_.get()),
                                       static_cast<platform::DisplayObject*>(pageContinueText_.get())}) {
    // destroy can follow exit, when the references are already empty.
    if (!obj) continue;
    obj->clearTouchListeners();
    obj->removeSelf();
  }
  pageBackground_.reset();
  pageText_.reset();
  pageContinueText_.reset();
}

void LevelErrorScene::exit() { removePage(); }

void LevelErrorScene::destroy() { removePage(); }

void registerLevelErrorScene(platform::Engine& engine, GameServices& services) {
  engine.scenes().registerScene(kLevelErrorSceneName, [&engine, &services] {
    return std::make_unique<LevelErrorScene>(engine, services.flags());
  });
}

}  // namespace glorp::level
