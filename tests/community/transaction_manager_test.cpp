// The transaction queue: the identity handshake, queue order, replies that
// are not JSON, and the network-error line.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/community/community_fixture.h"

namespace glorp::test {
namespace {

using community::TransactionManager;
using community::transactionManager;
using platform::Value;

const char* kNewPlayer = R"({"userInfo": {"pid": "p-1", "ssotoken": "tok-1"}})";

TEST_F(CommunityTest, FreshInstallAsksForANewPidAndLaterRunsVerifyIt) {
  server.respond([](const std::string&, const Value&) { return std::string(kNewPlayer); });
  start();
  testing::internal::CaptureStderr();
  transactionManager();
  ASSERT_TRUE(runUntil([&] { return !retrieveSettings("userInfo").is_null(); }));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("getting new pid"), std::string::npos);
  ASSERT_EQ(server.seen().size(), 1u);
  SeenRequest first = server.seen()[0];
  EXPECT_EQ(first.endpoint, "requestpid");
  EXPECT_EQ(first.body.value("params", Value()), (Value{{"mac", "device-7"}}));
  EXPECT_EQ(platform::find(first.body, "user"), nullptr);
  EXPECT_EQ(services->settings().savedValue("userInfo"), (Value{{"pid", "p-1"}, {"ssotoken", "tok-1"}}));

  // The next run keeps the pid and verifies its token; a reply whose
  // userInfo has no token leaves two empty texts.
  server.respond([](const std::string&, const Value&) { return std::string(R"({"userInfo": {"pid": "p-2"}})"); });
  start();
  testing::internal::CaptureStderr();
  transactionManager();
  ASSERT_TRUE(runUntil([&] { return server.seen().size() == 2 && !transactionManager().transactionInProgress(); }));
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("already had pid"), std::string::npos);
  EXPECT_EQ(log.find("getting new pid"), std::string::npos);
  SeenRequest second = server.seen()[1];
  EXPECT_EQ(second.endpoint, "verifysso");
  EXPECT_EQ(second.body.value("params", Value()), (Value{{"ssotoken", "tok-1"}}));
  EXPECT_EQ(second.body.value("user", Value()), (Value{{"pid", "p-1"}, {"ssotoken", "tok-1"}}));
  EXPECT_EQ(services->settings().savedValue("userInfo"), (Value{{"pid", ""}, {"ssotoken", ""}}));

  // An empty pid still counts as present: verified, with the empty token.
  server.respond({});
  start();
  transactionManager();
  ASSERT_TRUE(runUntil([&] { return server.seen().size() == 3; }));
  EXPECT_EQ(server.seen()[2].endpoint, "verifysso");
  EXPECT_EQ(server.seen()[2].body.value("params", Value()), (Value{{"ssotoken", ""}}));
}

TEST_F(CommunityTest, RequestsGoOutOneAtATimeInQueueOrder) {
  start();
  std::vector<std::string> answered;
  auto& q = transactionManager();  // the handshake is in flight
  for (const char* cat : {"best", "new", "mine"})
    q.addTransaction("level.getAllLevels", {{"category", cat}},
                     [&answered, cat](const std::optional<Value>& r) { answered.push_back(r ? cat : "failed"); });
  EXPECT_TRUE(q.transactionInProgress());
  EXPECT_EQ(q.waiting(), 3u);
  ASSERT_TRUE(runUntil([&] { return answered.size() == 3; }));
  EXPECT_EQ(answered, (std::vector<std::string>{"best", "new", "mine"}));
  auto seen = server.seen();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].endpoint, "requestpid");
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(seen[i].endpoint, "level.getAllLevels");
  EXPECT_EQ(seen[3].body.value("params", Value()), (Value{{"category", "mine"}}));
}

TEST_F(CommunityTest, AReplyThatIsNotJsonFailsAndTheQueueGoesOn) {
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
  ASSERT_TRUE(runUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got, (std::vector<std::string>{"nothing", "reply"}));
}

// A network failure calls back with nothing, and prints only while
// "show_debug_text" exists.
TEST_F(CommunityTest, NetworkErrorLineOnlyWithShowDebugText) {
  // A loopback port that nothing listens on: bound once, then closed.
  int closedPort = 0;
  {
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
  for (const Case& c : {Case{"http://127.0.0.1:" + std::to_string(closedPort), false},
                        Case{"http://127.0.0.1:" + std::to_string(closedPort), true},
                        Case{"", false}, Case{"", true}}) {
    SCOPED_TRACE(c.host + (c.debug ? " with show_debug_text" : ""));
    start(c.host);
    if (c.debug) storeSettings("show_debug_text", 1);
    testing::internal::CaptureStderr();
    int failures = 0;
    auto& q = transactionManager();
    q.addTransaction("level.getAllLevels", {{"category", "new"}},
                     [&](const std::optional<Value>& r) { failures += !r; });
    bool done = runUntil([&] { return failures == 1 && !q.transactionInProgress(); });
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(done);
    EXPECT_EQ(log.find("Network error! ") != std::string::npos, c.debug) << log;
    // The handshake failed too and stored no identity.
    EXPECT_TRUE(retrieveSettings("userInfo").is_null());
    removeSettings("show_debug_text");
    saveSettings();
  }
}

}  // namespace
}  // namespace glorp::test
