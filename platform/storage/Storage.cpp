#include "platform/storage/Storage.h"

#include "platform/system/Log.h"

namespace platform {

Storage::Storage(std::filesystem::path documentsDir) : dir_(std::move(documentsDir)) {}

bool Storage::isValidBoxName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

StorageBox* Storage::loadBox(std::string_view name) {
  if (!isValidBoxName(name)) {
    platform::log("storage", "refused box name (only letters, digits, '_' and '-')");
    return nullptr;
  }
  auto it = boxes_.find(name);
  if (it != boxes_.end()) return it->second.get();
  auto box = std::make_unique<StorageBox>(dir_ / (std::string(name) + ".db"));
  StorageBox* raw = box.get();
  boxes_.emplace(std::string(name), std::move(box));
  return raw;
}

}  // namespace platform
