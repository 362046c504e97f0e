#pragma once
// Platform queries and application events. Tests set the platform identity
// and inject application events; the window delivers real ones.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace platform {

struct PlatformInfo {
  std::string name = "Linux";           // "iPhone OS", "Android", "Win", "Mac OS X", "Linux"
  std::string environment = "device";   // "device" or "simulator"
  std::string model = "Desktop";        // "iPad", "iPad Simulator", ...
  std::string deviceId;                 // a random per-install id, never a hardware address

  // The tall 4:3 screen (the device or its simulator): some pages have a
  // picture of their own for it.
  bool isIPad() const { return model == "iPad" || model == "iPad Simulator"; }
};

enum class AppEvent { Start, Exit, Suspend, Resume };
const char* appEventName(AppEvent e);  // "applicationStart", ...

class System {
 public:
  using AppListener = std::function<void(AppEvent)>;

  System(std::filesystem::path resourceRoot, std::filesystem::path documentsDir);

  PlatformInfo& info() { return info_; }
  const PlatformInfo& info() const { return info_; }

  const std::filesystem::path& resourceRoot() const { return resourceRoot_; }
  const std::filesystem::path& documentsDir() const { return documentsDir_; }
  // Resource file by name ("menus/title.png"), through the safe resolver.
  std::optional<std::filesystem::path> resourcePath(std::string_view name) const;
  bool resourceExists(std::string_view name) const;
  // Documents file by name, through the safe resolver.
  std::optional<std::filesystem::path> documentPath(std::string_view name) const;

  // Application events: listeners run in the order added. Delivered by the
  // engine at the start of a frame; deliver() runs them now.
  int addAppListener(AppListener l);
  void removeAppListener(int id);
  void deliver(AppEvent e);

  // Ending the program: the engine's loop stops after the current frame.
  void requestExit() { exitRequested_ = true; }
  bool exitRequested() const { return exitRequested_; }

  // The platform's full garbage collection: nothing to do here.
  void collectGarbage() {}

  // The resource root beside the executable, the GLORP_ASSETS variable, or
  // the build's configured path.
  static std::filesystem::path defaultResourceRoot(const char* argv0);
  // $XDG_DATA_HOME/glorp-zida or ~/.local/share/glorp-zida, created owner-only.
  static std::filesystem::path defaultDocumentsDir();
  // Reads (or makes and stores) the per-install id in the documents dir.
  static std::string loadDeviceId(const std::filesystem::path& documentsDir);

 private:
  PlatformInfo info_;
  std::filesystem::path resourceRoot_;
  std::filesystem::path documentsDir_;
  std::map<int, AppListener> appListeners_;
  int lastListener_ = 0;
  bool exitRequested_ = false;
};

}  // namespace platform
