#pragma once
// "storyCard": the four intro pages before world 1 level 1 (then the
// inter-level screen), or the card of a completed world after its last
// level (currentLevel 10; then the world map). Like the inter-level screen
// it waits until a previous level scene has been torn down, and only then
// lets a tap leave.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/Button.h"
#include "platform/scene/SceneManager.h"

namespace platform {
class Engine;
}

namespace glorp {
class GameServices;
}

namespace glorp::screens {

class StoryCardScene final : public platform::Scene {
 public:
  static constexpr int kIntroPages = 4;
  static constexpr platform::TimeMs kPollMs = 100;

  // Both must outlive the scene.
  StoryCardScene(platform::Engine& engine, GameServices& services);

  void willEnter() override;  // the first card, its voice, the card button
  void enter() override;      // starts the unload wait, logs the event
  void exit() override;       // the card button removed

  bool isCompletionCard() const { return completion_; }
  int pageNum() const { return pageNum_; }
  bool hasLoaded() const { return hasLoaded_; }

 private:
  void showIntroPage(int n);
  void playVoice(int n);
  void waitForUnload();
  void onRelease();
  void removeCard();

  platform::Engine& engine_;
  GameServices& services_;
  std::optional<double> levelNum_{}, worldNum_{};
  bool completion_ = false;
  bool isMusicOn_ = false;
  bool hasLoaded_ = false;
  bool left_ = false;
  int pageNum_ = 1;
  platform::Ref<platform::DisplayObject> card_, cardIcon_, borderLeft_, borderRight_;
  std::shared_ptr<ui::Button> cardButton_;
};

}  // namespace glorp::screens
