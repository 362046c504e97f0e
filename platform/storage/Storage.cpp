/*
 * Hands out one StorageBox per name, built from its file or taken from a read done earlier on the
 * start-up thread. preloadBox queues that read and lists it in gPreloads; the first loadBox for
 * the same path waits for it, takes it off the list and checks file stamps to decide whether the
 * result still holds. gPreloadMutex guards the list and the handover of results, but is not held
 * during the file reading itself.
 */
#include "platform/storage/Storage.h"

#include "platform/system/Log.h"
#include "platform/system/Paths.h"
#include "platform/system/StartUpThread.h"

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

namespace {

// What a file is at a moment: a file rewritten since differs.
struct FileState {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  // The change time also catches a rewrite whose modification time was set back afterwards; the
  // inode catches a file replaced by a rename.
  timespec changed{};
  friend bool operator==(const FileState& a, const FileState& b) {
    auto same = [](const timespec& x, const timespec& y) { return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec; };
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           same(a.modified, b.modified) && same(a.changed, b.changed);
  }
};

FileState stateOf(const std::filesystem::path& file) {
  struct stat st {};
  FileState s;
  // A failed stat gives the default state, so a file missing at both moments compares as
  // unchanged.
  if (::stat(file.c_str(), &st) != 0) return s;
  s = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  return s;
}

std::filesystem::path journalOf(const std::filesystem::path& file) {
  auto j = file;
  j += "-journal";
  return j;
}

// A box read ahead on the start-up thread.
struct Preload {
  std::string file;  // normal form
  FileState before, after, journal;
  std::optional<StorageBox> box;
  bool done = false;
};

std::mutex gPreloadMutex;
std::condition_variable gPreloaded;
std::vector<std::shared_ptr<Preload>> gPreloads;

// The box read ahead from file, if it is still what the file holds.
std::optional<StorageBox> takePreloaded(const std::filesystem::path& file) {
  std::shared_ptr<Preload> p;
  {
    std::unique_lock lock(gPreloadMutex);
    const std::string key = normalPathString(file);
    auto it = std::find_if(gPreloads.begin(), gPreloads.end(), [&](const auto& e) { return e->file == key; });
    if (it == gPreloads.end()) return std::nullopt;
    p = *it;
    // The wait gives up the mutex, so the list may change meanwhile and the iterator cannot be
    // used again. The entry is searched for anew by its pointer.
    gPreloaded.wait(lock, [&] { return p->done; });
    gPreloads.erase(std::find(gPreloads.begin(), gPreloads.end(), p));
  }
  // The first comparison finds a write during the read, the other two a write since then. The
  // fields can be read without the mutex, because the task does not touch them after setting done.
  const bool unchanged = p->before == p->after && stateOf(file) == p->after && stateOf(journalOf(file)) == p->journal;
  if (!p->box || !unchanged || p->box->wasUnreadable() || p->box->hadDamagedRows()) return std::nullopt;
  return std::move(p->box);
}

}  // namespace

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
  const auto file = dir_ / (std::string(name) + ".db");
  std::optional<StorageBox> preloaded = takePreloaded(file);
  // The box moves into its own heap object, so the pointer handed out stays good while the map
  // grows.
  auto box = preloaded ? std::make_unique<StorageBox>(std::move(*preloaded)) : std::make_unique<StorageBox>(file);
  StorageBox* raw = box.get();
  boxes_.emplace(std::string(name), std::move(box));
  return raw;
}

void Storage::preloadBox(const std::filesystem::path& documentsDir, std::string_view name) {
  if (!isValidBoxName(name)) return;
  auto p = std::make_shared<Preload>();
  const auto file = documentsDir / (std::string(name) + ".db");
  p->file = normalPathString(file);
  // Held across the post, so the task cannot publish its result before the entry is in the list.
  std::lock_guard lock(gPreloadMutex);
  const bool posted = StartUpThread::post([p, file] {
    FileState before = stateOf(file), journal = stateOf(journalOf(file));
    // A journal left by a save cut short is rolled back by the load itself.
    std::optional<StorageBox> box;
    // With a journal present the box stays empty, and takePreloaded then makes loadBox read the
    // file itself.
    if (!journal.exists) box.emplace(file);
    FileState after = stateOf(file);
    std::lock_guard held(gPreloadMutex);
    p->before = before;
    p->journal = journal;
    p->after = after;
    p->box = std::move(box);
    p->done = true;
    gPreloaded.notify_all();
  });
  if (posted) gPreloads.push_back(std::move(p));
}

}  // namespace platform
