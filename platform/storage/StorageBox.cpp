#include "platform/storage/StorageBox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace platform {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS items(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";

void logFile(const std::filesystem::path& file, const std::string& what) {
  std::fprintf(stderr, "storage: %s: %s\n", file.c_str(), what.c_str());
}

// The parser reads every non-negative whole number as unsigned; keep whole
// numbers as plain integers so a value reads back with the type it was
// stored with.
void normalise(nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) v = static_cast<int64_t>(u);
  } else if (v.is_structured()) {
    for (auto& child : v) normalise(child);
  }
}

// One SQLite connection, closed on scope exit.
class Db {
 public:
  Db(const std::filesystem::path& file, int flags) { rc_ = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr); }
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
  bool ok() const { return rc_ == SQLITE_OK && stmt_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

std::string columnText(sqlite3_stmt* stmt, int col) {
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
  if (dir.empty() || std::filesystem::is_directory(dir, ec)) return true;
  std::vector<std::filesystem::path> missing;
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
// is never readable by others, not even for a moment.
bool ensureOwnerOnlyFile(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
    syncDirectory(file.parent_path());
  } else if (errno != EEXIST) {
    return false;
  }
  return ::chmod(file.c_str(), 0600) == 0;
}

}  // namespace

StorageBox::StorageBox(std::filesystem::path file) : file_(std::move(file)) { load(); }

void StorageBox::store(std::string_view key, nlohmann::json value) {
  if (value.is_null()) {
    remove(key);
    return;
  }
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
    Statement st(db.get(), "SELECT count(*), coalesce(sum(type = 'table' AND name = 'items'), 0) FROM sqlite_master");
    if (!st.ok() || sqlite3_step(st.get()) != SQLITE_ROW) return fail(db.error());
    entries = sqlite3_column_int(st.get(), 0);
    hasItems = sqlite3_column_int(st.get(), 1) != 0;
  }
  if (entries == 0) return;  // created but never saved
  if (!hasItems) return fail("not a box");

  Statement st(db.get(), "SELECT key, value FROM items");
  if (!st.ok()) return fail(db.error());
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    if (sqlite3_column_type(st.get(), 0) != SQLITE_TEXT || sqlite3_column_type(st.get(), 1) != SQLITE_TEXT)
      return fail("a row that is not text");
    auto value = nlohmann::json::parse(columnText(st.get(), 1), nullptr, false);
    if (value.is_discarded()) return fail("a value that is not JSON");
    if (value.is_null()) continue;
    normalise(value);
    items_.insert_or_assign(columnText(st.get(), 0), std::move(value));
  }
  if (rc != SQLITE_DONE) return fail(db.error());
}

bool StorageBox::setAsideUnreadable() {
  auto aside = file_.parent_path() / (file_.stem().string() + ".corrupt");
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
    if (ec) std::filesystem::remove(from, ec);
  }
  logFile(file_, "moved the unreadable file aside as " + aside.filename().string());
  unreadable_ = false;
  return true;
}

bool StorageBox::save() {
  if (unreadable_ && !setAsideUnreadable()) return false;
  if (!ensureDirectory(file_.parent_path()) || !ensureOwnerOnlyFile(file_)) {
    logFile(file_, "not saved: cannot create the file");
    return false;
  }
  Db db(file_, SQLITE_OPEN_READWRITE);
  if (!db.ok()) {
    logFile(file_, "not saved: " + db.error());
    return false;
  }
  sqlite3_busy_timeout(db.get(), 2000);
  auto failed = [&](bool inTransaction) {
    logFile(file_, "not saved: " + db.error());
    if (inTransaction) db.exec("ROLLBACK");
    return false;
  };
  if (!db.exec("PRAGMA journal_mode=DELETE") || !db.exec("PRAGMA synchronous=FULL")) return failed(false);
  if (!db.exec("BEGIN IMMEDIATE")) return failed(false);
  if (!db.exec(kCreateTable) || !db.exec("DELETE FROM items")) return failed(true);
  {
    Statement insert(db.get(), "INSERT INTO items(key, value) VALUES(?1, ?2)");
    if (!insert.ok()) return failed(true);
    for (const auto& [key, value] : items_) {
      std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      sqlite3_bind_text(insert.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert.get(), 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      if (sqlite3_step(insert.get()) != SQLITE_DONE) return failed(true);
      sqlite3_reset(insert.get());
      sqlite3_clear_bindings(insert.get());
    }
  }
  if (!db.exec("COMMIT")) return failed(true);
  return true;
}

}  // namespace platform
