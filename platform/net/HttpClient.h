#pragma once
// Asynchronous HTTP on one worker thread.
//
// request() hands a request to the worker and returns at once. Replies wait
// on the worker's side until the owner calls poll() on its own thread: the
// engine calls poll() once a frame, windowed and headless alike, so reply
// callbacks run on the main thread between frames' other events and never
// inside request(). A callback may send or cancel requests.
//
// Every request has a connect timeout, a total timeout and a reply-size cap,
// and may add a low-speed limit.
// TLS certificates and host names are always checked. Plain http is allowed
// only to this machine (localhost, 127.x.x.x, [::1]); an http address of any
// other host, or a scheme other than http and https, is refused without
// touching the network and answered with an error reply. Redirects are not
// followed.
//
// Log lines (stderr) name the method and the address without its query;
// they never hold headers or bodies. Transport failures are not logged: the
// reply's error text says what happened, for the caller to print or not.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

struct HttpTransfer;  // one request on the worker

enum class HttpMethod { Get, Post };

struct HttpHeader {
  std::string name{};
  std::string value{};
};

struct HttpRequest {
  HttpMethod method = HttpMethod::Post;
  std::string url{};                  // with its scheme: "https://host/path?query"
  std::vector<HttpHeader> headers{};  // sent in order; a name or value holding CR, LF or NUL refuses the request
  std::string body{};                 // sent with POST
  int64_t connectTimeoutMs = 10000;   // at least 1
  int64_t timeoutMs = 30000;          // the whole exchange; at least 1
  // With both above 0: the transfer fails once it has moved fewer than
  // lowSpeedBytesPerSec bytes a second for lowSpeedTimeS seconds in a row
  // (a long download that still flows keeps going; a stalled one stops).
  int64_t lowSpeedBytesPerSec = 0;
  int64_t lowSpeedTimeS = 0;
  size_t maxReplyBytes = 8u << 20;    // a longer reply body is an error
  std::string caFile{};               // trust this CA bundle instead of the system's (tests)
};

// A reply, passed to its callback; valid only during the call (copy what
// you keep).
struct HttpReply {
  bool isError = false;    // no complete HTTP reply: refused, unreachable, timed out, too large
  int status = 0;          // the HTTP status (any status is a reply, not an error); 0 on error
  std::string response{};  // the reply body; empty on error
  std::string error{};     // on error, why (never a header or body)
};

using HttpRequestId = uint64_t;
using HttpCallback = std::function<void(const HttpReply&)>;

class HttpClient {
 public:
  // libcurl and the worker thread start with the first request.
  HttpClient();
  // Cancels every pending request (no callback runs) and joins the worker.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sends a request; onReply runs once, from a later poll(), unless the
  // request is cancelled first. Answers the request's id (never 0).
  HttpRequestId request(HttpRequest req, HttpCallback onReply);
  // Drops a pending request: its transfer stops and its callback never runs.
  // Unknown or finished ids do nothing.
  void cancel(HttpRequestId id);
  void cancelAll();
  // Runs the callbacks of the replies that have arrived, oldest first, on
  // the calling thread. Answers how many ran.
  int poll();
  // Requests whose callback has not run yet.
  size_t pending() const { return callbacks_.size(); }

 private:
  struct Done {
    HttpRequestId id = 0;
    HttpReply reply{};
  };

  void start();  // loads libcurl and starts the worker (once)
  void run();    // the worker
  void refuse(HttpRequestId id, const HttpRequest& req, const std::string& why);

  // Main thread only.
  std::map<HttpRequestId, HttpCallback> callbacks_;
  HttpRequestId lastId_ = 0;

  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::deque<std::unique_ptr<HttpTransfer>> incoming_;
  std::vector<HttpRequestId> cancels_;
  std::vector<Done> done_;
  bool stopping_ = false;

  bool started_ = false;    // main thread only
  void* multi_ = nullptr;  // the worker's libcurl multi handle (CURLM*)
  std::thread worker_;
};

// The value of an Authorization header for HTTP Basic: "Basic " and the
// Base64 of "user:password". Never log it.
std::string basicAuthorization(std::string_view user, std::string_view password);

}  // namespace platform
