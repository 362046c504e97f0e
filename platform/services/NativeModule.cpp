/*
 * Keeps a map from name to module pointer without owning the modules; registering a name again
 * replaces its pointer.
 */
#include "platform/services/NativeModule.h"

#include <map>
#include <string>

namespace platform {

namespace {

// The static is built on first use, so registration also works during static initialisation. The
// transparent std::less<> lets find() take a string_view directly.
std::map<std::string, NativeModule*, std::less<>>& registered() {
  static std::map<std::string, NativeModule*, std::less<>> modules;
  return modules;
}

}  // namespace

NativeModule* nativeModule(std::string_view name) {
  auto it = registered().find(name);
  return it == registered().end() ? nullptr : it->second;
}

void registerNativeModule(std::string_view name, NativeModule* module) {
  if (module) {
    registered()[std::string(name)] = module;
  } else if (auto it = registered().find(name); it != registered().end()) {
    registered().erase(it);
  }
}

// The cast also gives nullptr when the module under that name has another type.
MoravinModule* moravinModule() { return dynamic_cast<MoravinModule*>(nativeModule("MoravinModule")); }

}  // namespace platform
