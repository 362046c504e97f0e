#pragma once
// What the server remembers, in its own SQLite file: players (a pid and the
// SHA-256 of their sign-on token, and the account they signed in with),
// accounts (an address, an author name and a salted password hash), the
// shared levels' ids, play counts and ratings, and which player downloaded
// which level. Every statement takes its values as parameters. Safe from
// several threads (one connection, one lock).

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace glorp::levelserver {

// Caps on what requests can make the store keep.
inline constexpr int64_t kMaxPlayers = 100000;
inline constexpr size_t kMaxEmailBytes = 254;
inline constexpr size_t kMaxPasswordBytes = 1024;

// A player identity as the game keeps it.
struct Identity {
  int64_t pid = 0;
  std::string ssotoken{};
};

// A player whose pid and token matched.
struct Player {
  int64_t pid = 0;
  std::optional<int64_t> account{};
};

// A shared level's counts.
struct LevelCounts {
  int64_t id = 0;
  int64_t plays = 0;
  int64_t ratingTotal = 0;
  int64_t ratingCount = 0;
};

class LevelStore {
 public:
  // Opens (making when missing) the store; throws with the reason on failure.
  explicit LevelStore(const std::filesystem::path& file);
  ~LevelStore();
  LevelStore(const LevelStore&) = delete;
  LevelStore& operator=(const LevelStore&) = delete;

  // A new player with a fresh token; nothing once the store holds kMaxPlayers.
  std::optional<Identity> newPlayer();
  // The player whose pid and token these are; nothing for any other pair.
  std::optional<Player> player(int64_t pid, const std::string& ssotoken);
  // Signs in with an address and a password: the given player (when one)
  // gets a fresh token and the account, else a new player is made for it.
  // Nothing when the pair does not match an account (or the store is full).
  std::optional<Identity> signIn(const std::string& email, const std::string& password,
                                 std::optional<int64_t> pid);
  // Adds an account or sets the password and author of an existing one;
  // false with the reason for an unusable address, author or password.
  bool putAccount(const std::string& email, const std::string& author, const std::string& password,
                  std::string& error);
  // The author name of an account.
  std::optional<std::string> authorOf(int64_t account);

  // The ids and counts of level files, giving new files the next free id
  // (ids stay with their file for good).
  std::map<std::string, LevelCounts> levels(const std::vector<std::string>& files);
  // The file of a level id.
  std::optional<std::string> fileOf(int64_t id);
  // Counts one play of a level, and the download by a player when one.
  void countPlay(int64_t id, std::optional<int64_t> pid);
  // Adds a rating of 1 to 5 to a level.
  void rate(int64_t id, int rating);
  // The levels a player has downloaded, the latest first.
  std::vector<int64_t> downloadsOf(int64_t pid);

 private:
  void exec(const char* sql);
  std::optional<Identity> issueToken(int64_t pid);
  std::optional<Identity> makePlayer(std::optional<int64_t> account);

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
};

// An address as accounts are keyed: lower-case ASCII letters, white space
// around it dropped.
std::string normalEmail(const std::string& email);

}  // namespace glorp::levelserver
