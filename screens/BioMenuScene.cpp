/*
 * Pages through character pictures by swapping one picture object between a fixed head and foot.
 * Will-enter clears what the last visit kept, goes back to the first bio and lays three touch
 * areas over the page. A release reaches onRelease, which moves index_ through stepBio and has
 * showBio replace the picture. The sound setting is read once per visit, on will-enter.
 */
#include "screens/BioMenuScene.h"

#include "app/GameServices.h"
#include "app/SceneNames.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "app/ui/ImageDef.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"

namespace glorp::screens {

namespace {

constexpr int kBioCount = static_cast<int>(kBioNames.size());

// A touch area in content points. The back area ends at y 120, the two paging areas start at 130
// and meet at x 480, so the areas do not overlap.
struct Area {
  const char* id;
  double left, top, width, height;
};
constexpr Area kAreas[] = {
    {"BackButton", 40, 10, 111, 110},
    {"LeftButton", 0, 130, 480, 510},
    {"RightButton", 480, 130, 480, 510},
};

// A picture named after its file: leaving keeps the head and foot and takes
// the borders by their names.
std::shared_ptr<platform::ImageObject> picture(ui::ImageDef def) {
  // exit finds the borders by the word "border" in this name, so a renamed border file must keep
  // that word or it stays up after leaving.
  def.name = def.file;
  return ui::topLeftImage(def);
}

}  // namespace

// A step of 0 counts as forward. From 1 a step back gives 20; from 20 a step forward gives 1.
int stepBio(int index, int step) {
  if (step < 0) return index <= 1 ? kBioCount : index - 1;
  return index >= kBioCount ? 1 : index + 1;
}

BioMenuScene::BioMenuScene(platform::Engine& engine, GameServices& services) : engine_(engine), services_(services) {}

void BioMenuScene::willEnter() {
  removeAll();
  isSoundOn_ = platform::truthy(retrieveSettings("isSoundOn"));
  bool ipad = engine_.system().info().isIPad();
  if (ipad) {
    fixed_.push_back(view().insert(picture(
        {.file = "menus/bio_head_ipad.png", .top = engine_.stage().screenOriginY(), .width = 960, .height = 200})));
    fixed_.push_back(
        view().insert(picture({.file = "menus/bio_foot_ipad.png", .top = 620, .width = 960, .height = 60})));
  } else {
    fixed_.push_back(view().insert(picture({.file = "menus/bio_head.png", .width = 960, .height = 160})));
    fixed_.push_back(view().insert(picture({.file = "menus/bio_foot.png", .top = 620, .width = 960, .height = 20})));
    // The borders are made when the stage starts more than one unit left of the content: they
    // cover x -88 to 0 and 960 to 1048.
    if (engine_.stage().screenOriginX() < -1) {
      fixed_.push_back(
          view().insert(picture({.file = "menus/bio_left_border.png", .left = -88, .width = 88, .height = 640})));
      fixed_.push_back(
          view().insert(picture({.file = "menus/bio_right_border.png", .left = 960, .width = 88, .height = 640})));
    }
  }
  index_ = 1;
  for (const Area& a : kAreas) {
    auto area = ui::Button::create(
        engine_, ui::boxButtonDef("buttons/spacer.png", a.left, a.top, a.width, a.height, std::string(a.id),
                                  [this](const ui::ButtonEvent& e) { onRelease(e); }));
    area->name = a.id;
    view().insert(area);
    areas_.push_back(area);
  }
  showBio();
}

void BioMenuScene::enter() { services_.analytics().logEvent("enter_biomenu"); }

void BioMenuScene::exit() {
  // The bio picture, head and foot stay with the scene's view; the touch
  // areas and borders go.
  platform::removeAndClear(areas_);
  // The borders leave the view, but their references stay in fixed_ until removeAll runs on the
  // next will-enter.
  for (auto& f : fixed_)
    if (auto* o = f.get(); o && o->name.find("border") != std::string::npos) o->removeSelf();
}

void BioMenuScene::removeAll() {
  platform::removeAndClear(areas_);
  platform::removeAndClear(fixed_);
  platform::removeAndReset(bio_);
}

// index_ counts from 1 and the name array from 0, so index 1 loads "menus/bio_olly.png". The
// picture fills y 160 to 620, where the foot begins.
void BioMenuScene::showBio() {
  platform::removeAndReset(bio_);
  auto p = picture(
      {.file = std::string("menus/bio_") + kBioNames[index_ - 1] + ".png", .top = 160, .width = 960, .height = 460});
  bio_ = view().insert(p);
  // The touch areas stay above the new picture.
  for (auto& a : areas_) view().toFront(a.get());
}

void BioMenuScene::onRelease(const ui::ButtonEvent& e) {
  if (e.phase != "release" || !e.id) return;
  if (isSoundOn_) playSound(getSound("tapsound"));
  if (*e.id == "LeftButton") {
    index_ = stepBio(index_, -1);
    showBio();
  } else if (*e.id == "RightButton") {
    index_ = stepBio(index_, +1);
    showBio();
  } else if (*e.id == "BackButton") {
    engine_.scenes().gotoScene(kMainMenuSceneName);
  }
}

}  // namespace glorp::screens
