/*
 * Queues posts to the back end and sends them one at a time in the order added, handing each
 * decoded reply to its callback. Both addTransaction() and onReply() end in checkQueueAndSend(),
 * which starts the next post when none is under way. The constructor queues the handshake, so that
 * goes out before a caller's own requests. A user record found in a reply is saved in the settings
 * and sent along with later posts.
 */
#include "community/TransactionManager.h"

#include <iostream>
#include <utility>

#include "app/GameServices.h"
#include "app/Settings.h"
#include "platform/engine/Engine.h"

namespace glorp::community {

namespace {

std::unique_ptr<TransactionManager>& shared() {
  static std::unique_ptr<TransactionManager> manager;
  return manager;
}

}  // namespace

TransactionManager::TransactionManager(platform::Engine& engine, TransactionManagerDef def)
    : def_(std::move(def)), client_(std::make_shared<platform::HttpClient>()) {
  // Replies are delivered by the frame; the engine may outlive this queue,
  // and the token, kept by the engine, tells when it has ended.
  auto token = std::make_shared<int>(0);
  engineToken_ = token;
  // The engine keeps this function, so it holds the client weakly: once the queue is gone the lock
  // fails and nothing is polled.
  engine.addFramePrologue([weak = std::weak_ptr<platform::HttpClient>(client_), token] {
    if (auto c = weak.lock()) c->poll();
  });
  handshake();
}

TransactionManager::~TransactionManager() = default;

std::string TransactionManager::getBaseUrl() const { return def_.host + "/"; }

void TransactionManager::addTransaction(std::string endpt, platform::Value params, TransactionCallback callback) {
  transactions_.push_back(Transaction{.endpt = std::move(endpt), .params = std::move(params),
                                      .callback = std::move(callback)});
  checkQueueAndSend();
}

void TransactionManager::checkQueueAndSend() {
  if (transactionInProgress_ || transactions_.empty()) return;
  currentTransaction_ = std::move(transactions_.front());
  transactions_.pop_front();
  transactionInProgress_ = true;
  sendTransactionToServer();
}

void TransactionManager::wrapTransaction(Transaction& t) const {
  platform::Value body = platform::Value::object();
  body["params"] = t.params;
  // The record is read when the post is sent, not when it was queued, so a request waiting behind
  // requestpid carries the pid which that reply brought.
  if (userInfo_) body["user"] = *userInfo_;
  t.postData = platform::HttpRequest{
      .method = platform::HttpMethod::Post,
      .url = getBaseUrl() + "tarnix_server?" + t.endpt,
      .headers = {{"Content-Type", "application/json"}, {"Accept-Language", "en-US"}},
      .body = body.dump(),
      .connectTimeoutMs = def_.connectTimeoutMs,
      .timeoutMs = def_.timeoutMs,
  };
}

void TransactionManager::sendTransactionToServer() {
  wrapTransaction(currentTransaction_);
  // The client lives as long as this queue and drops its callbacks with it.
  client_->request(currentTransaction_.postData, [this](const platform::HttpReply& r) { onReply(r); });
}

void TransactionManager::onReply(const platform::HttpReply& reply) {
  // Cleared before the callback runs, so that a request added there can start the front of the
  // queue at once. The check at the end then finds a post in progress and does nothing.
  transactionInProgress_ = false;
  // The callback may queue (and so replace currentTransaction_): keep it.
  TransactionCallback callback = currentTransaction_.callback;
  std::optional<platform::Value> decoded;
  if (reply.isError) {
    if (!retrieveSettings("show_debug_text").is_null()) std::cerr << "Network error! " << reply.response << "\n";
  } else {
    decoded = platform::parseJson(reply.response);
    if (decoded) setUserInfo(platform::find(*decoded, "userInfo"));
  }
  // The callback gets an empty value both for a network error and for a reply that is not JSON. By
  // now any new user record is already in place.
  if (callback) callback(decoded);
  checkQueueAndSend();
}

// A null record leaves the known user as it is. A record without an ssotoken blanks both fields,
// even if it carries a pid.
void TransactionManager::setUserInfo(const platform::Value* record) {
  if (!record) return;
  if (!userInfo_) userInfo_ = platform::Value::object();
  if (const platform::Value* token = platform::find(*record, "ssotoken")) {
    const platform::Value* pid = platform::find(*record, "pid");
    (*userInfo_)["pid"] = pid ? *pid : platform::Value("");
    (*userInfo_)["ssotoken"] = *token;
  } else {
    (*userInfo_)["pid"] = "";
    (*userInfo_)["ssotoken"] = "";
  }
  storeSettings("userInfo", *userInfo_);
  saveSettings();
}

void TransactionManager::handshake() {
  platform::Value stored = retrieveSettings("userInfo");
  if (!platform::find(stored, "pid")) {
    std::cerr << "getting new pid\n";
    addTransaction("requestpid", {{"mac", def_.deviceId}}, [this](const std::optional<platform::Value>& reply) {
      if (reply) setUserInfo(platform::find(*reply, "userInfo"));
    });
    return;
  }
  std::cerr << "already had pid\n";
  // This also makes userInfo_ non-empty, which the dereference on the next line relies on.
  setUserInfo(&stored);
  const platform::Value* token = platform::find(*userInfo_, "ssotoken");
  addTransaction("verifysso", {{"ssotoken", token ? *token : platform::Value("")}},
                 [this](const std::optional<platform::Value>&) {
                   if (!userInfo_) return;
                   storeSettings("userInfo", *userInfo_);
                   saveSettings();
                 });
}

TransactionManager& transactionManager() {
  // A reference returned earlier dangles once a later call replaces the manager, so callers should
  // ask again and not keep it.
  auto& m = shared();
  // A queue whose engine has ended gets no more replies: a new run makes its own.
  if (m && !m->engineAlive()) m.reset();
  if (!m) {
    GameServices* s = GameServices::current();
    // The browser only asks once the services exist.
    m = std::make_unique<TransactionManager>(
        s->engine(), TransactionManagerDef{.host = s->build().transactionHost,
                                           .deviceId = s->engine().system().info().deviceId});
  }
  return *m;
}

}  // namespace glorp::community
