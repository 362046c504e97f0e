#pragma once
// One key/value box, kept in memory and written whole to its SQLite file by
// save(). Values keep their JSON type across a save and a new run: booleans,
// whole numbers (stored as integers), fractional numbers, texts and nested
// records and lists. JSON null is "nothing": storing it removes the key.
//
// A save is one transaction (rollback journal, synchronous=FULL), so a crash
// or power loss in the middle of it leaves the last saved box whole. The file
// is owner-only (0600); a directory the box creates is 0700.
//
// A file that cannot be read as a box is logged and the box starts empty; the
// file stays untouched until the next save, which first moves it aside. A row
// that cannot be read costs that row only: the others are kept, the row's key
// is logged, and the next save first copies the file aside. Set-aside files
// are named "<name>.corrupt-<UTC time>" and never overwritten; the oldest and
// the newest four are kept.
//
// A file whose owner made it read-only is never made writable: its saves
// fail. Rights wider than owner-only are narrowed.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class StorageBox {
 public:
  using Items = std::map<std::string, nlohmann::json, std::less<>>;

  // Reads the box kept in `file` (a missing file is an empty box; nothing is
  // created until the first save).
  explicit StorageBox(std::filesystem::path file);
  StorageBox(const StorageBox&) = delete;
  StorageBox& operator=(const StorageBox&) = delete;
  StorageBox(StorageBox&&) = default;
  StorageBox& operator=(StorageBox&&) = default;

  // Stores the value under the key, in memory; null removes the key.
  void store(std::string_view key, nlohmann::json value);
  // The stored value, or null when the key is absent.
  nlohmann::json retrieve(std::string_view key) const;
  // The stored value in place, or nullptr; valid until the key next changes.
  const nlohmann::json* find(std::string_view key) const;
  bool contains(std::string_view key) const { return items_.find(key) != items_.end(); }
  void remove(std::string_view key);
  void clear() { items_.clear(); }
  // Every stored key with its value.
  const Items& items() const { return items_; }

  // Writes the whole box to its file in one transaction. False (and logged)
  // when it could not be written; the file then still holds the last save.
  // Texts that are not valid UTF-8 are written with U+FFFD in place of the
  // bad bytes; a number that is not finite is written as nothing.
  bool save();

  const std::filesystem::path& file() const { return file_; }
  // True when the file could not be read at load and has not yet been moved
  // aside by a save.
  bool wasUnreadable() const { return unreadable_; }
  // True when some rows could not be read at load and the file has not yet
  // been copied aside by a save; droppedKeys() names them (a key that was not
  // text reads as "").
  bool hadDamagedRows() const { return damaged_; }
  const std::vector<std::string>& droppedKeys() const { return droppedKeys_; }
  // The file the last save set aside, or empty.
  const std::filesystem::path& lastSetAside() const { return lastSetAside_; }
  // The set-aside files of this box, oldest first.
  std::vector<std::filesystem::path> setAsideCopies() const;

 private:
  void load();
  void dropRow(const std::string& key, const char* why);
  std::filesystem::path newSetAsideName() const;
  void pruneSetAsideCopies() const;
  bool setAsideUnreadable();
  bool copyAsideDamaged();

  std::filesystem::path file_;
  Items items_;
  bool unreadable_ = false;
  bool damaged_ = false;
  std::vector<std::string> droppedKeys_;
  std::filesystem::path lastSetAside_;
};

}  // namespace platform
