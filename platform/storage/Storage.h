#pragma once
// Key/value storage: boxes by name, each kept in "<documentsDir>/<name>.db".
// A box is read once, on its first load; later loads of the same name give
// the same box, with whatever it holds in memory.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/storage/StorageBox.h"

namespace platform {

class Storage {
 public:
  explicit Storage(std::filesystem::path documentsDir);
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  // The box of that name, opened (or started empty) on its first load; it
  // lives as long as this Storage. nullptr (logged) when the name is empty,
  // longer than 64 characters, or holds anything but ASCII letters, digits,
  // '_' and '-'.
  StorageBox* loadBox(std::string_view name);

  // True for a name loadBox accepts.
  static bool isValidBoxName(std::string_view name);

  // Reads the box `name` of documentsDir on the start-up thread
  // (StartUpThread.h), so that its first load there takes it read. That
  // load takes it only when neither the file nor its journal changed since
  // the read, and the read was whole; else it reads the file again. Nothing
  // without a start-up thread.
  static void preloadBox(const std::filesystem::path& documentsDir, std::string_view name);

  const std::filesystem::path& directory() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::map<std::string, std::unique_ptr<StorageBox>, std::less<>> boxes_;
};

}  // namespace platform
