#pragma once
// The "levelError" scene: one page that explains the first error found in a
// level file, from the hand-over flags the level left, and goes back to the
// level select (or the community browser for a community level) on a tap.
// No enter handler and no analytics event.

#include "app/Flags.h"
#include "app/SceneNames.h"
#include "platform/codec/Value.h"
#include "platform/display/Display.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneManager.h"

#include <string>

namespace glorp {
class GameServices;
}

namespace glorp::level {

class LevelErrorScene : public platform::Scene {
 public:
  // Both must outlive the scene.
  LevelErrorScene(platform::Engine& engine, Flags& flags);

  // Before it shows: reads the three hand-over flags, clears them and builds
  // the page (background, message, "Tap to continue.").
  void willEnter() override;
  // Leaving: removes the touch handlers and the page.
  void exit() override;
  // Being removed from memory: drops what is left.
  void destroy() override;

  // The report the page explains (the flags' values as read on will-enter).
  const std::string& errorType() const { return errorType_; }
  const platform::Value& errorParamA() const { return errorParamA_; }
  const platform::Value& errorParamB() const { return errorParamB_; }
  // The page's objects; empty before will-enter and after exit.
  platform::Ref<platform::RectShape> pageBackground() const { return pageBackground_; }
  platform::Ref<platform::TextObject> pageText() const { return pageText_; }
  platform::Ref<platform::TextObject> pageContinueText() const { return pageContinueText_; }

 private:
  // The first touch event on the page leads on; later ones are ignored.
  bool onTouch(const platform::TouchEvent& e);
  void removePage();

  platform::Engine& engine_;
  Flags& flags_;
  std::string errorType_;
  platform::Value errorParamA_, errorParamB_;
  platform::Ref<platform::RectShape> pageBackground_;
  platform::Ref<platform::TextObject> pageText_;
  platform::Ref<platform::TextObject> pageContinueText_;
  bool leaving_ = false;
};

// Registers "levelError" with the engine's scene manager, on the services'
// flags. Both must outlive the scene manager's scenes.
void registerLevelErrorScene(platform::Engine& engine, GameServices& services);

}  // namespace glorp::level
