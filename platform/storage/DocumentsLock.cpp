/*
 * Holds an exclusive flock on a file through an open descriptor, which the returned object owns
 * until it is destroyed or assigned over. The file stays on disk afterwards and by itself means
 * nothing: only the lock on it counts.
 */
#include "platform/storage/DocumentsLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/system/Log.h"

namespace platform {

std::optional<DocumentsLock> DocumentsLock::acquire(const std::filesystem::path& documentsDir, bool* heldElsewhere) {
  if (heldElsewhere) *heldElsewhere = false;
  std::error_code ec;
  if (!std::filesystem::is_directory(documentsDir, ec)) {
    std::filesystem::create_directories(documentsDir, ec);
    ::chmod(documentsDir.c_str(), 0700);
  }
  auto file = documentsDir / kFileName;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    platform::log("storage", std::string(file) + ": cannot make the lock file (" + std::strerror(errno) + ")");
    return std::nullopt;
  }
  // LOCK_NB answers at once instead of waiting. The lock belongs to this one open of the file, so
  // a second acquire within the same process is refused as well.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    bool busy = errno == EWOULDBLOCK;
    if (heldElsewhere) *heldElsewhere = busy;
    if (!busy) platform::log("storage", std::string(file) + ": cannot lock (" + std::strerror(errno) + ")");
    ::close(fd);
    return std::nullopt;
  }
  return DocumentsLock(fd);
}

DocumentsLock& DocumentsLock::operator=(DocumentsLock&& other) noexcept {
  if (this != &other) {
    // Closing drops the lock held so far, before the other's descriptor is taken over.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

DocumentsLock::~DocumentsLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the lock
}

}  // namespace platform
