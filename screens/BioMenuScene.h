#pragma once
// "biomenu": the biographies of the game's 20 characters, one picture at a
// time between a fixed head and foot. The left half of the screen pages
// back, the right half forward (wrapping at both ends); the back area at the
// top left returns to "mainmenu". Changes no setting and no flag.

#include <array>
#include <memory>
#include <vector>

#include "app/ui/Button.h"
#include "platform/display/Display.h"
#include "platform/scene/SceneManager.h"

namespace platform {
class Engine;
}

namespace glorp {
class GameServices;
}

namespace glorp::screens {

// The bio list in paging order; a name's picture is "menus/bio_<name>.png".
inline constexpr std::array<const char*, 20> kBioNames{
    "olly",  "jozet", "tork",     "flip", "frankus", "loon", "daze",   "buck",  "chomp",  "dreek",
    "fern",  "foureyes", "furl",  "joody", "moog",   "munch", "pepper", "puffy", "rumple", "stench"};

// The bio index after a step of -1 or +1 from index (1 to 20), wrapping.
int stepBio(int index, int step);

class BioMenuScene final : public platform::Scene {
 public:
  // Both must outlive the scene.
  BioMenuScene(platform::Engine& engine, GameServices& services);

  void willEnter() override;  // head, foot, borders, touch areas, the first bio
  void enter() override;      // logs "enter_biomenu"
  void exit() override;       // touch areas and borders removed

  // The position shown, 1 to 20.
  int bioIndex() const { return index_; }

 private:
  void showBio();
  void onRelease(const ui::ButtonEvent& e);
  void removeAll();

  platform::Engine& engine_;
  GameServices& services_;
  bool isSoundOn_ = false;
  int index_ = 1;
  platform::Ref<platform::ImageObject> bio_;
  std::vector<platform::Ref<platform::DisplayObject>> fixed_;  // head, foot, borders
  std::vector<std::shared_ptr<ui::Button>> areas_;
};

}  // namespace glorp::screens
