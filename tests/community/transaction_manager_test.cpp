// The transaction queue: the identity handshake, queue order, replies that
// are not JSON, and the network-error line.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/community/community_fixture.h"

namespace glorp::test {
namespace {

using platform::Value;

// It carries both identity fields, so a test can compare the saved userInfo with exactly these two
// texts.
const char* kNewPlayer = R"({"userInfo": {"pid": "p-1", "ssotoken": "tok-1"}})";

// Three runs in a row share the saved settings and the server's list of seen requests, so the
// expected list sizes grow 1, 2, 3 and each run starts from the identity that the run before it
// left.
TEST_F(CommunityTest, FreshInstallAsksForANewPidAndLaterRunsVerifyIt) {
  server.respond([](const std::string&, const Value&) { return std::string(kNewPlayer); });
  start();
  testing::internal::CaptureStderr();
  transactionManager();
  // Waits for the stored identity rather than for the server to see the request, because the
  // request is seen before its reply has been handled.
  ASSERT_TRUE(runUntil([&] { return !retrieveSettings("userInfo").is_null(); }));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("getting new pid"), std::string::npos);
  ASSERT_EQ(server.seen().size(), 1u);
  SeenRequest first = server.seen()[0];
  EXPECT_EQ(first.endpoint, "requestpid");
  EXPECT_EQ(first.body.value("params", Value()), (Value{{"mac", "device-7"}}));
  // With no identity stored, the body has no "user" field at all, rather than an empty one.
  EXPECT_EQ(platform::find(first.body, "user"), nullptr);
  EXPECT_EQ(services->settings().savedValue("userInfo"), (Value{{"pid", "p-1"}, {"ssotoken", "tok-1"}}));

  // The next run keeps the pid and verifies its token; a reply whose
  // userInfo has no token leaves two empty texts.
  server.respond([](const std::string&, const Value&) { return std::string(R"({"userInfo": {"pid": "p-2"}})"); });
  start();
  testing::internal::CaptureStderr();
  transactionManager();
  // Both halves are needed: the server has seen the request before the client handles the reply,
  // and stopping there could still find the old identity in the settings below.
  ASSERT_TRUE(runUntil([&] { return server.seen().size() == 2 && !transactionManager().transactionInProgress(); }));
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("already had pid"), std::string::npos);
  EXPECT_EQ(log.find("getting new pid"), std::string::npos);
  SeenRequest second = server.seen()[1];
  EXPECT_EQ(second.endpoint, "verifysso");
  EXPECT_EQ(second.body.value("params", Value()), (Value{{"ssotoken", "tok-1"}}));
  // The request still carries the identity of the first run; the reply to it is what replaces that
  // identity.
  EXPECT_EQ(second.body.value("user", Value()), (Value{{"pid", "p-1"}, {"ssotoken", "tok-1"}}));
  // Without a token the pid is dropped as well: "p-2" is not stored, and both fields become empty.
  EXPECT_EQ(services->settings().savedValue("userInfo"), (Value{{"pid", ""}, {"ssotoken", ""}}));

  // An empty pid still counts as present: verified, with the empty token.
  server.respond({});
  start();
  transactionManager();
  // What the reply does is of no interest here, so the wait ends as soon as the third request is
  // seen.
  ASSERT_TRUE(runUntil([&] { return server.seen().size() == 3; }));
  EXPECT_EQ(server.seen()[2].endpoint, "verifysso");
  EXPECT_EQ(server.seen()[2].body.value("params", Value()), (Value{{"ssotoken", ""}}));
}

TEST_F(CommunityTest, RequestsGoOutOneAtATimeInQueueOrder) {
  start();
  std::vector<std::string> answered;
  auto& q = transactionManager();  // the handshake is in flight
  // The callback takes cat by value, since the loop variable has moved on by the time the reply
  // arrives; answered is shared by reference and must outlive the queue's run.
  for (const char* cat : {"best", "new", "mine"})
    q.addTransaction("level.getAllLevels", {{"category", cat}},
                     [&answered, cat](const std::optional<Value>& r) { answered.push_back(r ? cat : "failed"); });
  EXPECT_TRUE(q.transactionInProgress());
  // The request in flight is not counted as waiting: the handshake is out, so the three added here
  // give 3, not 4.
  EXPECT_EQ(q.waiting(), 3u);
  ASSERT_TRUE(runUntil([&] { return answered.size() == 3; }));
  EXPECT_EQ(answered, (std::vector<std::string>{"best", "new", "mine"}));
  auto seen = server.seen();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].endpoint, "requestpid");
  // The three requests have the same endpoint, so their order shows in the callbacks' list and in
  // the last request's category.
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(seen[i].endpoint, "level.getAllLevels");
  EXPECT_EQ(seen[3].body.value("params", Value()), (Value{{"category", "mine"}}));
}

TEST_F(CommunityTest, AReplyThatIsNotJsonFailsAndTheQueueGoesOn) {
  // The handshake gets the JSON reply without a userInfo, which does not hold up the queue either.
  server.respond([](const std::string& endpoint, const Value&) {
    return endpoint == "level.getAllLevels" ? std::string("<html>oops</html>") : std::string("{\"ok\": 1}");
  });
  start();
  std::vector<std::string> got;
  auto& q = transactionManager();
  q.addTransaction("level.getAllLevels", {{"category", "new"}},
                   [&](const std::optional<Value>& r) { got.push_back(r ? "reply" : "nothing"); });
  q.addTransaction("level.getLevelById", {{"levelId", 3}},
                   [&](const std::optional<Value>& r) { got.push_back(r ? "reply" : "nothing"); });
  // Reaching two entries proves that the failed request called back too; had it been dropped
  // silently, this would time out.
  ASSERT_TRUE(runUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got, (std::vector<std::string>{"nothing", "reply"}));
}

// A network failure calls back with nothing, and prints only while
// "show_debug_text" exists.
TEST_F(CommunityTest, NetworkErrorLineOnlyWithShowDebugText) {
  // A loopback port that nothing listens on: bound once, then closed.
  int closedPort = 0;
  {
    // The address leaves the port at 0, so bind picks a free one and getsockname tells which. Once
    // the socket is closed, a connection to that port is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    closedPort = ntohs(a.sin_port);
    ::close(fd);
  }
  struct Case {
    std::string host;
    bool debug;
  };
  // An empty host has to fail in the same way as a refused connection, so both are run with and
  // without the setting.
  for (const Case& c : {Case{"http://127.0.0.1:" + std::to_string(closedPort), false},
                        Case{"http://127.0.0.1:" + std::to_string(closedPort), true},
                        Case{"", false}, Case{"", true}}) {
    SCOPED_TRACE(c.host + (c.debug ? " with show_debug_text" : ""));
    start(c.host);
    // Stored before transactionManager() starts the handshake, so that the setting is in place for
    // the failures of this round.
    if (c.debug) storeSettings("show_debug_text", 1);
    testing::internal::CaptureStderr();
    int failures = 0;
    auto& q = transactionManager();
    // An empty reply adds 1 to failures and a real one adds 0.
    q.addTransaction("level.getAllLevels", {{"category", "new"}},
                     [&](const std::optional<Value>& r) { failures += !r; });
    bool done = runUntil([&] { return failures == 1 && !q.transactionInProgress(); });
    // The capture is ended before the ASSERT, which may leave the test: a capture left open would
    // make the next CaptureStderr abort.
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(done);
    EXPECT_EQ(log.find("Network error! ") != std::string::npos, c.debug) << log;
    // The handshake failed too and stored no identity.
    EXPECT_TRUE(retrieveSettings("userInfo").is_null());
    // Settings survive start(), so without this the setting would leak into the next round, which
    // expects no line.
    removeSettings("show_debug_text");
    saveSettings();
  }
}


// A host written with a trailing "/" (as the build settings example writes
// it) reaches the same address as one without.
TEST_F(CommunityTest, TheHostsTrailingSlashIsNotDoubled) {
  server.respond([](const std::string&, const Value&) { return std::string(kNewPlayer); });
  for (std::string suffix : {"", "/", "//"}) {
    SCOPED_TRACE("host ending \"" + suffix + "\"");
    start(server.host() + suffix);
    // A stored identity from the round before would turn the handshake into verifysso and break
    // the address expected below, so it is removed before transactionManager() starts.
    removeSettings("userInfo");
    saveSettings();
    auto& q = transactionManager();
    // All trailing slashes count as one: "", "/" and "//" give the same base address.
    EXPECT_EQ(q.getBaseUrl(), server.host() + "/");
    ASSERT_NE(q.inFlight(), nullptr);
    EXPECT_EQ(q.inFlight()->url, server.host() + "/tarnix_server?requestpid");
    ASSERT_TRUE(runUntil([&] { return !q.transactionInProgress(); }));
    EXPECT_EQ(services->settings().savedValue("userInfo"), (Value{{"pid", "p-1"}, {"ssotoken", "tok-1"}}));
  }
}

// Short requests have a total limit per try; a download has a low-speed
// limit and a long total instead, so a slow but live download arrives.
TEST_F(CommunityTest, RequestsCarryTheirTimeLimits) {
  start();
  auto& q = transactionManager();
  ASSERT_NE(q.inFlight(), nullptr);  // the handshake
  const platform::HttpRequest shortOne = *q.inFlight();
  EXPECT_EQ(shortOne.connectTimeoutMs, 3000);
  EXPECT_EQ(shortOne.timeoutMs, 8000);
  EXPECT_EQ(shortOne.lowSpeedBytesPerSec, 0);
  q.addTransaction("level.getLevelById", {{"levelId", 3}}, {}, ReplyWait::Download);
  // The handshake goes first, so the download has to wait its turn. Between two requests
  // inFlight() can be null, hence the check before its url is read.
  ASSERT_TRUE(runUntil([&] { return q.inFlight() && q.inFlight()->url.ends_with("getLevelById"); }));
  const platform::HttpRequest download = *q.inFlight();
  EXPECT_EQ(download.connectTimeoutMs, 3000);
  EXPECT_GE(download.timeoutMs, 60000);
  // Together with the next value: a transfer that stays under 1024 bytes a second for 10 seconds
  // is given up, while one at 2048 may run on up to the total limit.
  EXPECT_EQ(download.lowSpeedBytesPerSec, 1024);
  EXPECT_EQ(download.lowSpeedTimeS, 10);
}

// Only a 2xx reply counts; any other status is a failure, JSON body or not.
TEST_F(CommunityTest, ARepliesStatusOutside2xxIsAFailure) {
  server.respond([](const std::string&, const Value&) { return std::string(kNewPlayer); });
  // The body is the same valid identity for all five, so the status alone decides; 201 shows that
  // success is a range and not just 200.
  for (int status : {500, 404, 302, 200, 201}) {
    SCOPED_TRACE(status);
    server.answerWithStatus(status);
    start();
    // Without this, the identity stored in the 200 round would still be there in the 201 round,
    // and that round would prove nothing about its own reply.
    removeSettings("userInfo");
    saveSettings();
    // Empty means not answered yet, which keeps that apart from an answer of false, a failure.
    std::optional<bool> answered;
    auto& q = transactionManager();
    q.addTransaction("level.getAllLevels", {{"category", "new"}},
                     [&](const std::optional<Value>& r) { answered = r.has_value(); });
    // Requests go one at a time, so once this callback has run the handshake is over too and the
    // settings can be checked.
    ASSERT_TRUE(runUntil([&] { return answered.has_value(); }));
    const bool ok = status >= 200 && status <= 299;
    EXPECT_EQ(*answered, ok);
    // The failed handshake's identity was not taken either.
    EXPECT_EQ(services->settings().savedValue("userInfo").has_value(), ok);
  }
}

TEST(CommunityIdentity, OnlyPlainTextsAndWholeNumbersAreIdentities) {
  struct Case {
    const char* what;
    Value record;
    std::optional<Value> want;
  };
  const std::string longest(256, 'k');
  const Value nested = Value::array({Value::array({1})});
  // A missing field and a bad one differ: no token gives two empty texts, but a null token rejects
  // the whole record. A missing pid keeps the token. Numbers must be whole, from 0 up to 2^53, and
  // 2^53 given as a floating value comes back as an integer; 18014398509481984 is 2^54, so it
  // fails on size alone. Texts may have up to 256 characters.
  const Case cases[] = {
      {"texts", {{"pid", "p-1"}, {"ssotoken", "tok-1"}}, Value{{"pid", "p-1"}, {"ssotoken", "tok-1"}}},
      {"a whole number pid", {{"pid", 12345}, {"ssotoken", "t"}}, Value{{"pid", 12345}, {"ssotoken", "t"}}},
      {"2^53", {{"pid", 9007199254740992.0}, {"ssotoken", "t"}},
       Value{{"pid", 9007199254740992ull}, {"ssotoken", "t"}}},
      {"256 characters", {{"pid", longest}, {"ssotoken", longest}}, Value{{"pid", longest}, {"ssotoken", longest}}},
      {"no pid", {{"ssotoken", "t"}}, Value{{"pid", ""}, {"ssotoken", "t"}}},
      {"no token", {{"pid", "p"}}, Value{{"pid", ""}, {"ssotoken", ""}}},
      {"257 characters", {{"pid", longest + "k"}, {"ssotoken", "t"}}, std::nullopt},
      {"6 MB", {{"pid", std::string(6 << 20, 'p')}, {"ssotoken", "t"}}, std::nullopt},
      {"1e308", {{"pid", 1e308}, {"ssotoken", "t"}}, std::nullopt},
      {"above 2^53", {{"pid", 18014398509481984.0}, {"ssotoken", "t"}}, std::nullopt},
      {"negative", {{"pid", -1}, {"ssotoken", "t"}}, std::nullopt},
      {"a fraction", {{"pid", 1.5}, {"ssotoken", "t"}}, std::nullopt},
      {"nested lists", {{"pid", nested}, {"ssotoken", "t"}}, std::nullopt},
      {"a record token", {{"pid", "p"}, {"ssotoken", {{"a", 1}}}}, std::nullopt},
      {"a boolean token", {{"pid", "p"}, {"ssotoken", true}}, std::nullopt},
      {"a null token", {{"pid", "p"}, {"ssotoken", Value()}}, std::nullopt},
      {"a line break", {{"pid", "p\nq"}, {"ssotoken", "t"}}, std::nullopt},
      {"not ASCII", {{"pid", "p\xC3\xA9"}, {"ssotoken", "t"}}, std::nullopt},
      {"null", Value(), std::nullopt},
      {"a text", Value("p-1"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(identityFrom(&c.record), c.want);
  }
  // A null pointer, as for a reply without the field, is no identity, just like a JSON null.
  EXPECT_EQ(identityFrom(nullptr), std::nullopt);
}

// A reply whose identity is not one leaves the stored identity as it was.
TEST_F(CommunityTest, ABadIdentityInAReplyKeepsTheStoredOne) {
  const Value stored{{"pid", "p-1"}, {"ssotoken", "tok-1"}};
  // One reply for each way to be wrong: not a record, a number out of range, a nested list and a
  // text of 1 MiB.
  for (const std::string& reply :
       {std::string(R"({"userInfo": null})"), std::string(R"({"userInfo": {"pid": 1e308, "ssotoken": "x"}})"),
        std::string(R"({"userInfo": {"pid": [[1]], "ssotoken": "x"}})"),
        R"({"userInfo": {"pid": ")" + std::string(1 << 20, 'p') + R"(", "ssotoken": "x"}})"}) {
    // Cut to 60 characters, since the last reply is over a million long.
    SCOPED_TRACE(reply.substr(0, 60));
    server.respond([reply](const std::string&, const Value&) { return reply; });
    start();
    // Stored before transactionManager() is first called, so the handshake already runs with this
    // identity.
    storeSettings("userInfo", stored);
    saveSettings();
    auto& q = transactionManager();
    bool done = false;
    // The same reply answers the handshake and this request, so the bad identity is offered twice
    // before the checks.
    q.addTransaction("level.getAllLevels", {{"category", "new"}}, [&](const std::optional<Value>&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_EQ(q.userInfo(), stored);
    EXPECT_EQ(services->settings().savedValue("userInfo"), stored);
    // This request went out after the handshake's bad reply, so its "user" field shows which
    // identity the queue really went on using.
    EXPECT_EQ(server.seen().back().body.value("user", Value()), stored);
  }
}

}  // namespace
}  // namespace glorp::test
