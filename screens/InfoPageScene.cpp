#include "screens/InfoPageScene.h"

#include "app/GameServices.h"
#include "platform/engine/Engine.h"
#include "screens/MenuPage.h"

namespace glorp::screens {

InfoPage infoPageFor(const std::string& sceneName) {
  if (sceneName == "credit") return {"CreditsPageButton", "menus/credits_page", "enter_credit"};
  if (sceneName == "othergames") return {"OtherGamesPageButton", "menus/other_games_page", "enter_othergames"};
  return {"AboutPageButton", "menus/about_page", "enter_about"};
}

InfoPageScene::InfoPageScene(platform::Engine& engine, GameServices& services, InfoPage page)
    : engine_(engine), services_(services), page_(std::move(page)) {}

void InfoPageScene::willEnter() {
  exiting_ = true;
  exit();  // what an earlier visit left
  PageLayout layout = pageLayout(engine_, page_.pageBase);
  pageButton_ = ui::Button::create(engine_, {
                                                .defaultSrc = layout.file,
                                                .defaultX = layout.width,
                                                .defaultY = layout.height,
                                                .onEvent =
                                                    [this](const ui::ButtonEvent& e) {
                                                      if (e.phase != "release" || exiting_) return;
                                                      exiting_ = true;
                                                      engine_.scenes().gotoScene("optionmenu");
                                                    },
                                                .x = layout.centreX(),
                                                .y = layout.centreY(),
                                                .id = page_.buttonId,
                                            });
  view().insert(pageButton_);
  for (auto& b : makeBorders(view(), layout)) borders_.push_back(b);
}

void InfoPageScene::enter() {
  exiting_ = false;
  services_.analytics().logEvent(page_.enterEvent);
}

void InfoPageScene::exit() {
  if (pageButton_) pageButton_->removeSelf();
  pageButton_.reset();
  for (auto& b : borders_)
    if (auto* o = b.get()) o->removeSelf();
  borders_.clear();
}

}  // namespace glorp::screens
