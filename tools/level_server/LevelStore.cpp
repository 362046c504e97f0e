/*
 * Keeps players, accounts, level counts and downloads in SQLite, with each query going through the
 * small Statement wrapper, which turns SQLite errors into exceptions. The public methods lock
 * mutex_ around their database work, while exec, makePlayer and issueToken leave locking to their
 * caller, because the mutex is not recursive. Tokens and passwords are hashed before they are
 * bound, so the plain token exists only in the Identity handed back. Slow password hashing happens
 * outside the lock. The constructor must finish creating the tables before other methods can
 * prepare their statements.
 */
#include "tools/level_server/LevelStore.h"

#include "tools/level_server/Secrets.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <stdexcept>
#include <utility>

namespace glorp::levelserver {

namespace {

constexpr size_t kTokenBytes = 32;
constexpr size_t kMaxAuthorBytes = 100;

// One prepared statement, its values bound by position (1-based).
class Statement {
 public:
  // Throws when the SQL does not compile. SQLite leaves stmt_ null in that case, so nothing leaks
  // even though the destructor does not run.
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("store: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary such as the
  // result of sha256Hex can be bound and then die before the statement runs.
  Statement& bind(int i, const std::string& v) {
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bindNull(int i) {
    sqlite3_bind_null(stmt_, i);
    return *this;
  }
  // Steps once: true while a row is ready.
  bool row() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("store: ") + sqlite3_errmsg(db_));
    return false;
  }
  // Steps until no row is left, for statements whose rows, if they give any, are not wanted.
  void run() {
    while (row()) {
    }
  }
  int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  // The byte count comes from SQLite rather than from a terminator, so text with an embedded zero
  // byte keeps its full length. NULL reads as an empty string; use isNull where the two must be
  // told apart.
  std::string text(int col) const {
    const auto* p = sqlite3_column_text(stmt_, col);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Refuses control bytes, 0x00 to 0x1f and 0x7f. Bytes from 0x80 up pass, so UTF-8 names are
// accepted. The cast matters where char is signed: without it those bytes would be negative and
// count as below 0x20.
bool printable(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

std::string normalEmail(const std::string& email) {
  size_t a = email.find_first_not_of(" \t\r\n"), b = email.find_last_not_of(" \t\r\n");
  // Text of white space alone has no first character to keep and gives an empty key, which
  // putAccount refuses. Otherwise "  Ann\n" has a = 2 and b = 4, so three characters are kept and
  // become "ann".
  std::string out = a == std::string::npos ? std::string() : email.substr(a, b - a + 1);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

LevelStore::LevelStore(const std::filesystem::path& file) {
  // It holds password and token hashes: readable by its owner only (the
  // journal files take the same mode).
  if (!std::filesystem::exists(file)) {
    // O_EXCL makes this call create the file or fail, never open one that appeared after the
    // check. A failure is not reported here: the SQLite open below gives the reason if the path is
    // unusable.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    // SQLite can hand back a handle even when opening fails, so it is closed here, after its
    // message has been copied. The destructor does not run for a constructor that throws.
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open the store " + file.string() + ": " + why);
  }
  // Another process may hold the file, such as a run that adds an account while the server is up.
  // Statements then wait up to two seconds before they fail as busy.
  sqlite3_busy_timeout(db_, 2000);
  try {
    // SQLite keeps this setting per connection, so it is set at each open; the REFERENCES clauses
    // below depend on it.
    exec("PRAGMA foreign_keys = ON");
    exec("CREATE TABLE IF NOT EXISTS accounts (id INTEGER PRIMARY KEY, email TEXT NOT NULL UNIQUE, "
         "author TEXT NOT NULL, password TEXT NOT NULL)");
    exec("CREATE TABLE IF NOT EXISTS players (pid INTEGER PRIMARY KEY AUTOINCREMENT, token_sha256 TEXT NOT NULL, "
         "account INTEGER REFERENCES accounts(id), created INTEGER NOT NULL)");
    // AUTOINCREMENT keeps SQLite from reusing the id of a deleted row, so an old level id cannot
    // come to mean another file.
    exec("CREATE TABLE IF NOT EXISTS levels (id INTEGER PRIMARY KEY AUTOINCREMENT, file TEXT NOT NULL UNIQUE, "
         "plays INTEGER NOT NULL DEFAULT 0, rating_total INTEGER NOT NULL DEFAULT 0, "
         "rating_count INTEGER NOT NULL DEFAULT 0)");
    exec("CREATE TABLE IF NOT EXISTS downloads (pid INTEGER NOT NULL REFERENCES players(pid), "
         "level INTEGER NOT NULL REFERENCES levels(id), at INTEGER NOT NULL, PRIMARY KEY (pid, level))");
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

LevelStore::~LevelStore() { sqlite3_close(db_); }

// Runs a single statement without values. SQLite compiles just the first statement of the text, so
// each needs its own call.
void LevelStore::exec(const char* sql) { Statement(db_, sql).run(); }

// The caller holds mutex_. That keeps the count and the insert together among this store's
// threads, and keeps sqlite3_last_insert_rowid, which belongs to the whole connection, from
// reporting another thread's insert.
std::optional<Identity> LevelStore::makePlayer(std::optional<int64_t> account) {
  Statement count(db_, "SELECT COUNT(*) FROM players");
  if (count.row() && count.integer(0) >= kMaxPlayers) return std::nullopt;
  const std::string token = randomHex(kTokenBytes);
  Statement insert(db_, "INSERT INTO players (token_sha256, account, created) VALUES (?, ?, ?)");
  insert.bind(1, sha256Hex(token)).bind(3, nowSeconds());
  if (account) insert.bind(2, *account);
  else insert.bindNull(2);
  insert.run();
  return Identity{.pid = sqlite3_last_insert_rowid(db_), .ssotoken = token};
}

// Replaces the player's token hash, so the token used until now stops matching. The caller holds
// mutex_.
std::optional<Identity> LevelStore::issueToken(int64_t pid) {
  const std::string token = randomHex(kTokenBytes);
  Statement(db_, "UPDATE players SET token_sha256 = ? WHERE pid = ?").bind(1, sha256Hex(token)).bind(2, pid).run();
  return Identity{.pid = pid, .ssotoken = token};
}

std::optional<Identity> LevelStore::newPlayer() {
  std::lock_guard<std::mutex> lock(mutex_);
  return makePlayer(std::nullopt);
}

std::optional<Player> LevelStore::player(int64_t pid, const std::string& ssotoken) {
  if (ssotoken.empty()) return std::nullopt;
  const std::string hash = sha256Hex(ssotoken);
  std::lock_guard<std::mutex> lock(mutex_);
  Statement q(db_, "SELECT token_sha256, account FROM players WHERE pid = ?");
  q.bind(1, pid);
  // The pid alone finds the row; the token is then compared by hash. An unknown pid and a wrong
  // token give the same empty result.
  if (!q.row() || !sameText(q.text(0), hash)) return std::nullopt;
  Player p{.pid = pid};
  // A NULL account would read as 0 through integer, so a player who has not signed in is told
  // apart by isNull and keeps an empty account.
  if (!q.isNull(1)) p.account = q.integer(1);
  return p;
}

std::optional<Identity> LevelStore::signIn(const std::string& email, const std::string& password,
                                           std::optional<int64_t> pid) {
  // The size caps come first, so oversized input costs neither a query nor a hash.
  if (email.size() > kMaxEmailBytes || password.size() > kMaxPasswordBytes) return std::nullopt;
  std::optional<int64_t> account;
  std::string stored;
  {
    // The lock covers just the lookup. The id and stored hash are copied out so that the slow
    // check below does not hold up other requests.
    std::lock_guard<std::mutex> lock(mutex_);
    Statement q(db_, "SELECT id, password FROM accounts WHERE email = ?");
    q.bind(1, normalEmail(email));
    if (q.row()) {
      account = q.integer(0);
      stored = q.text(1);
    }
  }
  // An unknown address costs the same hashing as a wrong password.
  static const std::string kNobody = hashPassword(randomHex(16));
  // The comparison runs before the account test on purpose: returning early for a missing account
  // would undo the equal cost.
  const bool matches = passwordMatches(password, account ? stored : kNobody);
  if (!account || !matches) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  if (pid) {
    Statement(db_, "UPDATE players SET account = ? WHERE pid = ?").bind(1, *account).bind(2, *pid).run();
    return issueToken(*pid);
  }
  return makePlayer(account);
}

bool LevelStore::putAccount(const std::string& email, const std::string& author, const std::string& password,
                            std::string& error) {
  const std::string key = normalEmail(email);
  if (key.empty() || key.size() > kMaxEmailBytes || !printable(key) || key.find('@') == std::string::npos) {
    error = "an account needs an address with an \"@\", of at most 254 printable characters";
    return false;
  }
  if (author.empty() || author.size() > kMaxAuthorBytes || !printable(author)) {
    error = "an author name is 1 to 100 printable characters";
    return false;
  }
  if (password.empty() || password.size() > kMaxPasswordBytes) {
    error = "a password is 1 to 1024 bytes";
    return false;
  }
  // Hashed before the lock is taken, since key derivation is slow.
  const std::string hash = hashPassword(password);
  std::lock_guard<std::mutex> lock(mutex_);
  // On a known address the row is updated in place and keeps its id, so players already linked to
  // the account stay linked.
  Statement(db_,
            "INSERT INTO accounts (email, author, password) VALUES (?, ?, ?) "
            "ON CONFLICT(email) DO UPDATE SET author = excluded.author, password = excluded.password")
      .bind(1, key)
      .bind(2, author)
      .bind(3, hash)
      .run();
  return true;
}

std::optional<std::string> LevelStore::authorOf(int64_t account) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement q(db_, "SELECT author FROM accounts WHERE id = ?");
  q.bind(1, account);
  if (!q.row()) return std::nullopt;
  return q.text(0);
}

std::map<std::string, LevelCounts> LevelStore::levels(const std::vector<std::string>& files) {
  std::map<std::string, LevelCounts> out;
  std::lock_guard<std::mutex> lock(mutex_);
  // One transaction covers the whole list, so a failure partway leaves no new ids behind and many
  // new files cost one commit. A file listed twice is found by the SELECT the second time and
  // keeps the id it just got.
  exec("BEGIN");
  try {
    for (const auto& file : files) {
      Statement q(db_, "SELECT id, plays, rating_total, rating_count FROM levels WHERE file = ?");
      q.bind(1, file);
      if (q.row()) {
        out[file] = LevelCounts{.id = q.integer(0), .plays = q.integer(1), .ratingTotal = q.integer(2),
                                .ratingCount = q.integer(3)};
        continue;
      }
      // A file seen for the first time takes the next id.
      Statement(db_, "INSERT INTO levels (file) VALUES (?)").bind(1, file).run();
      out[file] = LevelCounts{.id = sqlite3_last_insert_rowid(db_)};
    }
    exec("COMMIT");
  } catch (...) {
    // Called directly rather than through exec, which could throw and replace the error being
    // passed on.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  return out;
}

std::optional<std::string> LevelStore::fileOf(int64_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement q(db_, "SELECT file FROM levels WHERE id = ?");
  q.bind(1, id);
  if (!q.row()) return std::nullopt;
  return q.text(0);
}

void LevelStore::countPlay(int64_t id, std::optional<int64_t> pid) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Repeated plays by the same player all count here, while the downloads table keeps one row per
  // player and level and just moves its time forward.
  Statement(db_, "UPDATE levels SET plays = plays + 1 WHERE id = ?").bind(1, id).run();
  if (pid)
    Statement(db_,
              "INSERT INTO downloads (pid, level, at) VALUES (?, ?, ?) "
              "ON CONFLICT(pid, level) DO UPDATE SET at = excluded.at")
        .bind(1, *pid)
        .bind(2, id)
        .bind(3, nowSeconds())
        .run();
}

void LevelStore::rate(int64_t id, int rating) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Keeps a sum and a count rather than an average: ratings of 4 and 5 add 9 to the total and 2 to
  // the count. An unknown id matches no row and changes nothing.
  Statement(db_, "UPDATE levels SET rating_total = rating_total + ?, rating_count = rating_count + 1 WHERE id = ?")
      .bind(1, rating)
      .bind(2, id)
      .run();
}

std::vector<int64_t> LevelStore::downloadsOf(int64_t pid) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Times are whole seconds, so downloads can tie; the row inserted later then comes first.
  Statement q(db_, "SELECT level FROM downloads WHERE pid = ? ORDER BY at DESC, rowid DESC");
  q.bind(1, pid);
  std::vector<int64_t> out;
  while (q.row()) out.push_back(q.integer(0));
  return out;
}

}  // namespace glorp::levelserver
