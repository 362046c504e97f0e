#pragma once
// Optional native modules: code a build may carry beside the game, made known
// by name before the game looks them up. This desktop carries none, so every
// lookup answers nothing unless something (a test) registers one.

#include <string_view>

namespace platform {

class NativeModule {
 public:
  virtual ~NativeModule() = default;
};

// Shows the level-sharing service's own web page for a player.
class MoravinModule : public NativeModule {
 public:
  // Shows the page at address for the player with that identity; the module
  // reports nothing back.
  virtual void showWebView(std::string_view address, std::string_view pid, std::string_view ssotoken) = 0;
};

// The native module of that name, or nullptr when the build carries none.
NativeModule* nativeModule(std::string_view name);
// Makes a module known by name (nullptr forgets it). The module must outlive
// its registration.
void registerNativeModule(std::string_view name, NativeModule* module);
// nativeModule("MoravinModule"), or nullptr.
MoravinModule* moravinModule();

}  // namespace platform
