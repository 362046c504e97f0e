#pragma once
// The settings box "settings": every value the game keeps between runs.
// Changes live in memory until saveSettings; every writer saves right after
// its changes. Saves asked for inside a frame are written once, together, at
// the frame's end (and before a scene change or an application event is
// handled): a frame that ends a level writes the box once, not three times.
// The free functions reach the running game's box.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codec/Value.h"
#include "platform/storage/Storage.h"

namespace glorp {

class SettingsStore {
 public:
  // onSave runs after every save, written or not (the trace's "save" line),
  // and hears whether it was written.
  SettingsStore(platform::Storage& storage, std::function<void(bool written)> onSave);
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  // A save still pending is written.
  ~SettingsStore();

  // Opens the box "settings" (the same box on every call). False, logged,
  // when the storage cannot give it; the store then keeps nothing.
  bool open();
  bool isOpen() const { return box_ != nullptr; }
  // The open box (null before open), for what its load found.
  const platform::StorageBox* box() const { return box_; }

  // Null stores nothing and removes the key.
  void store(std::string_view key, platform::Value value);
  // The stored value, or null when the key is absent.
  platform::Value retrieve(std::string_view key) const;
  bool contains(std::string_view key) const;
  void remove(std::string_view key);
  void clear();
  // Writes the whole box in one transaction; false when it could not. While
  // `deferring` answers true (a frame is running) the write waits for
  // flush(), which writes every save asked for since in one: save() then
  // answers true and a failed write is told through onSave.
  bool save();
  void deferSavesWhile(std::function<bool()> deferring) { deferring_ = std::move(deferring); }
  // Writes the pending save, if any; false when it could not be written.
  bool flush();
  bool savePending() const { return pending_; }
  // Every stored key with its value.
  platform::StorageBox::Items items() const;

  // The value as the box's file holds it now (read fresh, not from memory);
  // nothing when the key is absent there.
  std::optional<platform::Value> savedValue(std::string_view key) const;
  // Everything the file holds now.
  platform::StorageBox::Items savedItems() const;

 private:
  platform::Storage& storage_;
  platform::StorageBox* box_ = nullptr;
  std::function<void(bool written)> onSave_;
  std::function<bool()> deferring_;
  bool pending_ = false;
  bool writeNow();
};

// Reads the box "settings" of documentsDir on the start-up thread, ahead of
// its open (Storage::preloadBox).
void preloadSettings(const std::filesystem::path& documentsDir);

// --- The running game's settings (nothing happens, and reads give null,
// before start-up has made the services).
void storeSettings(std::string_view key, platform::Value value);
platform::Value retrieveSettings(std::string_view key);
void removeSettings(std::string_view key);
void clearSettings();
void saveSettings();
platform::StorageBox::Items getItemsSettings();

}  // namespace glorp
