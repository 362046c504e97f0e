/*
 * Runs the options screen: two switches that write their settings at once, and a lower area that
 * shows either a row of four buttons or the reset confirmation. Controls live in buttons_ under a
 * role name, and a release comes back to onRelease with that role. Swapping the lower area adds
 * the new controls first and removes the old ones from a timer, so both sets exist for a short
 * while. exiting_ blocks taps from willEnter until enter, and again once leave has asked for
 * another scene.
 */
#include "screens/OptionMenuScene.h"

#include "app/Config.h"
#include "app/GameServices.h"
#include "app/SceneNames.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "app/ui/MenuPage.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"

namespace glorp::screens {

namespace {

// The roles swapSoon takes away, so they have to match the names that showRow and showConfirmation
// store in buttons_.
const std::vector<std::string> kRowRoles = {"reset", "about", "credits", "othergames"};
const std::vector<std::string> kConfirmationRoles = {"resetWarning", "resetYes", "resetNo"};

std::string switchImage(bool sound, bool on) {
  if (sound) return on ? "menus/sound_on_btn.png" : "menus/sound_off_btn.png";
  return on ? "menus/music_on_btn.png" : "menus/music_off_btn.png";
}

}  // namespace

OptionMenuScene::OptionMenuScene(platform::Engine& engine, GameServices& services)
    : engine_(engine), services_(services) {}

void OptionMenuScene::willEnter() {
  exiting_ = true;
  // The page of an earlier visit is still here when this scene was kept.
  platform::removeAndClear(page_);
  ui::PageLayout layout = ui::pageLayout(engine_, "menus/options_page");
  auto page = platform::ImageObject::create(layout.file, layout.width, layout.height);
  page->setPosition(layout.centreX(), layout.centreY());
  page_.push_back(view().insert(page));
  for (auto& b : ui::makeBorders(view(), layout)) page_.push_back(b);
}

void OptionMenuScene::enter() {
  exiting_ = false;
  soundOn_ = platform::truthy(retrieveSettings("isSoundOn"));
  musicOn_ = platform::truthy(retrieveSettings("isMusicOn"));
  // Starts the switch guard afresh, so a change made on an earlier visit no longer counts.
  lastButtonTouchTime_ = 0;
  makeButton("sound", "SoundButton", switchImage(true, soundOn_), 143, 143, 270, 235);
  makeButton("music", "MusicButton", switchImage(false, musicOn_), 143, 143, 515, 235);
  showRow();
  makeButton("back", "BackButton", "menus/back_btn_sky.png", 111, 111, 75, 59);
  services_.analytics().logEvent("enter_optionmenu");
}

void OptionMenuScene::exit() {
  // A pending swap is cancelled before the controls go; 0 means that none is pending.
  if (swapTimer_) engine_.runtime().cancelTimer(swapTimer_);
  swapTimer_ = 0;
  platform::removeAndClear(buttons_);
  // The borders go; the page stays under the next scene's fade.
  for (size_t i = 1; i < page_.size(); ++i)
    if (auto* o = page_[i].get()) o->removeSelf();
  // Only ever shrinks: entry 0 is the page picture, pushed first by willEnter, and an empty list
  // stays empty.
  if (page_.size() > 1) page_.resize(1);
}

// resetYes stands for all three confirmation controls, which are made and removed together. After
// a tap on "no" this stays true until the swap timer has run.
bool OptionMenuScene::confirmationShows() const { return buttons_.count("resetYes") != 0; }

void OptionMenuScene::makeButton(const std::string& role, const std::string& id, const std::string& image,
                                 double width, double height, double left, double top) {
  // Buttons are placed by their centre: left 270 with width 143 gives x = 341.5. The role is
  // captured by copy because the handler outlives this call.
  auto button = ui::Button::create(engine_, {
                                                .defaultSrc = image,
                                                .defaultX = width,
                                                .defaultY = height,
                                                .onEvent =
                                                    [this, role](const ui::ButtonEvent& e) {
                                                      if (e.phase == "release") onRelease(role);
                                                    },
                                                .x = left + width / 2,
                                                .y = top + height / 2,
                                                .id = id,
                                            });
  // Takes out an older control of the same role, which would otherwise stay in the view with no
  // entry in buttons_ to remove it by.
  removeControl(role);
  buttons_[role] = view().insert(button);
}

// A role with no control is ignored, so callers can pass a whole list without checking what is
// shown.
void OptionMenuScene::removeControl(const std::string& role) {
  auto it = buttons_.find(role);
  if (it == buttons_.end()) return;
  it->second->removeSelf();
  buttons_.erase(it);
}

void OptionMenuScene::onRelease(const std::string& role) {
  // Once leave has run, a second tap can neither play a sound nor ask for another scene.
  if (exiting_) return;
  if (role == "sound" || role == "music") {
    onSwitch(role == "sound");
  } else if (role == "reset") {
    showConfirmation();
  } else if (role == "resetNo") {
    showRow();
  } else if (role == "resetYes") {
    resetScoresAndLevelsCleared();
    // The switches keep their states: the reset leaves the sound settings alone.
    if (soundOn_) playSound(getSound("tapsound"));
    showRow();
  } else if (role == "about") {
    leave(kAboutSceneName);
  } else if (role == "credits") {
    leave(kCreditSceneName);
  } else if (role == "othergames") {
    leave(kOtherGamesSceneName);
  } else if (role == "back") {
    leave(kMainMenuSceneName);
  }
}

void OptionMenuScene::onSwitch(bool sound) {
  platform::TimeMs now = engine_.runtime().now();
  // Both switches share one time: after a change at 2000, a tap on either is refused at 2500 and
  // accepted at 2501. A refused tap still sets the switch's picture again from the unchanged
  // state.
  if (now <= lastButtonTouchTime_ + kSwitchGuardMs) {
    showSwitch(sound);
    return;
  }
  bool& state = sound ? soundOn_ : musicOn_;
  // state still holds the old value here, so true means the music is being turned off.
  if (!sound) {
    if (state) switchMusic(std::nullopt);
    else switchMusic("music_theme");
  }
  state = !state;
  storeSettings(sound ? "isSoundOn" : "isMusicOn", state);
  showSwitch(sound);
  // state is the new value by now: turning the sound on is confirmed with a tap sound, turning it
  // off stays silent.
  if (sound && state) playSound(getSound("tapsound"));
  saveSettings();
  lastButtonTouchTime_ = now;
}

void OptionMenuScene::showSwitch(bool sound) {
  auto it = buttons_.find(sound ? "sound" : "music");
  if (it == buttons_.end()) return;
  // The cast holds because these two roles are filled only by makeButton. The map's type is wider
  // because the reset warning in it is a text.
  auto* button = static_cast<ui::Button*>(it->second.get());
  ui::ButtonImage image{.src = switchImage(sound, sound ? soundOn_ : musicOn_), .path = "", .x = 143, .y = 143};
  button->setDefaultImg(image);
  // The normal and the pressed picture are both replaced, so a press does not bring back the
  // picture of the old state.
  button->setOverImg(image);
}

void OptionMenuScene::showRow() {
  // "reset" stands for the whole row. If the row is still there because its removal is pending,
  // nothing is made again, and swapSoon below replaces that removal with one for the confirmation.
  if (!buttons_.count("reset")) {
    makeButton("reset", "ResetButton", "menus/reset_btn.png", 111, 110, 150, 414);
    makeButton("about", "AboutButton", "menus/about_btn.png", 111, 110, 325, 414);
    makeButton("credits", "CreditsButton", "menus/credits_btn.png", 111, 110, 500, 414);
    makeButton("othergames", "OtherGamesButton", "menus/other_games_btn.png", 111, 110, 675, 414);
  }
  swapSoon(kConfirmationRoles);
}

void OptionMenuScene::showConfirmation() {
  if (!confirmationShows()) {
    auto warning = platform::TextObject::create(
        "This will erase all data\nexcept anything you've\npurchased.  Are you sure?", "Coaster", 32, 535);
    warning->setReferencePoint(platform::RefPoint::TopLeft);
    warning->setPosition(140, 414);
    warning->name = "resetWarning";
    // The warning does not go through makeButton, so the old entry is cleared by hand here.
    removeControl("resetWarning");
    buttons_["resetWarning"] = view().insert(warning);
    makeButton("resetYes", "ResetYesButton", "menus/yes_btn.png", 144, 144, 675, 394);
    makeButton("resetNo", "ResetNoButton", "menus/no_btn.png", 144, 144, 500, 394);
  }
  swapSoon(kRowRoles);
}

void OptionMenuScene::swapSoon(std::vector<std::string> rolesToRemove) {
  // The controls that make way go on a later frame, after the tap that
  // asked has been handled; a newer swap replaces a pending one.
  if (swapTimer_) engine_.runtime().cancelTimer(swapTimer_);
  swapTimer_ = engine_.runtime().addTimer(
      1,
      [this, roles = std::move(rolesToRemove)] {
        // Zeroed first, so that exit or a newer swap does not try to cancel a timer that has
        // already fired.
        swapTimer_ = 0;
        removeRoles(roles);
      },
      1, owner());
}

void OptionMenuScene::removeRoles(const std::vector<std::string>& roles) {
  for (auto& role : roles) removeControl(role);
}

void OptionMenuScene::leave(const char* scene) {
  // Set before the scene change is requested, and it stays set until the next enter.
  exiting_ = true;
  if (soundOn_) playSound(getSound("tapsound"));
  engine_.scenes().gotoScene(scene);
}

}  // namespace glorp::screens
