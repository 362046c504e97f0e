#pragma once
// One running game per documents folder. Every process holds its whole
// settings box in memory and a save writes it whole, so two games on one
// folder would erase each other's progress: the services take this lock when
// they start and drop it when they shut down. The kernel drops it when the
// process dies, however it dies.

#include <filesystem>
#include <optional>

namespace platform {

class DocumentsLock {
 public:
  // The lock file's name inside the documents folder.
  static constexpr const char* kFileName = "game.lock";

  // Takes the lock on `documentsDir` (creating the folder, owner-only, when
  // missing). Empty when another process holds it, or the lock file cannot be
  // made (logged); `heldElsewhere` then says which.
  static std::optional<DocumentsLock> acquire(const std::filesystem::path& documentsDir, bool* heldElsewhere = nullptr);

  DocumentsLock(const DocumentsLock&) = delete;
  DocumentsLock& operator=(const DocumentsLock&) = delete;
  DocumentsLock(DocumentsLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DocumentsLock& operator=(DocumentsLock&& other) noexcept;
  ~DocumentsLock();

 private:
  explicit DocumentsLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace platform
