/*
 * Keeps the run's flags in a map and gives scenes access to them through the current services.
 * When no services are current, reads yield null or false and writes are dropped, so callers need
 * no check.
 */
#include "app/Flags.h"

#include "app/GameServices.h"

namespace glorp {

platform::Value Flags::get(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? platform::Value() : it->second;
}

void Flags::set(std::string_view key, platform::Value value) {
  // Clearing erases the entry, so null is never stored and size() counts only flags that are set.
  if (value.is_null() || value.is_discarded()) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return;
  }
  values_.insert_or_assign(std::string(key), std::move(value));
}

platform::Value getFlag(std::string_view key) {
  auto* s = GameServices::current();
  return s ? s->flags().get(key) : platform::Value();
}

void setFlag(std::string_view key, platform::Value value) {
  if (auto* s = GameServices::current()) s->flags().set(key, std::move(value));
}

int getNumLevels() { return 9; }

void setLevelLoaded(bool loaded) {
  if (auto* s = GameServices::current()) s->levelIsLoaded = loaded;
}

bool getLevelLoaded() {
  auto* s = GameServices::current();
  return s && s->levelIsLoaded;
}

}  // namespace glorp
