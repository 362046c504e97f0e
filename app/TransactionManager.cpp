/*
 * Sends the game's requests to the back end one at a time, in the order they were added. Each is
 * wrapped with the player's identity just before it goes out, and its reply is handed over when
 * the engine's frame polls the client. A good reply may carry a new identity, which is checked,
 * kept and saved before the request's own callback runs. The constructor queues the identity
 * handshake itself, so that goes out ahead of anything callers add. A failed request is not sent
 * again: its callback hears nothing and the queue moves on.
 */
#include "app/TransactionManager.h"

#include "app/ServerHelpers.h"
#include "app/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/system/Log.h"

#include <cmath>
#include <utility>

namespace glorp {

namespace {

constexpr size_t kMaxIdentityText = 256;
// Up to this size a double holds every whole number exactly, so the conversion to an integer loses
// nothing.
constexpr double kMaxIdentityNumber = 9007199254740992.0;  // 2^53

}  // namespace

std::optional<platform::Value> identityField(const platform::Value& v) {
  if (auto text = platform::asText(v)) {
    if (text->size() > kMaxIdentityText) return std::nullopt;
    // Only printable ASCII passes. A byte above 0x7e is caught on either kind of platform: where
    // char is signed it is negative and fails the first test, elsewhere it fails the second.
    for (char c : *text)
      if (c < 0x20 || c > 0x7e) return std::nullopt;
    return v;
  }
  if (auto n = platform::asNumber(v)) {
    // The range test is written as a negated "inside" so that NaN, which fails each comparison, is
    // refused too. 12.5 and -1 are refused; 0 and 2^53 itself pass.
    if (!(*n >= 0 && *n <= kMaxIdentityNumber) || std::floor(*n) != *n) return std::nullopt;
    // Stored as an integer, so a 42.0 from a reply is written back as 42.
    return platform::Value(static_cast<uint64_t>(*n));
  }
  return std::nullopt;
}

std::optional<platform::Value> identityFrom(const platform::Value* record) {
  if (!record || !record->is_object()) return std::nullopt;
  const platform::Value* token = platform::find(*record, "ssotoken");
  // Without a token the pid is not kept either: a record holding only a pid of 7 gives two empty
  // texts. That is still a valid identity, unlike the nothing returned for a bad field.
  if (!token) return platform::Value{{"pid", ""}, {"ssotoken", ""}};
  const platform::Value* pid = platform::find(*record, "pid");
  // A missing pid counts as empty text, but one that is present and malformed rejects the whole
  // record.
  auto pidField = pid ? identityField(*pid) : platform::Value("");
  auto tokenField = identityField(*token);
  if (!pidField || !tokenField) return std::nullopt;
  return platform::Value{{"pid", *pidField}, {"ssotoken", *tokenField}};
}

TransactionManager::TransactionManager(platform::Engine& engine, SettingsStore& settings, TransactionManagerDef def)
    : def_(std::move(def)), settings_(settings), client_(std::make_shared<platform::HttpClient>()) {
  // Replies are delivered by the frame; the engine outlives this queue.
  engine.addFramePrologue([weak = std::weak_ptr<platform::HttpClient>(client_)] {
    // The engine keeps this prologue after the queue is destroyed. The weak pointer then finds no
    // client and the call does nothing; while it does find one, the local copy keeps the client
    // alive through the poll.
    if (auto c = weak.lock()) c->poll();
  });
  // The handshake comes last because it may send at once and so needs the client and the prologue
  // in place.
  handshake();
}

TransactionManager::~TransactionManager() = default;

std::string TransactionManager::getBaseUrl() const { return hostWithoutTrailingSlash(def_.host) + "/"; }

void TransactionManager::addTransaction(std::string endpt, platform::Value params, TransactionCallback callback,
                                        ReplyWait wait) {
  transactions_.push_back(Transaction{
      .endpt = std::move(endpt), .wait = wait, .params = std::move(params), .callback = std::move(callback)});
  checkQueueAndSend();
}

void TransactionManager::checkQueueAndSend() {
  // Called after each addition and each reply; the flag lets through just one request at a time,
  // and the rest wait in the queue.
  if (transactionInProgress_ || transactions_.empty()) return;
  currentTransaction_ = std::move(transactions_.front());
  transactions_.pop_front();
  transactionInProgress_ = true;
  sendTransactionToServer();
}

// Runs when the request is sent, not when it is added, so a request that waited behind
// "requestpid" carries the identity that reply brought.
void TransactionManager::wrapTransaction(Transaction& t) const {
  platform::Value body = platform::Value::object();
  body["params"] = t.params;
  if (userInfo_) body["user"] = *userInfo_;
  t.postData = platform::HttpRequest{
      .method = platform::HttpMethod::Post,
      .url = getBaseUrl() + "tarnix_server?" + t.endpt,
      .headers = {{"Content-Type", "application/json"}, {"Accept-Language", "en-US"}},
      .body = body.dump(),
      .connectTimeoutMs = def_.connectTimeoutMs,
      .timeoutMs = def_.timeoutMs,
  };
  // A download replaces the overall time limit and adds a low-speed limit; the connect limit stays
  // the same.
  if (t.wait == ReplyWait::Download) {
    t.postData.timeoutMs = def_.downloadTimeoutMs;
    t.postData.lowSpeedBytesPerSec = def_.downloadLowSpeedBytesPerSec;
    t.postData.lowSpeedTimeS = def_.downloadLowSpeedTimeS;
  }
}

void TransactionManager::sendTransactionToServer() {
  wrapTransaction(currentTransaction_);
  // The client lives as long as this queue and drops its callbacks with it.
  client_->request(currentTransaction_.postData, [this](const platform::HttpReply& r) { onReply(r); });
}

void TransactionManager::onReply(const platform::HttpReply& reply) {
  // Cleared before the callback, so a request added there can go out straight away. The
  // checkQueueAndSend() at the end then finds the queue busy and returns.
  transactionInProgress_ = false;
  // The callback may queue (and so replace currentTransaction_): keep it.
  TransactionCallback callback = currentTransaction_.callback;
  // What was sent (a sign-in's password among it) is not kept once answered.
  currentTransaction_.params = platform::Value::object();
  currentTransaction_.postData.body.clear();
  std::optional<platform::Value> decoded;
  if (reply.isError || reply.status < 200 || reply.status > 299) {
    if (!settings_.retrieve("show_debug_text").is_null())
      platform::log("",
                    "Network error! " + (reply.isError ? reply.error : "HTTP status " + std::to_string(reply.status)));
  } else {
    // A reply that is not valid JSON leaves this empty, so the callback cannot tell it from a
    // network error.
    decoded = platform::parseJson(reply.response);
    // Taken before the callback runs, so that whatever the callback sends already carries the new
    // identity.
    if (decoded) setUserInfo(platform::find(*decoded, "userInfo"));
  }
  if (callback) callback(decoded);
  checkQueueAndSend();
}

void TransactionManager::setUserInfo(const platform::Value* record) {
  auto identity = identityFrom(record);
  // A missing or malformed record leaves the identity already held, and the saved one, as they
  // were.
  if (!identity) return;
  userInfo_ = std::move(*identity);
  settings_.store("userInfo", *userInfo_);
  settings_.save();
}

void TransactionManager::handshake() {
  platform::Value stored = settings_.retrieve("userInfo");
  // A stored identity that is no longer a valid one counts as none.
  if (!platform::find(stored, "pid") || !identityFrom(&stored)) {
    platform::log("", "getting new pid");
    addTransaction("requestpid", {{"mac", def_.deviceId}}, [this](const std::optional<platform::Value>& reply) {
      if (reply) setUserInfo(platform::find(*reply, "userInfo"));
    });
    return;
  }
  platform::log("", "already had pid");
  // Set before the request is added, because that request may be wrapped at once and takes its
  // "user" part from here.
  setUserInfo(&stored);
  const platform::Value* token = platform::find(*userInfo_, "ssotoken");
  addTransaction("verifysso", {{"ssotoken", token ? *token : platform::Value("")}},
                 [this](const std::optional<platform::Value>&) {
                   // The reply itself is not looked at: onReply() has already taken any identity
                   // in it, so what is held now is stored, even after a failed check.
                   if (!userInfo_) return;
                   settings_.store("userInfo", *userInfo_);
                   settings_.save();
                 });
}

}  // namespace glorp
