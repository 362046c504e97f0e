/*
 * A request goes from request() through incoming_ to the worker thread, which drives all transfers
 * on one libcurl multi handle, and comes back as a Done entry that poll() matches with its
 * callback by id. Callbacks stay on the owner's side; the worker sees only ids and transfers. The
 * queues between the two are shared under mutex_, and a wakeup follows what is put there for the
 * worker. A refused request also answers through done_, so its callback runs from poll() like the
 * others.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/Curl.h"
#include "platform/net/UrlPolicy.h"
#include "platform/system/Log.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {
// Only where libcurl is known to be loaded: a transfer or the multi handle exists.
const net_detail::Curl& lib() { return *net_detail::curl(); }
}  // namespace

// libcurl holds pointers to this object, its body and its errorText while the easy handle exists,
// so it must stay at one address and the body must not change.
struct HttpTransfer {
  HttpRequestId id = 0;
  HttpRequest req;
  bool loopback = false;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string received;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};

  ~HttpTransfer() {
    // The easy handle goes first because it still refers to the header list.
    if (easy) lib().easy_cleanup(easy);
    if (headers) lib().slist_free_all(headers);
  }
};

namespace {

const char* methodName(HttpMethod m) { return m == HttpMethod::Get ? "GET" : "POST"; }

// The length 3 is spelled out because the NUL would otherwise end the string early and not be
// searched for.
bool cleanHeaderText(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<HttpTransfer*>(user);
  size_t n = size * count;
  // With a cap of 10 and 8 bytes received, a piece of 2 is taken and a piece of 3 stops the
  // transfer. Any answer other than n makes libcurl fail it with a write error.
  if (t->received.size() + n > t->req.maxReplyBytes) {
    t->tooLarge = true;
    return 0;  // stops the transfer
  }
  t->received.append(data, n);
  return n;
}

// Makes the easy handle; false when libcurl refuses an option.
bool setUp(HttpTransfer& t) {
  t.easy = lib().easy_init();
  if (!t.easy) return false;
  CURL* e = t.easy;
  const HttpRequest& r = t.req;
  bool ok = lib().easy_setopt(e, CURLOPT_URL, r.url.c_str()) == CURLE_OK;
  ok = ok && lib().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  // Keeps libcurl from using signals for its timeouts, which do not suit a process with several
  // threads.
  lib().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  lib().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // libcurl reads 0 as "no limit": every request keeps a limit.
  lib().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<int64_t>(r.connectTimeoutMs, 1)));
  lib().easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(r.timeoutMs, 1)));
  if (r.lowSpeedBytesPerSec > 0 && r.lowSpeedTimeS > 0) {
    lib().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(r.lowSpeedBytesPerSec));
    lib().easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(r.lowSpeedTimeS));
  }
  lib().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  lib().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!r.caFile.empty()) ok = ok && lib().easy_setopt(e, CURLOPT_CAINFO, r.caFile.c_str()) == CURLE_OK;
  // A proxy has no business with a request to this machine.
  if (t.loopback) lib().easy_setopt(e, CURLOPT_PROXY, "");
  // Stops early when the server announces too long a body; onBody catches one whose length was not
  // announced.
  lib().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxReplyBytes));
  lib().easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
  lib().easy_setopt(e, CURLOPT_WRITEDATA, &t);
  lib().easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
  // Lets run() get from a finished easy handle back to its transfer.
  lib().easy_setopt(e, CURLOPT_PRIVATE, &t);
  for (const HttpHeader& h : r.headers) {
    // "Name:" would make libcurl drop the header; "Name;" sends it empty.
    std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
    t.headers = lib().slist_append(t.headers, line.c_str());
  }
  // No "Expect: 100-continue" pause before larger bodies.
  t.headers = lib().slist_append(t.headers, "Expect:");
  lib().easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
  if (r.method == HttpMethod::Post) {
    lib().easy_setopt(e, CURLOPT_POST, 1L);
    lib().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    // libcurl does not copy these bytes; they stay in t.req. The size set above lets a body hold
    // NUL bytes.
    lib().easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
  } else {
    lib().easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  return ok;
}

HttpReply finish(HttpTransfer& t, CURLcode code) {
  HttpReply reply;
  if (code == CURLE_OK) {
    long status = 0;
    lib().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    reply.status = static_cast<int>(status);
    reply.response = std::move(t.received);
    return reply;
  }
  reply.isError = true;
  // A stop in onBody arrives as a plain write error, so the flag is needed to name the real cause.
  if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    reply.error = "reply larger than " + std::to_string(t.req.maxReplyBytes) + " bytes";
  } else {
    reply.error = lib().easy_strerror(code);
    if (t.errorText[0]) reply.error += std::string(": ") + t.errorText;
  }
  return reply;
}

}  // namespace

HttpClient::HttpClient() = default;

void HttpClient::start() {
  // Set before anything can fail: a failed start is not repeated, and multi_ stays null for
  // request() to test.
  started_ = true;
  if (!net_detail::curl()) return;  // logged
  multi_ = lib().multi_init();
  if (!multi_) {
    platform::log("net", "cannot start libcurl; every request fails");
    return;
  }
  worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
  callbacks_.clear();
  if (worker_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    // Cuts short the worker's wait, which could otherwise last up to a second.
    lib().multi_wakeup(multi_);
    // The worker takes its handles off multi_ on its way out, so the join must come before the
    // cleanup.
    worker_.join();
  }
  incoming_.clear();
  if (multi_) lib().multi_cleanup(multi_);
}

void HttpClient::refuse(HttpRequestId id, const HttpRequest& req, const std::string& why) {
  platform::log("net", std::string("refused ") + methodName(req.method) + " " + urlForLog(req.url) + ": " + why);
  // The mutex is taken here, so a caller must not already hold it.
  std::lock_guard lock(mutex_);
  done_.push_back(Done{.id = id, .reply = HttpReply{.isError = true, .error = why}});
}

HttpRequestId HttpClient::request(HttpRequest req, HttpCallback onReply) {
  HttpRequestId id = ++lastId_;
  // Registered before the checks, because poll() skips a reply that has no callback entry,
  // refusals included.
  callbacks_.emplace(id, std::move(onReply));
  UrlCheck check = checkUrl(req.url);
  if (!check.allowed) {
    refuse(id, req, check.reason);
    return id;
  }
  for (const HttpHeader& h : req.headers) {
    // A colon or semicolon is also kept out of names because setUp uses those to end the name.
    if (h.name.empty() || h.name.find_first_of(":; ") != std::string::npos || !cleanHeaderText(h.name) ||
        !cleanHeaderText(h.value)) {
      refuse(id, req, "a header name or value holds a character it may not");
      return id;
    }
  }
  if (!started_) start();
  if (!multi_) {
    refuse(id, req, "libcurl did not start");
    return id;
  }
  auto t = std::make_unique<HttpTransfer>();
  t->id = id;
  t->req = std::move(req);
  t->loopback = check.loopback;
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(t));
  }
  lib().multi_wakeup(multi_);
  return id;
}

void HttpClient::cancel(HttpRequestId id) {
  // This alone keeps the callback from running, even when the reply already waits in done_; the
  // rest only stops the transfer.
  if (callbacks_.erase(id) == 0) return;
  {
    std::lock_guard lock(mutex_);
    cancels_.push_back(id);
  }
  if (multi_) lib().multi_wakeup(multi_);
}

void HttpClient::cancelAll() {
  // The ids are copied first because cancel() erases from callbacks_.
  std::vector<HttpRequestId> ids;
  for (const auto& [id, cb] : callbacks_) ids.push_back(id);
  for (HttpRequestId id : ids) cancel(id);
}

int HttpClient::poll() {
  std::vector<Done> ready;
  {
    std::lock_guard lock(mutex_);
    // Swapped out so callbacks run without the lock, which request() and cancel() take themselves.
    ready.swap(done_);
  }
  int ran = 0;
  for (Done& d : ready) {
    auto it = callbacks_.find(d.id);
    if (it == callbacks_.end()) continue;  // cancelled
    HttpCallback cb = std::move(it->second);
    // Erased before the call, so the callback may send or cancel requests and pending() no longer
    // counts this one.
    callbacks_.erase(it);
    if (cb) cb(d.reply);
    ++ran;
  }
  return ran;
}

void HttpClient::run() {
  std::map<HttpRequestId, std::unique_ptr<HttpTransfer>> active;
  auto drop = [this, &active](HttpRequestId id) {
    auto it = active.find(id);
    if (it == active.end()) return;
    // A handle must leave the multi handle before the erase destroys it.
    lib().multi_remove_handle(multi_, it->second->easy);
    active.erase(it);
  };

  for (;;) {
    std::deque<std::unique_ptr<HttpTransfer>> fresh;
    std::vector<HttpRequestId> cancels;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      fresh.swap(incoming_);
      cancels.swap(cancels_);
    }
    for (auto& t : fresh) {
      if (!setUp(*t) || lib().multi_add_handle(multi_, t->easy) != CURLM_OK) {
        std::lock_guard lock(mutex_);
        done_.push_back(Done{.id = t->id, .reply = HttpReply{.isError = true, .error = "libcurl refused the request"}});
        continue;
      }
      HttpRequestId id = t->id;
      active.emplace(id, std::move(t));
    }
    // Cancels come after the fresh transfers: a request sent and cancelled in the same round is
    // already in active and is found. The other way round its cancel would be lost.
    for (HttpRequestId id : cancels) drop(id);

    int running = 0;
    lib().multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* m = lib().multi_info_read(multi_, &queued)) {
      if (m->msg != CURLMSG_DONE) continue;
      HttpTransfer* t = nullptr;
      lib().easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
      // Copied now, because the message is no longer valid once drop() removes the handle.
      CURLcode code = m->data.result;
      if (!t) continue;
      HttpReply reply = finish(*t, code);
      HttpRequestId id = t->id;
      {
        std::lock_guard lock(mutex_);
        done_.push_back(Done{.id = id, .reply = std::move(reply)});
      }
      drop(id);
    }
    // Sleeps until a socket is ready, a libcurl timer is due, a wakeup comes or 1000 ms pass. A
    // wakeup sent before this call still ends it at once.
    lib().multi_poll(multi_, nullptr, 0, 1000, nullptr);
  }
  for (auto& [id, t] : active) lib().multi_remove_handle(multi_, t->easy);
}

}  // namespace platform
