/*
 * Keeps the game's settings in memory and decides when they reach the file. Reads and changes go
 * to one storage box, and until open() succeeds they do nothing or give null. A save either writes
 * at once or, while the deferring test answers true, only marks itself pending for a later flush.
 * Both routes end in writeNow(), so the save callback hears of each attempted write. The free
 * functions at the end forward to the running game's store.
 */
#include "app/Settings.h"

#include <cstdio>

#include "app/GameServices.h"
#include "platform/system/Log.h"

namespace glorp {

namespace {
constexpr const char* kBoxName = "settings";
}

SettingsStore::SettingsStore(platform::Storage& storage, std::function<void(bool written)> onSave)
    : storage_(storage), onSave_(std::move(onSave)) {}

void preloadSettings(const std::filesystem::path& documentsDir) { platform::Storage::preloadBox(documentsDir, kBoxName); }

bool SettingsStore::open() {
  box_ = storage_.loadBox(kBoxName);
  if (!box_) platform::log("settings", std::string("the box \"") + kBoxName + "\" could not be opened");
  return box_ != nullptr;
}

void SettingsStore::store(std::string_view key, platform::Value value) {
  if (box_) box_->store(key, std::move(value));
}

platform::Value SettingsStore::retrieve(std::string_view key) const {
  return box_ ? box_->retrieve(key) : platform::Value();
}

bool SettingsStore::contains(std::string_view key) const { return box_ && box_->contains(key); }

void SettingsStore::remove(std::string_view key) {
  if (box_) box_->remove(key);
}

void SettingsStore::clear() {
  if (box_) box_->clear();
}

// The flush uses the storage box and the save callback, so both must still be usable when the
// store is destroyed.
SettingsStore::~SettingsStore() { flush(); }

bool SettingsStore::save() {
  // The first test matters because calling an empty std::function throws. Three saves inside one
  // frame leave just this flag set, and so cost one write.
  if (deferring_ && deferring_()) {
    pending_ = true;
    return true;
  }
  return writeNow();
}

bool SettingsStore::flush() {
  if (!pending_) return true;
  return writeNow();
}

bool SettingsStore::writeNow() {
  // Cleared before the write and whatever its result: a failed write is not tried again by the
  // next flush, only by a new save.
  pending_ = false;
  bool ok = box_ && box_->save();
  if (onSave_) onSave_(ok);
  return ok;
}

platform::StorageBox::Items SettingsStore::items() const {
  return box_ ? box_->items() : platform::StorageBox::Items{};
}

platform::StorageBox::Items SettingsStore::savedItems() const {
  if (!box_) return {};
  // A second box over the same file is read instead of box_, so changes not yet saved do not show
  // up here.
  platform::StorageBox reader(box_->file());
  return reader.items();
}

std::optional<platform::Value> SettingsStore::savedValue(std::string_view key) const {
  auto all = savedItems();
  auto it = all.find(key);
  if (it == all.end()) return std::nullopt;
  return it->second;
}

// ---- The running game's box.

void storeSettings(std::string_view key, platform::Value value) {
  if (auto* s = GameServices::current()) s->settings().store(key, std::move(value));
}

platform::Value retrieveSettings(std::string_view key) {
  auto* s = GameServices::current();
  return s ? s->settings().retrieve(key) : platform::Value();
}

void removeSettings(std::string_view key) {
  if (auto* s = GameServices::current()) s->settings().remove(key);
}

void clearSettings() {
  if (auto* s = GameServices::current()) s->settings().clear();
}

void saveSettings() {
  if (auto* s = GameServices::current()) s->settings().save();
}

platform::StorageBox::Items getItemsSettings() {
  auto* s = GameServices::current();
  return s ? s->settings().items() : platform::StorageBox::Items{};
}

}  // namespace glorp
