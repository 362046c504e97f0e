// Script runs of the community browser against the fake transaction server
// and against glorp-level-server: each script names the server's address as
// @TRANSACTION@, its documents folder as @DOCS@ and the folder of the screen
// snapshots as @SCREENS@.

#include <filesystem>
#include <sstream>

#include "game/GameHooks.h"
#include "platform/system/Paths.h"
#include "app/StartUp.h"
#include "tests/community/community_fixture.h"
#include "tests/tools/level_server_process.h"
#include "tools/script_player/ScriptPlayer.h"

namespace glorp::test {
namespace {

using platform::Value;

// Swaps each occurrence of one text for another, working left to right on its own copy. It needs a
// non-empty search text: an empty one matches at every position, and the loop would not end.
std::string replaced(std::string text, const std::string& what, const std::string& with) {
  // The search resumes behind the inserted text, so a replacement that contains the marker is not
  // expanded again. With "aXbX", "X" and "XX", matches at 1 and then 4 give "aXXbXX".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// Plays tests/community/scripts/NAME.script; answers the exit code, with the trace.
int playScript(const std::string& name, const std::string& host, std::string& trace,
               const std::filesystem::path& docs = {}) {
  const std::filesystem::path screens = std::filesystem::path(GLORP_BINARY_DIR) / "screens";
  std::filesystem::create_directories(screens);
  auto text = platform::readFile(std::string(GLORP_SOURCE_DIR) + "/tests/community/scripts/" + name + ".script", 1 << 20);
  // An unreadable script leaves the trace untouched, so -1 with an empty failure message points at
  // the file, while 2 comes with the parser's error.
  if (!text) return -1;
  // The markers are filled in before parsing, so the parser sees finished text. Without a
  // documents folder, @DOCS@ becomes an empty text.
  std::string script = replaced(replaced(replaced(*text, "@TRANSACTION@", host), "@SCREENS@", screens.string()),
                                "@DOCS@", docs.string());
  std::string error;
  auto lines = parseScript(script, error);
  if (!lines) {
    trace = error;
    return 2;
  }
  std::ostringstream out;
  int code;
  {
    // The inner block destroys the player before the trace is read, so anything written to the
    // stream during teardown is still included, and savedIn() can later open the same documents
    // folder.
    ScriptPlayer player(gameHooks(), out);
    code = player.run(*lines);
  }
  trace = out.str();
  return code;
}

// The sign-in test's answer for every category but "all", whose single level has another name, so
// the two listings can be told apart.
const Value kFeatured = Value::array({
    {{"name", "Crate Tower"}, {"author", "ann"}, {"id", 5}},
    {{"name", "Sky Fort: Tom's Tower"}, {"author", "bo"}, {"id", 7}},
});

TEST(CommunityScripts, SignInAndTheSharingButtons) {
  FakeTransactionServer server;
  server.respond([](const std::string& endpoint, const Value& body) -> std::string {
    const Value* params = platform::find(body, "params");
    // A body without params, a missing key or a value with no text form all read as an empty text,
    // which fails the login comparison below instead of dereferencing null.
    auto param = [&](const char* key) {
      const Value* v = params ? platform::find(*params, key) : nullptr;
      return v ? platform::asText(*v).value_or("") : std::string();
    };
    if (endpoint == "requestpid") return Value{{"userInfo", {{"pid", "p-1"}, {"ssotoken", "t-1"}}}}.dump();
    if (endpoint == "login") {
      if (param("email") == "player@example.com" && param("pass") == "right")
        return Value{{"success", true}, {"userInfo", {{"pid", "p-7"}, {"ssotoken", "t-7"}}}}.dump();
      return Value{{"success", false}}.dump();
    }
    if (endpoint == "level.getAllLevels") {
      if (param("category") == "all")
        return Value{{"contents", Value::array({{{"name", "Everything"}, {"author", "cy"}, {"id", 9}}})}}.dump();
      return Value{{"contents", kFeatured}}.dump();
    }
    return "";
  });
  std::string trace;
  EXPECT_EQ(playScript("login", server.host(), trace), 0) << trace;
  // Exit code 0 alone would not show how often the server was asked; this demands exactly two
  // login requests.
  EXPECT_EQ(server.count("login"), 2) << trace;
}

TEST(CommunityScripts, FromTheMainMenuToARatedCommunityLevel) {
  // World 1's first level, shared as level 5 and won by its recorded toss.
  auto level = platform::readFile(std::string(GLORP_SOURCE_DIR) + "/assets/levelobjects/W1L1.tmx", 4 << 20);
  ASSERT_TRUE(level);
  FakeTransactionServer server;
  // The handler holds the level by reference, so the level is declared before the server: locals
  // are destroyed in reverse order, and the server goes first.
  server.respond([&level](const std::string& endpoint, const Value& body) -> std::string {
    if (endpoint == "requestpid") return Value{{"userInfo", {{"pid", "p-1"}, {"ssotoken", "t-1"}}}}.dump();
    // Listing and rating share one endpoint, and only the listing carries params. This test has to
    // come before the bare endpoint match below, which would otherwise answer listings too.
    if (endpoint == "level.getAllLevels" && platform::find(body, "params"))
      return Value{{"contents", Value::array({{{"name", "First Flight"}, {"author", "ann"}, {"id", 5}, {"md5", "f1"}}})}}
          .dump();
    if (endpoint == "level.getAllLevels") return R"({"saved": true})";  // the rating post (a form, not JSON)
    if (endpoint == "level.getLevelById") return Value{{"success", true}, {"levelData", {{"levelData", *level}}}}.dump();
    return "";
  });
  std::string trace;
  EXPECT_EQ(playScript("community_road", server.host(), trace), 0) << trace;
  EXPECT_EQ(server.count("level.getLevelById"), 1) << trace;
}

// A value the game saved in a documents folder, read by a game started on it.
std::optional<Value> savedIn(const std::filesystem::path& docs, const std::string& key) {
  // Starts a second headless game on the folder, so the value comes from what was stored there,
  // not from the first game's memory. The result is returned by value and outlives both engine and
  // services.
  platform::Engine engine({.headless = true, .resourceRoot = assetRoot(), .documentsDir = docs});
  auto services = startUp(engine);
  return services->settings().savedValue(key);
}

// The level server's answer to an endpoint, over HTTP.
Value ask(const LevelServerProcess& server, const std::string& endpoint, const Value& params,
          const Value& user = Value()) {
  httplib::Client c("127.0.0.1", server.port());
  Value body{{"params", params}};
  // A null user is left out of the body altogether, not sent as null.
  if (!user.is_null()) body["user"] = user;
  auto r = c.Post("/tarnix_server?" + endpoint, body.dump(), "application/json");
  // A failed connection and an unparsable body both give a null value. The HTTP status is not
  // looked at, so JSON sent with an error status is still returned.
  return r ? platform::parseJson(r->body).value_or(Value()) : Value();
}

TEST(LevelServerScripts, SignInWithAWrongThenTheRightPassword) {
  LevelServerProcess server;
  ASSERT_EQ(server.addAccount("player@example.com", "Ann", "right"), 0);
  ASSERT_TRUE(server.start()) << server.log();
  // The test owns the folder, so the identity saved during the script is still there for savedIn()
  // afterwards.
  ScratchDir docs;
  std::string trace;
  EXPECT_EQ(playScript("level_server_login", server.address(), trace, docs.path()), 0) << trace << server.log();
  const std::string log = server.log();
  // Finding the line shows at least one such request; unlike the fake server's count(), it does
  // not say how many.
  EXPECT_NE(log.find("POST /tarnix_server?login 200"), std::string::npos) << log;
  EXPECT_NE(log.find("POST /tarnix_server?level.getAllLevels"), std::string::npos) << log;
  // The identity kept is the one the sign-in gave: the server takes it as it is.
  const auto saved = savedIn(docs.path(), "userInfo");
  // Both parts are asserted because the next line dereferences the saved value and its token.
  ASSERT_TRUE(saved && platform::find(*saved, "ssotoken"));
  // The token goes in as the parameter and the whole saved identity as the user.
  const Value verified = ask(server, "verifysso", {{"ssotoken", *platform::find(*saved, "ssotoken")}}, *saved);
  EXPECT_EQ(verified, (Value{{"success", true}})) << saved->dump();
  EXPECT_NE(server.log().find("POST /tarnix_server?login 200"), std::string::npos);
}

TEST(LevelServerScripts, FromTheMainMenuToARatedLevelOfTheServer) {
  LevelServerProcess server;
  ASSERT_TRUE(server.start()) << server.log();
  std::string trace;
  EXPECT_EQ(playScript("level_server_road", server.address(), trace), 0) << trace << server.log();
  const Value listing = ask(server, "level.getAllLevels", {{"category", "all"}});
  const Value* contents = platform::find(listing, "contents");
  // Stops here on a missing or empty listing, since the checks below index its first entry.
  ASSERT_TRUE(contents && !contents->empty()) << listing.dump();
  EXPECT_EQ((*contents)[0].value("name", ""), "Meadow Toss");
  // The fallbacks differ from the expected values, so a missing field fails the check: an absent
  // playCount reads as 0, not 1, and an absent rating as 0, not 4.
  EXPECT_EQ((*contents)[0].value("playCount", 0), 1);
  EXPECT_DOUBLE_EQ((*contents)[0].value("rating", 0.0), 4);
}

}  // namespace
}  // namespace glorp::test
