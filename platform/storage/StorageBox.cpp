/*
 * Reads the rows of a SQLite table into a sorted map at construction, and on save replaces all
 * rows of that table in one transaction. In between, store and remove touch only the map. Loading
 * can leave two flags that save must settle before it writes: an unreadable file is renamed out of
 * the way, a damaged one is copied and then rewritten in place. If that step fails, save stops
 * with the flag still set, so the old data is not overwritten and the next save tries again. Db
 * and Statement tie the SQLite handles to a scope, which also releases them on an early return.
 */
#include "platform/storage/StorageBox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/system/Log.h"

namespace platform {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS items(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";

void logFile(const std::filesystem::path& file, const std::string& what) {
  platform::log("storage", std::string(file) + ": " + what);
}

// The parser reads every non-negative whole number as unsigned; keep whole
// numbers as plain integers so a value reads back with the type it was
// stored with.
void normalise(nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    // An unsigned 5 becomes a signed 5; a number above 9223372036854775807 does not fit and stays
    // unsigned.
    if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) v = static_cast<int64_t>(u);
  } else if (v.is_structured()) {
    for (auto& child : v) normalise(child);
  }
}

// One SQLite connection, closed on scope exit.
class Db {
 public:
  Db(const std::filesystem::path& file, int flags) { rc_ = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr); }
  // sqlite3_close refuses while a statement is not finalised, so a Statement has to be declared
  // after its Db, to be destroyed before it. A failed open can still leave a handle, which is
  // closed here too; closing null does nothing.
  ~Db() { sqlite3_close(db_); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  bool ok() const { return rc_ == SQLITE_OK; }
  sqlite3* get() const { return db_; }
  std::string error() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }
  bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

 private:
  sqlite3* db_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

// One prepared statement, finalised on scope exit.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // Preparing blank SQL succeeds with a null statement, hence the second check.
  bool ok() const { return rc_ == SQLITE_OK && stmt_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

std::string columnText(sqlite3_stmt* stmt, int col) {
  // The text is fetched before its length: the fetch may convert the value, and the length must be
  // that of the converted form. Taking the length from SQLite also keeps a text with a zero byte
  // whole.
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  int bytes = sqlite3_column_bytes(stmt, col);
  return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

void syncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Creates the directory and any missing parents, each owner-only.
bool ensureDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  // An empty path is the parent of a bare file name, which lies in the current directory, so there
  // is nothing to create.
  if (dir.empty() || std::filesystem::is_directory(dir, ec)) return true;
  std::vector<std::filesystem::path> missing;
  // Walks up to the first folder that exists. For a/b/c with only a present, missing becomes
  // a/b/c, a/b, and the reversed loop below makes a/b first. The root is its own parent, which
  // would otherwise keep the walk going.
  for (auto p = dir; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
    ::chmod(it->c_str(), 0700);
  }
  return std::filesystem::is_directory(dir, ec);
}

// Makes sure the file exists and is owner-only before SQLite opens it, so it
// is never readable by others, not even for a moment. Rights that are too
// wide are narrowed, never widened: a file its owner made read-only stays so
// and is not written (answered as "read-only"), even for a user the kernel
// would let write it.
enum class FileRights { Ok, ReadOnly, Failed };

FileRights ensureOwnerOnlyFile(const std::filesystem::path& file) {
  // O_EXCL makes creation and the test for an existing file one step: either this call made the
  // file with the right mode, or EEXIST leads on to the check of the rights it has.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
    // The new name is an entry in the folder, so the folder has to be synced as well for the file
    // to outlast a power loss.
    syncDirectory(file.parent_path());
    return FileRights::Ok;
  }
  if (errno != EEXIST) return FileRights::Failed;
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return FileRights::Failed;
  mode_t mode = st.st_mode & 07777;
  // The mask can only take bits away: 0644 becomes 0600, while 0444 becomes 0400, which has no
  // owner write bit and is answered as ReadOnly.
  mode_t narrowed = mode & 0600;
  if (narrowed != mode && ::chmod(file.c_str(), narrowed) != 0) return FileRights::Failed;
  return (narrowed & S_IWUSR) ? FileRights::Ok : FileRights::ReadOnly;
}

// Copies `from` to a new owner-only file `to` and syncs it; false (and no
// file left at `to`) when it could not.
bool copyFileSynced(const std::filesystem::path& from, const std::filesystem::path& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // O_EXCL refuses a name already in use, so an earlier copy is not overwritten; that failure
  // returns before the clean-up below could remove it.
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  std::vector<char> buf(1 << 16);
  for (;;) {
    ssize_t n = ::read(in, buf.data(), buf.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    // A write may take only part of the buffer, so the loop goes on from what was written. Zero
    // bytes written counts as failure, since repeating it might not end.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buf.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  if (ok) ok = ::fsync(out) == 0;
  ::close(out);
  ::close(in);
  std::error_code ec;
  if (!ok) std::filesystem::remove(to, ec);
  return ok;
}

// "20261227-195934-123", the UTC time of now to the millisecond; names made
// from it sort by time.
std::string timeStamp() {
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm {};
  ::gmtime_r(&secs, &tm);
  char text[64];
  // The fixed widths with leading zeros are what make text order equal time order.
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return text;
}

}  // namespace

StorageBox::StorageBox(std::filesystem::path file) : file_(std::move(file)) { load(); }

void StorageBox::store(std::string_view key, nlohmann::json value) {
  // Only a null at the top level removes the key; nulls inside a record or list are kept.
  if (value.is_null()) {
    remove(key);
    return;
  }
  // Done here as well as in load, so a value has the same number type before a save as after
  // reading it back.
  normalise(value);
  auto it = items_.find(key);
  if (it != items_.end())
    it->second = std::move(value);
  else
    items_.emplace(std::string(key), std::move(value));
}

nlohmann::json StorageBox::retrieve(std::string_view key) const {
  const nlohmann::json* v = find(key);
  return v ? *v : nlohmann::json();
}

const nlohmann::json* StorageBox::find(std::string_view key) const {
  auto it = items_.find(key);
  return it == items_.end() ? nullptr : &it->second;
}

void StorageBox::remove(std::string_view key) {
  auto it = items_.find(key);
  if (it != items_.end()) items_.erase(it);
}

void StorageBox::load() {
  std::error_code ec;
  bool present = std::filesystem::exists(file_, ec);
  // exists also answers false when the check itself failed. Only the error code tells that from a
  // missing file, and it must not pass for a fresh box.
  if (!present && !ec) return;  // a fresh box

  auto fail = [&](const std::string& why) {
    items_.clear();
    unreadable_ = true;
    logFile(file_, "unreadable (" + why + "); starting empty, the file is kept until the next save");
  };
  if (ec) return fail(ec.message());

  // Read-write, so SQLite can roll back a save that was cut short.
  Db db(file_, SQLITE_OPEN_READWRITE);
  if (!db.ok()) return fail(db.error());
  sqlite3_busy_timeout(db.get(), 2000);

  int entries = 0;
  bool hasItems = false;
  {
    // sqlite_master has a row per table, index and so on. With no rows sum gives NULL, which
    // coalesce turns into 0.
    Statement st(db.get(), "SELECT count(*), coalesce(sum(type = 'table' AND name = 'items'), 0) FROM sqlite_master");
    // SQLite does not read the file's content on opening, so a file that is no database shows
    // itself only at this first query.
    if (!st.ok() || sqlite3_step(st.get()) != SQLITE_ROW) return fail(db.error());
    entries = sqlite3_column_int(st.get(), 0);
    hasItems = sqlite3_column_int(st.get(), 1) != 0;
  }
  // save creates a file of zero length before its transaction; a run that ends between the two
  // leaves this state, which is not damage.
  if (entries == 0) return;  // created but never saved
  if (!hasItems) return fail("not a box");

  // One bad row costs that row only: it is logged and left out, and the file
  // is copied aside before the next save replaces it.
  Statement st(db.get(), "SELECT key, value FROM items");
  if (!st.ok()) return fail(db.error());
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    std::string key = sqlite3_column_type(st.get(), 0) == SQLITE_TEXT ? columnText(st.get(), 0) : std::string();
    if (sqlite3_column_type(st.get(), 0) != SQLITE_TEXT || sqlite3_column_type(st.get(), 1) != SQLITE_TEXT) {
      dropRow(key, "a row that is not text");
      continue;
    }
    // The last argument turns exceptions off; bad text comes back as a discarded value instead.
    auto value = nlohmann::json::parse(columnText(st.get(), 1), nullptr, false);
    if (value.is_discarded()) {
      dropRow(key, "a value that is not JSON");
      continue;
    }
    // Keeps the rule that the map holds no null, so that null from retrieve means an absent key. A
    // number that was not finite is written as null and ends here too.
    if (value.is_null()) continue;
    normalise(value);
    items_.insert_or_assign(std::move(key), std::move(value));
  }
  if (rc != SQLITE_DONE) {
    // Marked as damaged and not as unreadable, so the entries read so far stay in the map and the
    // next save copies the file instead of moving it.
    damaged_ = true;
    logFile(file_, "read stopped part-way (" + db.error() + "); keeping the " + std::to_string(items_.size()) +
                       " entries read, the file is copied aside before the next save");
  }
}

void StorageBox::dropRow(const std::string& key, const char* why) {
  damaged_ = true;
  droppedKeys_.push_back(key);
  logFile(file_, "dropped the entry \"" + key + "\" (" + why + "); the file is copied aside before the next save");
}

std::filesystem::path StorageBox::newSetAsideName() const {
  std::string base = file_.stem().string() + ".corrupt-" + timeStamp();
  std::error_code ec;
  auto name = file_.parent_path() / base;
  // Two copies within the same millisecond share a base name: the second gets -002, the third
  // -003. The shorter name sorts first, so the order by age holds.
  for (int n = 2; std::filesystem::exists(name, ec); ++n) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%03d", n);
    name = file_.parent_path() / (base + suffix);
  }
  return name;
}

std::vector<std::filesystem::path> StorageBox::setAsideCopies() const {
  std::vector<std::filesystem::path> copies;
  std::string legacy = file_.stem().string() + ".corrupt";
  std::string prefix = legacy + "-";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(file_.parent_path(), ec)) {
    std::string name = entry.path().filename().string();
    // Companion files belong to a copy and are not copies themselves; counting them would push
    // real copies out when pruning.
    bool journal = name.ends_with("-journal") || name.ends_with("-wal") || name.ends_with("-shm");
    if (!journal && (name == legacy || name.starts_with(prefix))) copies.push_back(entry.path());
  }
  // The copy without a time stamp is from before copies had one: the oldest.
  std::sort(copies.begin(), copies.end(), [&](const auto& a, const auto& b) {
    bool aLegacy = a.filename() == legacy, bLegacy = b.filename() == legacy;
    if (aLegacy != bLegacy) return aLegacy;
    return a.filename().string() < b.filename().string();
  });
  return copies;
}

void StorageBox::pruneSetAsideCopies() const {
  auto copies = setAsideCopies();
  constexpr size_t kNewestKept = 4;
  if (copies.size() <= kNewestKept + 1) return;
  std::error_code ec;
  // Index 0 is the oldest copy and is skipped. With 7 copies, 1 + 4 and 2 + 4 are below 7, so 1
  // and 2 are removed and 0, 3, 4, 5 and 6 remain.
  for (size_t i = 1; i + kNewestKept < copies.size(); ++i) {
    std::filesystem::remove(copies[i], ec);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
      auto j = copies[i];
      j += suffix;
      std::filesystem::remove(j, ec);
    }
    logFile(file_, "removed the older set-aside copy " + copies[i].filename().string());
  }
}

bool StorageBox::setAsideUnreadable() {
  auto aside = newSetAsideName();
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  if (ec && std::filesystem::exists(file_)) {
    logFile(file_, "not saved: could not move the unreadable file aside (" + ec.message() + ")");
    return false;
  }
  // A journal left beside it belongs to the old file, never to the new one.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    auto from = file_;
    from += suffix;
    if (!std::filesystem::exists(from, ec)) continue;
    auto to = aside;
    to += suffix;
    std::filesystem::rename(from, to, ec);
    // A journal that cannot be moved is deleted: SQLite finds it by name and could roll its old
    // pages into the new file.
    if (ec) std::filesystem::remove(from, ec);
  }
  logFile(file_, "moved the unreadable file aside as " + aside.filename().string());
  unreadable_ = false;
  lastSetAside_ = aside;
  pruneSetAsideCopies();
  return true;
}

bool StorageBox::copyAsideDamaged() {
  auto aside = newSetAsideName();
  if (!copyFileSynced(file_, aside)) {
    logFile(file_, "not saved: could not copy the damaged file aside");
    return false;
  }
  // The copy's name must be on disk before the transaction deletes the old rows, or a power loss
  // could take the only copy of the damaged ones.
  syncDirectory(file_.parent_path());
  logFile(file_, "copied the damaged file aside as " + aside.filename().string());
  // Cleared once the copy exists, even if the save then fails: the file still has its old content,
  // and a retry needs no second copy.
  damaged_ = false;
  lastSetAside_ = aside;
  pruneSetAsideCopies();
  return true;
}

bool StorageBox::save() {
  // Both steps need the old file as it was, so they come before anything that creates or writes
  // it. After a move, the path is free for a new file.
  if (unreadable_ && !setAsideUnreadable()) return false;
  if (damaged_ && !copyAsideDamaged()) return false;
  if (!ensureDirectory(file_.parent_path())) {
    logFile(file_, "not saved: cannot create the folder");
    return false;
  }
  switch (ensureOwnerOnlyFile(file_)) {
    case FileRights::Ok: break;
    case FileRights::ReadOnly: logFile(file_, "not saved: the file is read-only"); return false;
    case FileRights::Failed: logFile(file_, "not saved: cannot create the file"); return false;
  }
  // Opened without the create flag, so SQLite cannot make the file itself with wider rights.
  Db db(file_, SQLITE_OPEN_READWRITE);
  if (!db.ok()) {
    logFile(file_, "not saved: " + db.error());
    return false;
  }
  sqlite3_busy_timeout(db.get(), 2000);
  auto failed = [&](bool inTransaction) {
    // Logged before the rollback, because the message SQLite gives is that of its latest call.
    logFile(file_, "not saved: " + db.error());
    if (inTransaction) db.exec("ROLLBACK");
    return false;
  };
  // Set before BEGIN, since neither setting can be changed inside a transaction.
  if (!db.exec("PRAGMA journal_mode=DELETE") || !db.exec("PRAGMA synchronous=FULL")) return failed(false);
  // Takes the write lock at the start, waiting up to the 2000 ms set above, so another writer is
  // met before any row is touched.
  if (!db.exec("BEGIN IMMEDIATE")) return failed(false);
  // Deleting all rows first is what makes keys removed from the map vanish from the file; until
  // the commit, the old rows can still be restored.
  if (!db.exec(kCreateTable) || !db.exec("DELETE FROM items")) return failed(true);
  {
    Statement insert(db.get(), "INSERT INTO items(key, value) VALUES(?1, ?2)");
    if (!insert.ok()) return failed(true);
    for (const auto& [key, value] : items_) {
      // The replace handler keeps dump from throwing on invalid UTF-8, which would leave save by
      // an exception.
      std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      // SQLITE_STATIC makes SQLite use the bytes without copying them, so key and text must stay
      // alive and unchanged through the step.
      sqlite3_bind_text(insert.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert.get(), 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      if (sqlite3_step(insert.get()) != SQLITE_DONE) return failed(true);
      // A statement must be reset before it can be bound again; clearing the bindings also drops
      // the pointer to text before text is destroyed.
      sqlite3_reset(insert.get());
      sqlite3_clear_bindings(insert.get());
    }
  }
  if (!db.exec("COMMIT")) return failed(true);
  return true;
}

}  // namespace platform
