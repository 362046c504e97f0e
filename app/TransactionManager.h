#pragma once
// The one queue to the level-sharing service's transaction server. Requests
// are JSON bodies sent by POST, first in first out, one at a time, each with
// the player's identity `userInfo` (kept in the settings under "userInfo"),
// which any reply may renew. Made with the identity handshake: "requestpid"
// for a new player, "verifysso" for one with a stored pid.

#include "platform/codec/Value.h"
#include "platform/net/HttpClient.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Engine;
}

namespace glorp {

class SettingsStore;

// Called with the decoded reply, or with nothing when the request failed
// (network failure, a status other than 2xx, or a reply that is not JSON). Runs on the main thread
// from the engine's frame; it may queue further requests.
using TransactionCallback = std::function<void(const std::optional<platform::Value>& reply)>;

// How long a request may wait. Short replies (the handshake, listings, login)
// have a total limit per try; a level download may take long as long as it
// flows, and stops once it stalls.
enum class ReplyWait { Short, Download };

struct Transaction {
  std::string endpt{};
  ReplyWait wait = ReplyWait::Short;
  platform::Value params = platform::Value::object();
  TransactionCallback callback{};
  platform::HttpRequest postData{};  // made when the request is sent
};

struct TransactionManagerDef {
  std::string host{};      // the transaction server, with its scheme; "" : every request fails
  std::string deviceId{};  // sent with "requestpid"
  int64_t connectTimeoutMs = 3000;
  int64_t timeoutMs = 8000;                    // each short request, whole
  int64_t downloadTimeoutMs = 10 * 60000;      // a download, whole
  int64_t downloadLowSpeedBytesPerSec = 1024;  // a download slower than this...
  int64_t downloadLowSpeedTimeS = 10;          // ...for this long stops
};

// An identity field as kept: a text of at most 256 printable ASCII
// characters, or a whole number from 0 to 2^53 (kept as a whole number);
// nothing for anything else.
std::optional<platform::Value> identityField(const platform::Value& v);
// The identity a record gives: {pid, ssotoken} when it holds a token (an
// absent pid reads as ""), two empty texts when it holds none; nothing when
// the record is absent, null or not a record, or a field is not an identity
// field.
std::optional<platform::Value> identityFrom(const platform::Value* record);

class TransactionManager {
 public:
  // Starts the HTTP worker (polled by the engine every frame) and sends the
  // first request of the identity handshake at once. The engine and the
  // settings (open) outlive the queue.
  TransactionManager(platform::Engine& engine, SettingsStore& settings, TransactionManagerDef def);
  ~TransactionManager();
  TransactionManager(const TransactionManager&) = delete;
  TransactionManager& operator=(const TransactionManager&) = delete;

  // Queues a request; sends the oldest waiting one at once when none is in
  // flight.
  void addTransaction(std::string endpt, platform::Value params, TransactionCallback callback = {},
                      ReplyWait wait = ReplyWait::Short);
  // Takes an identity record (from a reply or the store) and saves it, as
  // identityFrom reads it; a record that gives none leaves the identity as
  // it was.
  void setUserInfo(const platform::Value* record);
  // The server's base address: the host without its trailing "/"s, and "/".
  std::string getBaseUrl() const;

  // The identity, or nothing before the store or a reply gives one.
  const std::optional<platform::Value>& userInfo() const { return userInfo_; }
  bool transactionInProgress() const { return transactionInProgress_; }
  // The request in flight (address, limits, body), or null when none is.
  const platform::HttpRequest* inFlight() const {
    return transactionInProgress_ ? &currentTransaction_.postData : nullptr;
  }
  size_t waiting() const { return transactions_.size(); }

 private:
  void checkQueueAndSend();
  void sendTransactionToServer();
  void wrapTransaction(Transaction& t) const;
  void onReply(const platform::HttpReply& reply);
  void handshake();

  TransactionManagerDef def_;
  SettingsStore& settings_;
  std::shared_ptr<platform::HttpClient> client_;
  std::deque<Transaction> transactions_;
  Transaction currentTransaction_{};
  bool transactionInProgress_ = false;
  std::optional<platform::Value> userInfo_{};
};

}  // namespace glorp
