/*
 * Shows a list of achievements a fixed number of rows at a time, each in an earned or a not-earned
 * look. willEnter() reads the settings and lists and builds the objects; enter() reveals the
 * buttons and fills the rows. From then on the up and down areas only move rowNum_, and fillPage()
 * rewrites the same rows from it. made_ holds what has to be removed, while the slots and named
 * references are for changing those objects, so removeAll() drops both together.
 */
#include "screens/AchievementMenuScene.h"

#include "app/Achievements.h"
#include "app/GameServices.h"
#include "app/SceneNames.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "app/ui/MenuPage.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"

#include <algorithm>

namespace glorp::screens {

namespace {

// Rows count from 1 in these sums: the first row's pictures start at 67 + 71 = 138 and the
// second's at 209. Away from Android the first row's text starts at 80 + 71 = 151, 13 points below
// its pictures.
constexpr double kRowTop = 67, kRowPitch = 71, kTextTop = 80;
constexpr double kTextSize = 32;
constexpr double kNameWidth = 292, kDescriptionWidth = 512, kTextBoxHeight = 60;
// Android places the texts by their centre.
constexpr double kAndroidNameX = 248, kAndroidNameY = 108;
constexpr double kAndroidDescriptionX = 655, kAndroidDescriptionY = 116;

const platform::Color kEarnedText = platform::Color::rgb255(255, 255, 255);
const platform::Color kNotEarnedText = platform::Color::rgb255(61, 117, 53);

// Hides through alpha, so the object stays in the view and can be shown again; an empty reference
// is passed over.
void show(const platform::Ref<platform::ImageObject>& r, bool shown) {
  if (auto* o = r.get()) o->setAlpha(shown ? 1 : 0);
}

}  // namespace

int achievementRowUp(int rowNum) { return std::max(1, rowNum - kAchievementPageStep); }

// The largest top row is n - (kAchievementRows - 1), which puts achievement n in the bottom row.
// With, say, 6 rows and 20 achievements that is 15, showing 15 to 20, so a step beyond it is cut
// back to a full last page. The outer max keeps the result at 1 when there are fewer achievements
// than rows.
int achievementRowDown(int rowNum, int n) {
  return std::max(1, std::min(n - (kAchievementRows - 1), rowNum + kAchievementPageStep));
}

AchievementMenuScene::AchievementMenuScene(platform::Engine& engine, GameServices& services)
    : engine_(engine), services_(services) {}

void AchievementMenuScene::willEnter() {
  // What an earlier visit left, when this scene was kept.
  removeAll();
  // Read once for each visit; tapSound() goes by this copy, not by the setting.
  isSoundOn_ = platform::truthy(retrieveSettings("isSoundOn"));
  if (platform::truthy(retrieveSettings("isMusicOn"))) switchMusic("music_theme");
  rowNum_ = 1;
  // The three lists are parallel: one index means the same achievement in each. The first sets the
  // count, and fillPage() shows empty text where either of the others is shorter.
  achievementList_ = getAchievementList();
  achievementNames_ = getAchievementNames();
  achievementDescriptions_ = getAchievementDescriptions();
  makePage();
  makeRows();
  makeControls();
}

void AchievementMenuScene::enter() {
  // makeControls() leaves these buttons at alpha 0 until now. The Game Center button is made only
  // on "iPhone OS", so its reference is empty elsewhere.
  if (auto* b = backButton_.get()) b->setAlpha(1);
  if (auto* b = gameCenterButton_.get()) b->setAlpha(1);
  fillPage();
  services_.analytics().logEvent("enter_achievementmenu");
}

void AchievementMenuScene::exit() { removeAll(); }

// Every picture made here is recorded in made_, so a caller that never changes it, as with the
// page background, can ignore the result.
platform::Ref<platform::ImageObject> AchievementMenuScene::image(const ui::ImageDef& def) {
  auto img = ui::topLeftImage(view(), def);
  made_.push_back(img);
  return img;
}

void AchievementMenuScene::makePage() {
  ui::PageLayout layout = ui::pageLayout(engine_, "menus/achievements_page");
  image(layout.image());
  for (auto& b : ui::makeBorders(view(), layout)) made_.push_back(b);
}

void AchievementMenuScene::makeRows() {
  const bool android = engine_.system().info().name == "Android";
  for (int i = 1; i <= kAchievementRows; ++i) {
    RowSlot& slot = rows_[i - 1];
    const double top = kRowTop + kRowPitch * i;
    slot.star = image({.file = "menus/achievement_star.png", .left = 25, .top = top, .width = 54, .height = 63});
    // Both looks are made in the same place, and fillPage() shows one of them by alpha, so paging
    // needs no new pictures.
    slot.nameHave =
        image({.file = "menus/achievement_have_left.png", .left = 85, .top = top, .width = 292, .height = 66});
    slot.nameNot =
        image({.file = "menus/achievement_not_left.png", .left = 85, .top = top, .width = 292, .height = 66});
    slot.descriptionHave =
        image({.file = "menus/achievement_have_right.png", .left = 385, .top = top, .width = 512, .height = 66});
    slot.descriptionNot =
        image({.file = "menus/achievement_not_right.png", .left = 385, .top = top, .width = 512, .height = 66});

    auto name = platform::TextObject::create("", "Coaster", kTextSize, kNameWidth);
    auto description =
        platform::TextObject::create("", android ? "DISTROB" : "Distro", kTextSize, kDescriptionWidth);
    if (android) {
      // These places are the centres of the texts' 60-point boxes; the text
      // starts at its box's top, whatever its own height.
      name->setReferencePoint(platform::RefPoint::TopLeft);
      // For the first row this gives a name at x 248 - 146 = 102, y 108 - 30 + 71 = 149, and a
      // description at x 399, y 157.
      name->setPosition(kAndroidNameX - kNameWidth / 2, kAndroidNameY - kTextBoxHeight / 2 + kRowPitch * i);
      description->setReferencePoint(platform::RefPoint::TopLeft);
      description->setPosition(kAndroidDescriptionX - kDescriptionWidth / 2,
                               kAndroidDescriptionY - kTextBoxHeight / 2 + kRowPitch * i);
    } else {
      name->setReferencePoint(platform::RefPoint::TopLeft);
      name->setPosition(103, kTextTop + kRowPitch * i);
      description->setReferencePoint(platform::RefPoint::TopLeft);
      description->setPosition(395, kTextTop + kRowPitch * i);
    }
    name->name = "achievementName" + std::to_string(i);
    description->name = "achievementDescription" + std::to_string(i);
    view().insert(name);
    view().insert(description);
    made_.push_back(name);
    made_.push_back(description);
    slot.name = name;
    slot.description = description;
  }
}

void AchievementMenuScene::makeControls() {
  upArrow_ = image({.file = "buttons/up_btn.png", .left = 899, .top = 139, .width = 61, .height = 61});
  downArrow_ = image({.file = "buttons/down_btn.png", .left = 899, .top = 569, .width = 61, .height = 61});

  // Takes the size before the place, while boxButtonDef wants the place first. The release handler
  // captures this, so the buttons must not outlive the scene.
  auto button = [this](const std::string& id, const std::string& file, double w, double h, double left,
                       double top) {
    auto b = ui::Button::create(
        engine_, ui::boxButtonDef(file, left, top, w, h, id,
                                  ui::onReleaseWithId([this](const std::string& which) { onRelease(which); })));
    view().insert(b);
    made_.push_back(b);
    return platform::Ref<ui::Button>(b);
  };
  // The arrows are only pictures; these areas take the taps. They split the strip from x 800 to
  // 960 into an upper half, y 0 to 320, and a lower half, y 320 to 640.
  upArea_ = button("UpButton", "buttons/spacer.png", 160, 320, 800, 0);
  downArea_ = button("DownButton", "buttons/spacer.png", 160, 320, 800, 320);
  backButton_ = button("BackButton", "menus/back_btn.png", 111, 110, 38, 0);
  backButton_->setAlpha(0);
  if (engine_.system().info().name == "iPhone OS") {
    gameCenterButton_ = button("GameCenterButton", "menus/gamecenter_btn.png", 120, 120, 170, 0);
    gameCenterButton_->setAlpha(0);
  }
}

void AchievementMenuScene::fillPage() {
  const int n = static_cast<int>(achievementList_.size());
  for (int i = 1; i <= kAchievementRows; ++i) {
    RowSlot& slot = rows_[i - 1];
    // With rowNum_ at 6, row 1 shows position 6 and row 3 position 8; k is the same position
    // counted from 0, for the lists.
    const int p = rowNum_ + i - 1;  // catalogue position, from 1
    if (p < 1 || p > n) continue;
    const size_t k = static_cast<size_t>(p - 1);
    // Looked up again on every fill, so paging picks up a changed setting.
    const bool earned = platform::truthy(retrieveSettings(achievementKey(achievementList_[k])));
    show(slot.star, earned);
    show(slot.nameHave, earned);
    show(slot.descriptionHave, earned);
    show(slot.nameNot, !earned);
    show(slot.descriptionNot, !earned);
    const platform::Color colour = earned ? kEarnedText : kNotEarnedText;
    if (auto* t = slot.name.get()) {
      t->setText(k < achievementNames_.size() ? achievementNames_[k] : "");
      t->color = colour;
    }
    if (auto* t = slot.description.get()) {
      t->setText(k < achievementDescriptions_.size() ? achievementDescriptions_[k] : "");
      t->color = colour;
    }
  }
  show(upArrow_, rowNum_ != 1);
  show(downArrow_, rowNum_ != n - (kAchievementRows - 1));
}

void AchievementMenuScene::tapSound(const char* name) {
  if (isSoundOn_) playSound(getSound(name));
}

// All the buttons share this handler and are told apart by the ids given in makeControls(); an id
// changed there has to change here too.
void AchievementMenuScene::onRelease(const std::string& id) {
  const int n = static_cast<int>(achievementList_.size());
  if (id == "UpButton") {
    // The touch area stays when its arrow is hidden, so a tap at the end of the list still arrives
    // and is dropped here, before any sound.
    if (rowNum_ <= 1) return;
    tapSound("tapsound_up");
    rowNum_ = achievementRowUp(rowNum_);
    fillPage();
  } else if (id == "DownButton") {
    if (rowNum_ >= n - (kAchievementRows - 1)) return;
    tapSound("tapsound_down");
    rowNum_ = achievementRowDown(rowNum_, n);
    fillPage();
  } else if (id == "BackButton") {
    tapSound("tapsound");
    engine_.scenes().gotoScene(kMainMenuSceneName);
  } else if (id == "GameCenterButton") {
    tapSound("tapsound");
    openGameNetwork();
  }
}

void AchievementMenuScene::openGameNetwork() {
  if (!services_.achievements().isLoggedIntoGameCenter()) {
    // Signing in loads and reconciles the achievements; the view is asked
    // for at once, without waiting for it.
    services_.achievements().initNetwork();
  }
  services_.gameNetwork().showAchievements();
}

void AchievementMenuScene::removeAll() {
  platform::removeAndClear(made_);
  // Reset along with the objects, so the null tests in enter() and fillPage() pass over what is
  // gone.
  rows_ = {};
  upArrow_.reset();
  downArrow_.reset();
  upArea_.reset();
  downArea_.reset();
  backButton_.reset();
  gameCenterButton_.reset();
}

}  // namespace glorp::screens
