/*
 * Fades in a full-page button with its borders and moves on to the main menu. willEnter builds the
 * page and starts both the fade and the start timer. The timer and a tap both end in leave, where
 * left_ makes sure that whichever comes second does nothing.
 */
#include "screens/TitleScene.h"

#include "app/GameServices.h"
#include "app/SceneNames.h"
#include "app/ui/MenuPage.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"

namespace glorp::screens {

TitleScene::TitleScene(platform::Engine& engine, GameServices& services) : engine_(engine), services_(services) {}

void TitleScene::willEnter() {
  left_ = false;
  ui::PageLayout page = ui::pageLayout(engine_, "menus/title");
  titleButton_ = ui::Button::create(engine_, {
                                                 .defaultSrc = page.file,
                                                 .defaultX = page.width,
                                                 .defaultY = page.height,
                                                 .onEvent =
                                                     [this](const ui::ButtonEvent& e) {
                                                       // startTimer_ is 0 until willEnter has finished and
                                                       // again after leaving, so a tap counts only while
                                                       // the timer is pending.
                                                       if (e.phase == "release" && startTimer_) leave();
                                                     },
                                                 .x = page.centreX(),
                                                 .y = page.centreY(),
                                                 .id = "TitleButton",
                                             });
  view().insert(titleButton_);
  std::vector<platform::DisplayObject*> shown{titleButton_.get()};
  borders_.clear();
  for (auto& b : ui::makeBorders(view(), page)) {
    borders_.push_back(b);
    shown.push_back(b.get());
  }
  // Everything starts invisible and fades with the same time, so page and borders appear as one
  // picture.
  for (auto* o : shown) {
    o->setAlpha(0);
    engine_.runtime().addTransition(o->ref<platform::DisplayObject>(),
                                    {.time = kFadeInMs, .alpha = 1.0, .owner = owner()});
  }
  startTimer_ = engine_.runtime().addTimer(kStartDelayMs, [this] { leave(); }, 1, owner());
}

void TitleScene::enter() { services_.analytics().logEvent("enter_title"); }

void TitleScene::exit() {
  platform::removeAndReset(titleButton_);
  platform::removeAndClear(borders_);
}

void TitleScene::leave() {
  if (left_) return;
  left_ = true;
  // After a tap the timer is still pending and has to be stopped. Setting the id to 0 also closes
  // the tap handler's check.
  if (startTimer_) engine_.runtime().cancelTimer(startTimer_);
  startTimer_ = 0;
  engine_.scenes().gotoScene(kMainMenuSceneName, "crossFade");
}

}  // namespace glorp::screens
