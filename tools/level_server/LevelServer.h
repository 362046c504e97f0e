#pragma once
// The local level-sharing server: the game's transaction server and rating
// back end on one loopback port.
//
//   POST /tarnix_server?<endpoint>, Content-Type application/json, body
//   {"params": {...}, "user": {"pid", "ssotoken"}}: the transactions
//   "requestpid", "verifysso", "login", "level.getAllLevels" and
//   "level.getLevelById". Every reply is a JSON record; "userInfo" in it
//   renews the player's identity.
//
//   POST /tarnix_server?level.getAllLevels with a form body
//   "rating=<1..5>&hash=<md5>" and HTTP Basic authorisation: a rating.
//
// Malformed requests get status 400 and {"success": false, "error": "..."}.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/codec/Value.h"
#include "tools/level_server/LevelFolder.h"
#include "tools/level_server/LevelStore.h"

namespace httplib {
class Server;
}

namespace glorp::levelserver {

// Caps on a request.
inline constexpr size_t kMaxRequestBytes = 64u << 10;

struct ServerDef {
  std::filesystem::path levels;     // the shared folder
  std::filesystem::path store;      // the SQLite file
  int port = 0;                     // 0: any free port
  // The Basic pair rating posts must carry. The game's build sends its own
  // pair; a build without one sends the empty user and password.
  std::string basicUser{};
  std::string basicPassword{};
  int threads = 4;
};

// A reply: the HTTP status and the JSON record.
struct Reply {
  int status = 200;
  platform::Value body = platform::Value::object();
};

class LevelServer {
 public:
  // Opens the folder and the store; throws with the reason on failure.
  explicit LevelServer(ServerDef def);
  ~LevelServer();
  LevelServer(const LevelServer&) = delete;
  LevelServer& operator=(const LevelServer&) = delete;

  // Binds 127.0.0.1 on the port; false when it cannot.
  bool bind();
  int port() const { return port_; }
  // Serves until stop() (from another thread or a signal watcher).
  void serve();
  void stop();

  // One transaction, as its JSON body was sent.
  Reply transaction(const std::string& endpoint, const std::string& body);
  // One rating post: its form body and its Authorization header.
  Reply ratingPost(const std::string& body, const std::string& authorization);

  LevelFolder& folder() { return folder_; }
  // The folder's levels now; what it refuses is logged when that changes.
  FolderScan scanFolder();
  LevelStore& store() { return store_; }

 private:
  Reply listing(const platform::Value& params, const std::optional<Player>& player);
  Reply download(const platform::Value& params, const std::optional<Player>& player);
  Reply login(const platform::Value& params, const std::optional<Player>& player);
  Reply verify(const std::optional<Player>& player);
  Reply newIdentity();

  ServerDef def_;
  LevelFolder folder_;
  LevelStore store_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
  std::mutex refusedMutex_;
  std::vector<std::string> refused_;
};

// The identity record of a reply.
platform::Value userInfo(const Identity& id);
// A form body's fields ("a=1&b=2"), percent- and "+"-decoded; nothing for a
// malformed one.
std::optional<std::vector<std::pair<std::string, std::string>>> formFields(const std::string& body);

}  // namespace glorp::levelserver
