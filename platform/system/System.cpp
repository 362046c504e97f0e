/*
 * Resolves resource and document names under two roots, passes application events to listeners,
 * and works out the default directories and the per-install id. A name that resolveSafe refuses
 * comes back as nothing, so it counts as a resource that does not exist. The static methods use no
 * System object, so they can supply the constructor's arguments.
 */
#include "platform/system/System.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/system/Paths.h"

namespace platform {

const char* appEventName(AppEvent e) {
  switch (e) {
    case AppEvent::Start: return "applicationStart";
    case AppEvent::Exit: return "applicationExit";
    case AppEvent::Suspend: return "applicationSuspend";
    case AppEvent::Resume: return "applicationResume";
  }
  return "";
}

System::System(std::filesystem::path resourceRoot, std::filesystem::path documentsDir)
    : resourceRoot_(std::move(resourceRoot)), documentsDir_(std::move(documentsDir)) {}

std::optional<std::filesystem::path> System::resourcePath(std::string_view name) const {
  return resolveSafe(resourceRoot_, name);
}

bool System::resourceExists(std::string_view name) const {
  auto p = resourcePath(name);
  std::error_code ec;
  return p && std::filesystem::is_regular_file(*p, ec);
}

std::optional<std::filesystem::path> System::documentPath(std::string_view name) const {
  return resolveSafe(documentsDir_, name);
}

int System::addAppListener(AppListener l) {
  // Ids count up from 1 and the map is sorted by id, which is what makes listeners run in the
  // order added.
  appListeners_.emplace(++lastListener_, std::move(l));
  return lastListener_;
}

void System::removeAppListener(int id) { appListeners_.erase(id); }

void System::deliver(AppEvent e) {
  // The loop runs over a copy, so a listener may add or remove listeners. One removed midway is
  // skipped by the count test; one added midway misses this event.
  auto copy = appListeners_;
  for (auto& [id, l] : copy)
    if (appListeners_.count(id) && l) l(e);
}

std::filesystem::path System::defaultResourceRoot(const char* argv0) {
  std::error_code ec;
  if (const char* env = std::getenv("GLORP_ASSETS"); env && *env) return env;
  if (argv0 && *argv0) {
    auto exe = std::filesystem::weakly_canonical(std::filesystem::path(argv0), ec);
    auto beside = exe.parent_path() / "assets";
    if (std::filesystem::is_directory(beside, ec)) return beside;
  }
  return GLORP_ASSET_DIR;
}

std::filesystem::path System::defaultDocumentsDir() {
  std::filesystem::path base;
  // A relative XDG_DATA_HOME is ignored, as the XDG base directory specification asks.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  auto dir = base / "glorp-zida";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
  return dir;
}

std::string System::loadDeviceId(const std::filesystem::path& documentsDir) {
  auto file = documentsDir / "device-id";
  // Only the length is checked: 32 characters followed by a newline make 33, and a new id replaces
  // them.
  if (auto text = readFile(file, 256); text && text->size() == 32) return *text;
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id.push_back(hex[rd() % 16]);
  writeFile(file, id);
  return id;
}

}  // namespace platform
