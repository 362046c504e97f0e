#pragma once
// Settings of the build: service addresses and the secrets the game sends
// (the analytics key, the back end's Basic credential pair). They come from
// the untracked build-settings file, are empty by default, and are never
// logged or shown.

#include <string>

namespace glorp {

struct BuildSettings {
  std::string analyticsKey{};
  std::string transactionHost{};  // with its scheme
  std::string backendHost{};      // with its scheme
  std::string backendUser{};
  std::string backendPassword{};
  std::string tweetPage{};
};

// The values this program was built with.
const BuildSettings& thisBuild();

}  // namespace glorp
