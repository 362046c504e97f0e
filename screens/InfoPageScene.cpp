/*
 * Shows one picture as a page-sized button whose release leads back to the options menu.
 * infoPageFor supplies the button id, picture and analytics event, so one scene class serves
 * several pages. exiting_ gates the taps: it is set on will-enter, cleared on enter and set again
 * by the first accepted release.
 */
#include "screens/InfoPageScene.h"

#include "app/GameServices.h"
#include "app/SceneNames.h"
#include "app/ui/MenuPage.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"

namespace glorp::screens {

// A name that matches neither of the first two gets the about page, so a new information page
// needs its own line here.
InfoPage infoPageFor(const std::string& sceneName) {
  if (sceneName == kCreditSceneName) return {"CreditsPageButton", "menus/credits_page", "enter_credit"};
  if (sceneName == kOtherGamesSceneName) return {"OtherGamesPageButton", "menus/other_games_page", "enter_othergames"};
  return {"AboutPageButton", "menus/about_page", "enter_about"};
}

InfoPageScene::InfoPageScene(platform::Engine& engine, GameServices& services, InfoPage page)
    : engine_(engine), services_(services), page_(std::move(page)) {}

void InfoPageScene::willEnter() {
  // Set before anything is built, so a release that arrives before enter is ignored.
  exiting_ = true;
  exit();  // what an earlier visit left
  ui::PageLayout layout = ui::pageLayout(engine_, page_.pageBase);
  pageButton_ = ui::Button::create(engine_, {
                                                .defaultSrc = layout.file,
                                                .defaultX = layout.width,
                                                .defaultY = layout.height,
                                                .onEvent =
                                                    [this](const ui::ButtonEvent& e) {
                                                      if (e.phase != "release" || exiting_) return;
                                                      // Set before the scene change is asked for, so a
                                                      // second release cannot ask for it again.
                                                      exiting_ = true;
                                                      engine_.scenes().gotoScene(kOptionMenuSceneName);
                                                    },
                                                .x = layout.centreX(),
                                                .y = layout.centreY(),
                                                .id = page_.buttonId,
                                            });
  view().insert(pageButton_);
  for (auto& b : ui::makeBorders(view(), layout)) borders_.push_back(b);
}

void InfoPageScene::enter() {
  exiting_ = false;
  services_.analytics().logEvent(page_.enterEvent);
}

// Also called from willEnter, so it has to cope with a first visit, when nothing has been made
// yet.
void InfoPageScene::exit() {
  platform::removeAndReset(pageButton_);
  platform::removeAndClear(borders_);
}

}  // namespace glorp::screens
