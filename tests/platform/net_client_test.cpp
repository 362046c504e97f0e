// The HTTP client against servers on 127.0.0.1 in this process: replies come
// only through poll(), errors, caps, refusals, cancelling and TLS checks.
// Every wait is bounded by a few seconds at most.

#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace platform;
using namespace std::chrono_literals;

// Polls until pred holds or boundMs passes; answers pred.
bool pumpUntil(HttpClient& http, const std::function<bool()>& pred, int boundMs = 5000) {
  // The steady clock keeps the bound right even if the system time is changed meanwhile.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (!pred() && std::chrono::steady_clock::now() < end) {
    http.poll();
    std::this_thread::sleep_for(5ms);
  }
  // Asked once more after the loop, so a reply delivered by the very last poll still counts.
  return pred();
}

// Handlers shared by the plain and the TLS server.
void addRoutes(httplib::Server& s, std::atomic<int>& handled, std::atomic<bool>& stopping) {
  // Echoes the headers one to a line and the body last, so a test can compare the whole request as
  // one string or cut the body out after the last equals sign.
  s.Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
    res.set_content("type=" + req.get_header_value("Content-Type") +
                        "\nlang=" + req.get_header_value("Accept-Language") +
                        "\nauth=" + req.get_header_value("Authorization") + "\nbody=" + req.body,
                    "text/plain");
    // Counted before the reply is sent: a test that sees the count knows the handler has run, not
    // that the client has the reply.
    ++handled;
  });
  s.Get("/hello", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content("hello", "text/plain");
    ++handled;
  });
  s.Get("/status500", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("oops", "text/plain");
  });
  s.Get("/big", [&](const httplib::Request& req, httplib::Response& res) {
    // A body set in one piece goes out with its length in the headers, which lets the client judge
    // the size before reading it.
    res.set_content(std::string(std::stoul(req.get_param_value("n")), 'x'), "text/plain");
  });
  s.Get("/chunked", [&](const httplib::Request& req, httplib::Response& res) {
    size_t n = std::stoul(req.get_param_value("n"));
    // The provider is called again until it says done, with offset being the bytes sent so far.
    // For n = 5000 it sends 19 pieces of 256 bytes and a last one of 136. It runs after the
    // handler has returned, so n is captured by value.
    res.set_chunked_content_provider("text/plain", [n](size_t offset, httplib::DataSink& sink) {
      if (offset >= n) {
        sink.done();
        return true;
      }
      std::string piece(std::min<size_t>(256, n - offset), 'y');
      return sink.write(piece.data(), piece.size());
    });
  });
  // 30 bytes, one every 50 ms: about 20 bytes a second.
  s.Get("/trickle", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [&](size_t offset, httplib::DataSink& sink) {
      // The stopping flag ends the transfer early, so that shutting the server down need not wait
      // for the remaining bytes.
      if (offset >= 30 || stopping) {
        sink.done();
        return true;
      }
      std::this_thread::sleep_for(50ms);
      return sink.write("t", 1);
    });
  });
  s.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    // Counted on entry, unlike the other routes, so a test can tell that the request is in flight
    // while the reply is still far off.
    ++handled;
    // Up to 1.5 seconds in steps of 10 ms, each checking whether the server is being shut down.
    for (int i = 0; i < 150 && !stopping; ++i) std::this_thread::sleep_for(10ms);
    res.set_content("late", "text/plain");
  });
}

// A server on 127.0.0.1, any free port, running on its own thread.
template <class Server>
struct Loopback {
  // The extra arguments go to the server's constructor: none for plain HTTP, the certificate and
  // key paths for TLS.
  template <class... A>
  explicit Loopback(const char* scheme, A&&... args) : server(std::forward<A>(args)...), scheme(scheme) {
    // The routes keep references to both members. These are declared after server, but all members
    // are built before this body runs.
    addRoutes(server, handled, stopping);
    // Binding happens before the thread starts, so the port is known to url() as soon as the
    // constructor returns.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // stop() before the listening loop has begun would leave it listening
    // for ever: wait until it runs (bounded).
    for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(1ms);
  }
  ~Loopback() {
    // Set first, so that handlers still sleeping return soon. Then stop() ends the listening loop,
    // and only after that can the join finish.
    stopping = true;
    server.stop();
    thread.join();
  }
  std::string url(const std::string& path) const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + path;
  }

  Server server;
  const char* scheme;
  // Atomic because the server's threads write it while the test thread reads it.
  std::atomic<int> handled{0};
  std::atomic<bool> stopping{false};
  int port = 0;
  std::thread thread;
};

class Http : public testing::Test {
 protected:
  // Declared before the client, so the client is destroyed first, while the server is still there.
  Loopback<httplib::Server> server_{"http"};
  HttpClient http_;
};

TEST_F(Http, PostCarriesHeadersAndBodyAndRepliesOnlyThroughPoll) {
  int calls = 0;
  HttpReply got;
  std::thread::id where;
  // No method is given, yet the request reaches a route registered for POST: that is the default.
  http_.request(HttpRequest{.url = server_.url("/echo"),
                            .headers = {{"Content-Type", "application/json"},
                                        {"Accept-Language", "en-US"},
                                        {"Authorization", basicAuthorization("glorp", "s3cret")}},
                            .body = R"({"params":{"category":"all"}})"},
                [&](const HttpReply& r) {
                  ++calls;
                  got = r;
                  where = std::this_thread::get_id();
                });
  EXPECT_EQ(http_.pending(), 1u);

  // The server has answered, and the reply has had time to arrive: still
  // nothing until the owner polls.
  auto end = std::chrono::steady_clock::now() + 5s;
  while (server_.handled == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
  ASSERT_EQ(server_.handled, 1);
  // The count rises before the reply leaves the server, so this gives it time to reach the client.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(calls, 0);

  ASSERT_TRUE(pumpUntil(http_, [&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  // Callbacks run on the thread that polls, which is why the tests capture plain locals without a
  // lock.
  EXPECT_EQ(where, std::this_thread::get_id());
  EXPECT_FALSE(got.isError) << got.error;
  EXPECT_EQ(got.status, 200);
  // Basic authorization is the user name and password joined by a colon, in base64.
  EXPECT_EQ(got.response,
            "type=application/json\nlang=en-US\nauth=Basic Z2xvcnA6czNjcmV0\n"
            "body={\"params\":{\"category\":\"all\"}}");
  // A request counts as pending until its reply has been delivered, not merely received.
  EXPECT_EQ(http_.pending(), 0u);
  http_.poll();
  EXPECT_EQ(calls, 1) << "a reply is delivered once";
}

TEST_F(Http, GetAndAnyHttpStatusAreReplies) {
  HttpReply hello, failed;
  int n = 0;
  http_.request(HttpRequest{.method = HttpMethod::Get, .url = server_.url("/hello")}, [&](const HttpReply& r) {
    hello = r;
    ++n;
  });
  http_.request(HttpRequest{.method = HttpMethod::Get, .url = server_.url("/status500")}, [&](const HttpReply& r) {
    failed = r;
    ++n;
  });
  // The two replies may come in either order, so the wait is on their number.
  ASSERT_TRUE(pumpUntil(http_, [&] { return n == 2; }));
  EXPECT_FALSE(hello.isError);
  EXPECT_EQ(hello.response, "hello");
  // isError tells whether an exchange took place, not whether the server was content: a 500
  // arrives with its status and body like any other reply.
  EXPECT_FALSE(failed.isError);
  EXPECT_EQ(failed.status, 500);
  EXPECT_EQ(failed.response, "oops");
}

TEST_F(Http, CallbackMaySendTheNextRequest) {
  // The transaction queue sends its next request from the reply of the last.
  std::vector<std::string> order;
  // A std::function, because the lambda has to call itself by name. The callbacks hold it by
  // reference, so it must live until the last reply.
  std::function<void(int)> send = [&](int i) {
    http_.request(HttpRequest{.url = server_.url("/echo"), .body = std::to_string(i)}, [&, i](const HttpReply& r) {
      // The echo ends in "body=2" for the second request, so what follows the last equals sign is
      // "2".
      order.push_back(r.response.substr(r.response.rfind('=') + 1));
      // This runs inside poll(), so the client must accept a new request while it is delivering a
      // reply.
      if (i < 3) send(i + 1);
    });
  };
  send(1);
  ASSERT_TRUE(pumpUntil(http_, [&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(Http, RefusedConnectionIsAnError) {
  // A loopback port that was free a moment ago: nothing listens there.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port asks the system for any free one. getsockname then reads back which it chose,
  // and closing the socket leaves that port without a listener.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);

  HttpReply got;
  bool done = false;
  http_.request(HttpRequest{.url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/x", .body = "{}"},
                [&](const HttpReply& r) {
                  got = r;
                  done = true;
                });
  ASSERT_TRUE(pumpUntil(http_, [&] { return done; }));
  EXPECT_TRUE(got.isError);
  // With no HTTP exchange there is no status, so it stays 0 and the reason is in error.
  EXPECT_EQ(got.status, 0);
  EXPECT_TRUE(got.response.empty());
  EXPECT_FALSE(got.error.empty());
}

TEST_F(Http, ReplyLargerThanTheCapIsAnError) {
  struct Case {
    const char* path;
    size_t cap;
    bool isError;
  };
  // The cap is inclusive: with a cap of 1000, a reply of exactly 1000 bytes passes and one of 5000
  // fails, whether or not its length was announced.
  const Case cases[] = {
      {"/big?n=5000", 1000, true},      // announced length
      {"/chunked?n=5000", 1000, true},  // no length: counted as it arrives
      {"/big?n=1000", 1000, false},
      {"/chunked?n=1000", 1000, false},
  };
  for (const Case& c : cases) {
    HttpReply got;
    bool done = false;
    http_.request(HttpRequest{.method = HttpMethod::Get, .url = server_.url(c.path), .maxReplyBytes = c.cap},
                  [&](const HttpReply& r) {
                    got = r;
                    done = true;
                  });
    ASSERT_TRUE(pumpUntil(http_, [&] { return done; })) << c.path;
    EXPECT_EQ(got.isError, c.isError) << c.path << " " << got.error;
    if (c.isError) {
      // Nothing of the part already received is handed over.
      EXPECT_TRUE(got.response.empty()) << c.path;
    } else {
      EXPECT_EQ(got.response.size(), c.cap) << c.path;
    }
  }
}

TEST_F(Http, SlowReplyTimesOut) {
  HttpReply got;
  bool done = false;
  http_.request(HttpRequest{.method = HttpMethod::Get, .url = server_.url("/slow"), .timeoutMs = 200},
                [&](const HttpReply& r) {
                  got = r;
                  done = true;
                });
  // The handler takes about 1.5 seconds, so a wait bounded at 1.2 can only succeed through the
  // client's own 200 ms timeout.
  ASSERT_TRUE(pumpUntil(
      http_, [&] { return done; }, 1200));
  EXPECT_TRUE(got.isError);
}

// A low-speed limit stops a transfer that moves slower than the limit and
// lets one that flows faster arrive whole, however long the total allows.
TEST_F(Http, LowSpeedLimitStopsOnlyTransfersBelowIt) {
  struct Case {
    const char* path;
    int64_t bytesPerSec;
    bool fails;
  };
  // The trickle flows at about 20 bytes a second, which is above 5 and below 1000. The slow route
  // sends nothing for about 1.5 seconds, longer than the one second window, so even a limit of 1
  // stops it.
  for (const Case& c : {Case{"/trickle", 5, false}, Case{"/trickle", 1000, true}, Case{"/slow", 1, true}}) {
    SCOPED_TRACE(std::string(c.path) + " below " + std::to_string(c.bytesPerSec) + " B/s");
    HttpReply got;
    bool done = false;
    auto began = std::chrono::steady_clock::now();
    http_.request(HttpRequest{.method = HttpMethod::Get,
                              .url = server_.url(c.path),
                              .timeoutMs = 60000,
                              .lowSpeedBytesPerSec = c.bytesPerSec,
                              .lowSpeedTimeS = 1},
                  [&](const HttpReply& r) {
                    got = r;
                    done = true;
                  });
    ASSERT_TRUE(pumpUntil(http_, [&] { return done; }, 10000));
    EXPECT_EQ(got.isError, c.fails) << got.error;
    if (c.fails) {
      // Stopped by the limit, long before the total.
      EXPECT_LT(std::chrono::steady_clock::now() - began, 10s);
    } else {
      // All 30 bytes arrive although the transfer lasts about 1.5 seconds, longer than the window:
      // only the speed matters.
      EXPECT_EQ(got.response, std::string(30, 't'));
    }
  }
}

TEST_F(Http, RefusedAddressesAnswerAnErrorWithoutTouchingTheNetwork) {
  // Hosts that are not this machine: a real attempt would wait out the
  // connect timeout; a refusal answers on the next poll.
  struct Case {
    HttpRequest req;
    const char* why;
  };
  std::vector<Case> cases;
  cases.push_back({HttpRequest{.url = "http://levels.invalid:9/tarnix_server?login", .connectTimeoutMs = 20000},
                   "only to this machine"});
  cases.push_back({HttpRequest{.url = "http://levels.example.com/tarnix_server?requestpid"}, "only to this machine"});
  cases.push_back({HttpRequest{.url = "ftp://127.0.0.1/x"}, "http and https"});
  // A line break inside a value would start a header of its own on the wire, so the value is
  // refused instead of sent.
  cases.push_back({HttpRequest{.url = server_.url("/echo"), .headers = {{"X-Bad", "a\r\nX-Injected: 1"}}}, "header"});
  // A header name may not contain a space.
  cases.push_back({HttpRequest{.url = server_.url("/echo"), .headers = {{"X Bad", "a"}}}, "header"});

  for (Case& c : cases) {
    HttpReply got;
    int calls = 0;
    // Copied for the messages below, since the request is moved away.
    std::string url = c.req.url;
    // The capture spans only request(), so the refusal has to be logged there, although its reply
    // waits for the poll.
    testing::internal::CaptureStderr();
    http_.request(std::move(c.req), [&](const HttpReply& r) {
      got = r;
      ++calls;
    });
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls, 0) << "never inside request()";
    // poll() answers how many replies it delivered, and a refusal is ready for the first one.
    EXPECT_EQ(http_.poll(), 1) << url;
    EXPECT_EQ(calls, 1) << url;
    EXPECT_TRUE(got.isError) << url;
    EXPECT_NE(got.error.find(c.why), std::string::npos) << url << ": " << got.error;
    EXPECT_NE(log.find("refused"), std::string::npos) << log;
    EXPECT_EQ(log.find("tarnix_server?"), std::string::npos) << "no query in the log: " << log;
  }
  // The two requests with bad headers were addressed to this server, so a zero here shows that
  // they were not sent.
  EXPECT_EQ(server_.handled, 0);
}

TEST_F(Http, CancelledRequestsNeverCallBack) {
  int calls = 0;
  auto count = [&](const HttpReply&) { ++calls; };

  // In flight.
  HttpRequestId slow = http_.request(HttpRequest{.method = HttpMethod::Get, .url = server_.url("/slow")}, count);
  auto end = std::chrono::steady_clock::now() + 5s;
  while (server_.handled == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
  // Cancelling drops the request from the pending count at once, without waiting for the transfer
  // to end.
  http_.cancel(slow);
  EXPECT_EQ(http_.pending(), 0u);

  // Answered but not yet delivered.
  http_.request(HttpRequest{.method = HttpMethod::Get, .url = server_.url("/hello")}, count);
  end = std::chrono::steady_clock::now() + 5s;
  while (server_.handled < 2 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
  // Lets the reply travel from the server into the client, where it waits for a poll that has not
  // come.
  std::this_thread::sleep_for(100ms);
  http_.cancelAll();

  // Refused, then cancelled before the poll.
  http_.cancel(http_.request(HttpRequest{.url = "http://example.com/"}, count));
  http_.cancel(12345);  // unknown: nothing

  // The condition never holds, so this polls for the full 300 ms and gives a stray callback every
  // chance to show itself.
  pumpUntil(
      http_, [] { return false; }, 300);
  EXPECT_EQ(calls, 0);

  // The client goes on working.
  http_.request(HttpRequest{.method = HttpMethod::Get, .url = server_.url("/hello")}, count);
  // Exactly one call: this request's own, with none from those cancelled before.
  EXPECT_TRUE(pumpUntil(http_, [&] { return calls == 1; }));
}

TEST(HttpShutdown, DestructorDropsPendingRequestsAndJoins) {
  Loopback<httplib::Server> server("http");
  int calls = 0;
  {
    // The inner scope destroys the client while the server still runs and calls still exists.
    HttpClient http;
    for (int i = 0; i < 3; ++i) {
      http.request(HttpRequest{.method = HttpMethod::Get, .url = server.url("/slow")},
                   [&](const HttpReply&) { ++calls; });
    }
    // A refusal whose reply has not been polled must be dropped as well, not delivered on the way
    // out.
    http.request(HttpRequest{.url = "http://example.com/"}, [&](const HttpReply&) { ++calls; });
    // Waits until at least one transfer is under way, so the destructor meets a request in flight
    // and not only queued ones.
    auto end = std::chrono::steady_clock::now() + 5s;
    while (server.handled == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(calls, 0);
}

// --- TLS: certificates and host names are checked.

struct TestCert {
  std::filesystem::path cert, key;
};

// A self-signed certificate for the given subject alternative name.
TestCert makeCert(const std::filesystem::path& dir, const char* san) {
  std::filesystem::create_directories(dir);
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* x = X509_new();
  // The field counts from zero, so 2 means version 3, the one that allows extensions.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  // Valid from a minute ago for an hour from now, so it already holds when the test connects.
  X509_gmtime_adj(X509_getm_notBefore(x), -60);
  X509_gmtime_adj(X509_getm_notAfter(x), 3600);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("glorp test"), -1, -1, 0);
  // Issuer and subject are the same, so the certificate can serve as its own CA file.
  X509_set_issuer_name(x, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, san);
  X509_add_ext(x, ext, -1);
  // X509_add_ext stores a copy, so this one is still ours to free.
  X509_EXTENSION_free(ext);
  // Signed last, because the signature covers every field set above.
  X509_sign(x, key, EVP_sha256());

  TestCert out{dir / "cert.pem", dir / "key.pem"};
  FILE* f = std::fopen(out.cert.c_str(), "w");
  PEM_write_X509(f, x);
  std::fclose(f);
  f = std::fopen(out.key.c_str(), "w");
  // No cipher is given, so the key is written unencrypted and the server can load it without a
  // password.
  PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
  X509_free(x);
  // The certificate holds its own reference to the key, so both are freed here.
  EVP_PKEY_free(key);
  return out;
}

TEST(HttpTls, CertificatesAndHostNamesAreChecked) {
  // The process id keeps test runs going on at the same time out of each other's files.
  auto dir = std::filesystem::temp_directory_path() / ("glorp-net-" + std::to_string(::getpid()));
  TestCert good = makeCert(dir / "good", "IP:127.0.0.1");
  TestCert other = makeCert(dir / "other", "DNS:levels.example.com");
  Loopback<httplib::SSLServer> goodServer("https", good.cert.c_str(), good.key.c_str());
  Loopback<httplib::SSLServer> otherServer("https", other.cert.c_str(), other.key.c_str());
  // False if the certificate or key could not be loaded, which would otherwise look like a refusal
  // by the client.
  ASSERT_TRUE(goodServer.server.is_valid());
  ASSERT_TRUE(otherServer.server.is_valid());

  struct Case {
    std::string url;
    std::string caFile;
    bool isError;
  };
  // The cases part the two checks: the first fails on trust alone, since its address matches, and
  // the third on the host name alone, since its certificate is trusted.
  const Case cases[] = {
      {goodServer.url("/hello"), "", true},                    // not signed by a trusted CA
      {goodServer.url("/hello"), good.cert.string(), false},   // trusted, and issued for 127.0.0.1
      {otherServer.url("/hello"), other.cert.string(), true},  // trusted, but for another host
  };
  HttpClient http;
  for (const Case& c : cases) {
    HttpReply got;
    bool done = false;
    // The CA file belongs to the request, so one client can serve all the cases.
    http.request(HttpRequest{.method = HttpMethod::Get, .url = c.url, .caFile = c.caFile}, [&](const HttpReply& r) {
      got = r;
      done = true;
    });
    ASSERT_TRUE(pumpUntil(http, [&] { return done; })) << c.url;
    EXPECT_EQ(got.isError, c.isError) << c.url << " ca=" << c.caFile << ": " << got.error;
    if (!c.isError) {
      EXPECT_EQ(got.response, "hello");
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
