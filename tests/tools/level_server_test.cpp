// glorp-level-server over HTTP, as its own process: the handshake, listings
// by tab, downloads, ratings with the back end's Basic pair, sign-in, bad
// and oversize requests, files that must not be served, and its options.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "platform/codec/Value.h"
#include "tests/tools/level_server_process.h"

namespace glorp::test {
namespace {

using platform::Value;

// Tests a freshly started server process over its own scratch folder, so ids, counts and ratings
// begin anew for each test and a test may change the folder freely. The fixture's posts go through
// sendRaw, which gives back a status and a decoded reply; send wraps JSON params and an optional
// identity, while rate posts a form. An identity from newIdentity or a login is passed back as the
// user of later calls. The option tests at the end make their own LevelServerProcess, since they
// choose the command line themselves.
class LevelServerTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so no test talks to a server
  // that did not start.
  void SetUp() override { ASSERT_TRUE(server.start()) << server.log(); }

  // Built anew for each call, with the port read at that moment. Threads therefore share no
  // connection, and calls made after a restart reach the new process. The timeouts turn a silent
  // server into a failed request instead of a hang.
  httplib::Client client() {
    httplib::Client c("127.0.0.1", server.port());
    c.set_connection_timeout(5, 0);
    c.set_read_timeout(10, 0);
    return c;
  }
  // A transaction: its status and decoded reply (null when not JSON).
  std::pair<int, Value> send(const std::string& endpoint, const Value& params, const Value& user = Value()) {
    Value body{{"params", params}};
    // With no identity the field is left out altogether, which is how the tests play a stranger;
    // an identity with empty fields is a different case and is tested separately.
    if (!user.is_null()) body["user"] = user;
    return sendRaw(endpoint, body.dump(), "application/json");
  }
  // The endpoint is the bare query string, as in "/tarnix_server?login", with no key or equals
  // sign.
  std::pair<int, Value> sendRaw(const std::string& endpoint, const std::string& body, const std::string& type,
                                const httplib::Headers& headers = {}) {
    auto r = client().Post(("/tarnix_server?" + endpoint).c_str(), headers, body, type.c_str());
    // No HTTP status is 0, so a failed connection cannot pass for an answer, and the error's name
    // shows up where a test prints the reply.
    if (!r) return {0, Value(httplib::to_string(r.error()))};
    return {r->status, platform::parseJson(r->body).value_or(Value())};
  }
  // Shares its endpoint with the listings; the form body and content type set it apart. An
  // Authorization header goes out even for an empty user and password, so a request without one
  // has to use sendRaw.
  std::pair<int, Value> rate(const std::string& form, const std::string& user = "", const std::string& pass = "") {
    httplib::Headers h = {httplib::make_basic_authentication_header(user, pass)};
    return sendRaw("level.getAllLevels", form, "application/x-www-form-urlencoded", h);
  }
  Value listing(const std::string& category, const Value& user = Value()) {
    auto [status, reply] = send("level.getAllLevels", {{"category", category}}, user);
    // A check that only records the failure, because the fatal kind cannot be used in a function
    // that returns a value. It also matters to tests that expect an empty list: a refusal would
    // otherwise look the same as no levels.
    EXPECT_EQ(status, 200) << reply.dump();
    return reply.value("contents", Value::array());
  }
  // An entry without a name becomes an empty string instead of being dropped, so comparisons of
  // order and length still notice it.
  static std::vector<std::string> names(const Value& contents) {
    std::vector<std::string> out;
    for (const auto& e : contents) out.push_back(e.value("name", ""));
    return out;
  }
  // The pointer leads into the given listing and is null when no name matches. With a temporary
  // listing it lasts only to the end of the full expression, so read the value at once or copy the
  // entry.
  static const Value* entry(const Value& contents, const std::string& name) {
    for (const auto& e : contents)
      if (e.value("name", "") == name) return &e;
    return nullptr;
  }
  // The device name is the same on each call, yet each call is expected to give another pid:
  // identities are not looked up by device.
  Value newIdentity() { return send("requestpid", {{"mac", "device-7"}}).second.value("userInfo", Value()); }

  LevelServerProcess server;
};

TEST_F(LevelServerTest, ListsTheFolderDownloadsAndCountsPlays) {
  const Value me = newIdentity();
  ASSERT_TRUE(me.value("pid", Value()).is_number_integer()) << me.dump();
  ASSERT_EQ(me.value("ssotoken", "").size(), 64u);
  // A second device gets another identity.
  EXPECT_NE(newIdentity().value("pid", Value()), me.value("pid", Value()));

  const Value all = listing("all", me);
  // Levels titled in the index come first, then the rest under their file names without the
  // extension. Later checks rely on this order when they use all[0] for the meadow and all[1] for
  // the ramps.
  ASSERT_EQ(names(all), (std::vector<std::string>{"Meadow Toss", "ramps"}));
  const Value& meadow = all[0];
  EXPECT_EQ(meadow.value("author", ""), "Ann");
  EXPECT_EQ(all[1].value("author", ""), "unknown");
  EXPECT_EQ(meadow.value("path", ""), "meadow.tmx");
  EXPECT_EQ(meadow.value("md5", "").size(), 32u);
  EXPECT_EQ(meadow.value("rated", Value()), Value(false));
  // The fallback of -1 keeps a missing count from passing as a count of zero.
  EXPECT_EQ(meadow.value("playCount", -1), 0);
  EXPECT_EQ(names(listing("featured")), names(all));

  // The level file comes whole, and its play is counted.
  const Value id = meadow.value("id", Value());
  auto [status, reply] = send("level.getLevelById", {{"levelId", id}}, me);
  ASSERT_EQ(status, 200);
  EXPECT_EQ(reply.value("success", Value()), Value(true));
  EXPECT_EQ(reply["levelData"].value("levelData", ""), readWhole(server.levels() / "meadow.tmx"));
  // The id as decimal text names the same level.
  EXPECT_EQ(send("level.getLevelById", {{"levelId", id.dump()}}).second.value("success", Value()), Value(true));
  // Two downloads were made, one as this player and one with no identity. Both count as plays,
  // though only the first can appear in a player's own downloads.
  EXPECT_EQ(entry(listing("all"), "Meadow Toss")->value("playCount", -1), 2);

  // Tabs: the most played first; what this player downloaded; nothing for a stranger.
  const Value ramps = all[1];
  send("level.getLevelById", {{"levelId", ramps.value("id", Value())}}, me);
  // The meadow has 2 plays and the ramps 1, so the meadow leads here. The next tab orders by
  // latest download instead, which puts the ramps first.
  EXPECT_EQ(names(listing("popular")), (std::vector<std::string>{"Meadow Toss", "ramps"}));
  EXPECT_EQ(names(listing("downloads", me)), (std::vector<std::string>{"ramps", "Meadow Toss"}));
  EXPECT_TRUE(listing("downloads").empty());
  // A real pid with a wrong token is treated as a stranger: the listing still answers 200, but
  // shows none of that player's downloads.
  EXPECT_TRUE(listing("downloads", {{"pid", me["pid"]}, {"ssotoken", "forged"}}).empty());
  EXPECT_TRUE(listing("mine", me).empty());  // not signed in

  // A file added while the server runs is shared at the next listing, with the next id.
  std::filesystem::copy_file(server.levels() / "ramps.tmx", server.levels() / "zigzag.tmx");
  // The new file has the same bytes as ramps.tmx but becomes a level of its own, so equal content
  // does not merge two files.
  const Value later = listing("new");
  ASSERT_EQ(later.size(), 3u);
  EXPECT_EQ(entry(later, "zigzag")->value("id", 0), 3);
  EXPECT_EQ(entry(later, "Meadow Toss")->value("id", Value()), id) << "ids stay with their files";

  // A level id that names no level: a well-formed refusal.
  auto [missingStatus, missing] = send("level.getLevelById", {{"levelId", 999}});
  // An id that is well formed but unknown gives 200 with success false; an id that cannot be a
  // level id at all gives 400, as the bad request cases show.
  EXPECT_EQ(missingStatus, 200);
  EXPECT_EQ(missing.value("success", Value()), Value(false));
}

TEST_F(LevelServerTest, TheHandshakeKeepsAGoodIdentityAndReplacesAnyOther) {
  const Value me = newIdentity();
  auto [status, kept] = send("verifysso", {{"ssotoken", me["ssotoken"]}}, me);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(platform::find(kept, "userInfo"), nullptr) << "a reply without userInfo leaves the identity as it was";

  // In turn: the right pid with a wrong token, an empty identity, and a good token under a pid it
  // does not belong to. Pid and token must match as a pair, so even the good token does not lead
  // back to its player.
  for (const Value& stale : {Value{{"pid", me["pid"]}, {"ssotoken", "0000"}}, Value{{"pid", ""}, {"ssotoken", ""}},
                             Value{{"pid", 424242}, {"ssotoken", me["ssotoken"]}}}) {
    SCOPED_TRACE(stale.dump());
    const Value fresh = send("verifysso", {{"ssotoken", stale["ssotoken"]}}, stale).second.value("userInfo", Value());
    EXPECT_TRUE(fresh.value("pid", Value()).is_number_integer());
    EXPECT_NE(fresh.value("pid", Value()), me["pid"]);
    EXPECT_EQ(fresh.value("ssotoken", "").size(), 64u);
  }
}

TEST_F(LevelServerTest, RatingsNeedTheBackEndsPairAndAKnownHash) {
  const Value all = listing("all");
  const std::string hash = all[0].value("md5", "");
  // The game's build without a pair sends the empty user and password.
  auto [status, reply] = rate("rating=4&hash=" + hash);
  EXPECT_EQ(status, 200) << reply.dump();
  EXPECT_EQ(reply.value("success", Value()), Value(true));
  rate("rating=5&hash=" + hash);
  rate("rating=1&hash=" + all[1].value("md5", ""));
  const Value rated = listing("all");
  // The two posts for this level average to (4 + 5) / 2 = 4.5. They come from the same sender and
  // carry no player, so the second adds to the first and does not replace it.
  EXPECT_DOUBLE_EQ(entry(rated, "Meadow Toss")->value("rating", 0.0), 4.5);
  EXPECT_DOUBLE_EQ(entry(rated, "ramps")->value("rating", 0.0), 1);
  EXPECT_EQ(names(listing("best")), (std::vector<std::string>{"Meadow Toss", "ramps"}));

  struct Case {
    const char* what;
    std::string form, user, pass;
    int status;
  };
  // The refusals fall into three groups: 401 for the wrong pair, 404 for a sound rating whose hash
  // matches no level, and 400 for a form or rating that cannot be used. With the accepted 1 and 5
  // above, the refused 0 and 6 mark both ends of the range.
  for (const Case& c : std::vector<Case>{
           {"another pair", "rating=3&hash=" + hash, "admin", "admin", 401},
           {"no such level", "rating=3&hash=00000000000000000000000000000000", "", "", 404},
           {"an empty hash", "rating=3&hash=", "", "", 404},
           {"a rating above 5", "rating=6&hash=" + hash, "", "", 400},
           {"a rating of 0", "rating=0&hash=" + hash, "", "", 400},
           {"no rating", "hash=" + hash, "", "", 400},
           {"not a form", "rating", "", "", 400},
           {"a broken escape", "rating=4&hash=%zz", "", "", 400},
       }) {
    SCOPED_TRACE(c.what);
    auto [s, r] = rate(c.form, c.user, c.pass);
    EXPECT_EQ(s, c.status) << r.dump();
    EXPECT_EQ(r.value("success", Value()), Value(false));
  }
  // Without any Authorization header at all.
  EXPECT_EQ(sendRaw("level.getAllLevels", "rating=3&hash=" + hash, "application/x-www-form-urlencoded").first, 401);
  // Had just one of the refused threes been stored, the average would be (4 + 5 + 3) / 3 = 4.
  EXPECT_DOUBLE_EQ(entry(listing("all"), "Meadow Toss")->value("rating", 0.0), 4.5) << "refused posts count nothing";
}

TEST_F(LevelServerTest, BadRequestsAreRefusedWithAReason) {
  struct Case {
    const char* what;
    std::string endpoint, body, type;
    int status;
  };
  const std::string json = "application/json";
  // Several cases are nearly valid on purpose. "1/../2" starts with a real id, so reading only the
  // leading digits would serve level 1; 1e300 is a whole number too large for an integer; and the
  // 200 nested brackets are correct JSON, refused for their depth.
  for (const Case& c : std::vector<Case>{
           {"not JSON", "level.getAllLevels", "{\"params\":", json, 400},
           {"a list", "level.getAllLevels", "[1, 2]", json, 400},
           {"params not a record", "level.getAllLevels", R"({"params": "all"})", json, 400},
           {"no such endpoint", "level.deleteAll", R"({"params": {}})", json, 400},
           {"no endpoint", "", R"({"params": {}})", json, 400},
           {"an unknown tab", "level.getAllLevels", R"({"params": {"category": "../mine"}})", json, 400},
           {"no tab", "level.getAllLevels", R"({"params": {}})", json, 400},
           {"a path for an id", "level.getLevelById", R"({"params": {"levelId": "../../etc/passwd"}})", json, 400},
           {"a file name for an id", "level.getLevelById", R"({"params": {"levelId": "meadow.tmx"}})", json, 400},
           {"an id with a path after it", "level.getLevelById", R"({"params": {"levelId": "1/../2"}})", json, 400},
           {"a negative id", "level.getLevelById", R"({"params": {"levelId": -1}})", json, 400},
           {"a fractional id", "level.getLevelById", R"({"params": {"levelId": 1.5}})", json, 400},
           {"a huge id", "level.getLevelById", R"({"params": {"levelId": 1e300}})", json, 400},
           {"no id", "level.getLevelById", R"({"params": {}})", json, 400},
           {"login without a password", "login", R"({"params": {"email": "a@b.c"}})", json, 400},
           {"login with a number", "login", R"({"params": {"email": "a@b.c", "pass": 5}})", json, 400},
           {"nested too deep", "requestpid", std::string(200, '[') + std::string(200, ']'), json, 400},
           {"a form to a transaction", "requestpid", "mac=1", "application/x-www-form-urlencoded", 400},
       }) {
    SCOPED_TRACE(c.what);
    auto [status, reply] = sendRaw(c.endpoint, c.body, c.type);
    EXPECT_EQ(status, c.status) << reply.dump();
    // Even a request that could not be parsed must be answered with a JSON record holding a
    // reason, since a reply that does not decode would arrive here as null.
    EXPECT_EQ(reply.value("success", Value()), Value(false));
    EXPECT_FALSE(reply.value("error", "").empty());
  }

  // A body over 64 KB is refused before it is read whole.
  auto [big, bigReply] = sendRaw("login", std::string(70 * 1024, 'x'), json);
  // The body is 71680 bytes against a limit of 65536. It is not JSON either, so a 413 rather than
  // a 400 shows that size is judged before content.
  EXPECT_EQ(big, 413);
  EXPECT_NE(bigReply.value("error", "").find("64 KB"), std::string::npos);

  // Nothing but the transaction address answers; no path reaches the folder.
  for (const char* path : {"/", "/index.json", "/meadow.tmx", "/levels/meadow.tmx", "/tarnix_server/../meadow.tmx",
                           "/%2e%2e/%2e%2e/etc/passwd"}) {
    SCOPED_TRACE(path);
    auto r = client().Get(path);
    // Checked fatally because the result is dereferenced next; a dropped connection has no
    // response to look into.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404);
    EXPECT_EQ(r->body.find("<map"), std::string::npos);
  }
  // The right address and endpoint still give 404 when fetched with GET, as transactions are
  // answered to POST.
  auto get = client().Get("/tarnix_server?level.getAllLevels");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 404);

  // The server goes on answering after all that.
  EXPECT_EQ(listing("all").size(), 2u);
}

TEST_F(LevelServerTest, ManyClientsAtOnceAreAllAnsweredInTurn) {
  // Far more clients than workers and waiting places, beyond the HTTP
  // library's own listen queue: the rest wait to connect, none is dropped.
  std::atomic<int> answered{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 80; ++i)
    clients.emplace_back([&] {
      // Each of the 80 threads makes 3 requests one after another, which gives the 240 answers
      // expected below. The counter is atomic because all the threads raise it.
      for (int k = 0; k < 3; ++k) {
        auto [status, reply] = send("level.getAllLevels", {{"category", "all"}});
        if (status == 200 && reply.value("contents", Value::array()).size() == 2) ++answered;
        else ADD_FAILURE() << "status " << status << " " << reply.dump();
      }
    });
  // Joining comes before the count is read, and before the vector goes away: destroying a thread
  // that is still joinable ends the program.
  for (auto& t : clients) t.join();
  EXPECT_EQ(answered, 240);
}

TEST_F(LevelServerTest, OnlyRegularFilesInsideTheFolderAreShared) {
  namespace fs = std::filesystem;
  // Lies beside the levels folder, not in it, so the word "secret" in a reply means that something
  // outside was reached.
  const fs::path outside = server.scratch() / "secret.tmx";
  writeWhole(outside, "<map>secret</map>");
  fs::create_symlink(outside, server.levels() / "link-out.tmx");
  // This link resolves to a file inside the folder and is listed, unlike the one before it: where
  // a link leads decides, not that it is a link.
  fs::create_symlink(server.levels() / "ramps.tmx", server.levels() / "link-in.tmx");
  fs::create_directories(server.levels() / "sub");
  writeWhole(server.levels() / "sub" / "inner.tmx", "<map>inner</map>");
  // A directory with a level's extension, to show that the name alone does not make something a
  // level.
  fs::create_directories(server.levels() / "folder.tmx");
  writeWhole(server.levels() / ".hidden.tmx", "<map>hidden</map>");
  writeWhole(server.levels() / "notes.txt", "not a level");
  // The index is replaced while the server runs, and the next listing must follow it. Entries
  // pointing outside or into a subfolder add nothing, and of the two entries for the meadow the
  // first one counts, so "Twice" does not appear.
  writeWhole(server.levels() / "index.json",
             R"({"levels": [{"file": "../secret.tmx", "name": "Secret"}, {"file": "sub/inner.tmx"},
                            {"file": "meadow.tmx", "name": "Meadow Toss", "author": "Ann"},
                            {"file": "meadow.tmx", "name": "Twice"}]})");

  const Value all = listing("all");
  EXPECT_EQ(names(all), (std::vector<std::string>{"Meadow Toss", "link-in", "ramps"}));
  for (const auto& e : all) {
    const std::string text =
        send("level.getLevelById", {{"levelId", e["id"]}}).second["levelData"].value("levelData", "");
    EXPECT_EQ(text.find("secret"), std::string::npos);
  }
  // Read after the listing, because the links and the new index were put in place with the server
  // already running.
  const std::string log = server.log();
  EXPECT_NE(log.find("link-out.tmx: not a regular file inside the folder"), std::string::npos) << log;
  EXPECT_NE(log.find("\"../secret.tmx\" names no level file"), std::string::npos) << log;

  // A listed file that is later replaced by a link out of the folder is no longer served.
  const Value ramps = *entry(all, "ramps");
  // The old file has to go first, since creating a link over an existing name fails.
  fs::remove(server.levels() / "ramps.tmx");
  fs::create_symlink(outside, server.levels() / "ramps.tmx");
  // No listing is requested in between, so the refusal has to come from a check made at the
  // download itself. The id was taken while the file was still an ordinary one.
  auto [status, reply] = send("level.getLevelById", {{"levelId", ramps["id"]}});
  EXPECT_EQ(status, 200);
  EXPECT_EQ(reply.value("success", Value()), Value(false));
  EXPECT_EQ(reply.dump().find("secret"), std::string::npos);
}

TEST_F(LevelServerTest, SignInBindsTheIdentityToTheAccountAndKeepsNoPasswordInClear) {
  // A second process adds the account while the server is up, and the logins below depend on the
  // running server seeing it.
  ASSERT_EQ(server.addAccount("Ann@Example.org", "Ann", "correct horse 7"), 0);
  const Value me = newIdentity();

  // A wrong password, and an address with no account, say no alike and leave the identity alone.
  for (const auto& [email, pass] : {std::pair<std::string, std::string>{"ann@example.org", "wrong"},
                                    {"nobody@example.org", "correct horse 7"}, {"ann@example.org", ""}}) {
    SCOPED_TRACE(email + " / " + pass);
    auto [status, reply] = send("login", {{"email", email}, {"pass", pass}}, me);
    EXPECT_EQ(status, 200);
    // The whole reply is compared, so an extra field that told a wrong password from an unknown
    // address would fail the test.
    EXPECT_EQ(reply, (Value{{"success", false}}));
  }

  auto [status, reply] = send("login", {{"email", " ANN@example.org"}, {"pass", "correct horse 7"}}, me);
  ASSERT_EQ(status, 200);
  EXPECT_EQ(reply.value("success", Value()), Value(true));
  const Value signedIn = reply.value("userInfo", Value());
  EXPECT_EQ(signedIn.value("pid", Value()), me["pid"]) << "the player keeps its pid";
  EXPECT_NE(signedIn.value("ssotoken", ""), me.value("ssotoken", ""));
  // The account's author name is "Ann", which the index gives for the meadow. The ramps have no
  // author entry and stay out.
  EXPECT_EQ(names(listing("mine", signedIn)), (std::vector<std::string>{"Meadow Toss"}));
  EXPECT_TRUE(listing("mine", me).empty()) << "the old token no longer names the player";

  // Signing in with no identity yet makes one.
  auto [s2, fresh] = send("login", {{"email", "ann@example.org"}, {"pass", "correct horse 7"}});
  EXPECT_EQ(s2, 200);
  // The same account now goes with a second pid, so signing in elsewhere does not hand over the
  // first player's identity.
  EXPECT_NE(fresh["userInfo"].value("pid", Value()), me["pid"]);

  // Neither the store nor the log holds the password; the log names only the
  // endpoint; the store is its owner's alone.
  EXPECT_EQ(readWhole(server.storeFile()).find("correct horse"), std::string::npos);
  // Compared for equality, so one extra permission bit for the group or others fails it.
  EXPECT_EQ(std::filesystem::status(server.storeFile()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::string log = server.log();
  EXPECT_EQ(log.find("correct horse"), std::string::npos);
  EXPECT_EQ(log.find("wrong"), std::string::npos);
  EXPECT_NE(log.find("POST /tarnix_server?login 200"), std::string::npos) << log;
}

TEST_F(LevelServerTest, TheStoreOutlivesARestart) {
  const Value me = newIdentity();
  const Value id = listing("all")[0]["id"];
  send("level.getLevelById", {{"levelId", id}}, me);
  rate("rating=3&hash=" + listing("all")[0].value("md5", ""));
  // A status of 0 also means that the server ended by itself within 5 seconds, as stop answers -1
  // when it has to kill it.
  EXPECT_EQ(server.stop(), 0) << "SIGTERM ends the server cleanly";
  ASSERT_TRUE(server.start());
  // One download and one rating of 3 were made before the restart, hence a play count of 1 and an
  // average of 3. The downloads check also needs the old token to be still accepted.
  const Value again = listing("all");
  EXPECT_EQ(again[0]["id"], id);
  EXPECT_EQ(again[0].value("playCount", 0), 1);
  EXPECT_DOUBLE_EQ(again[0].value("rating", 0.0), 3);
  EXPECT_EQ(names(listing("downloads", me)), (std::vector<std::string>{"Meadow Toss"}));
}

TEST(LevelServerOptions, SayWhatIsWrong) {
  LevelServerProcess server;
  const auto dir = server.scratch();
  const auto none = dir / "none";
  // The empty file does two jobs: it is the standard input of each run, and the pair file that
  // holds no pair.
  writeWhole(none, "");
  const std::string levels = server.levels().string();
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* said;  // on standard output for --help, else on standard error
  };
  // Status 2 stands for options that are wrong in themselves, and 1 for a well-formed option whose
  // folder does not exist.
  for (const Case& c : std::vector<Case>{
           {{"--help"}, 0, "usage: glorp-level-server --levels DIR"},
           {{}, 2, "--levels DIR is required"},
           {{"--levels"}, 2, "--levels needs a folder"},
           {{"--levels", levels, "--port", "70000"}, 2, "--port takes 0 to 65535"},
           {{"--levels", levels, "--port", "-1"}, 2, "--port takes 0 to 65535"},
           {{"--levels", levels, "--verbose"}, 2, "unknown option \"--verbose\""},
           {{"--levels", (dir / "missing").string()}, 1, "no folder"},
           {{"--levels", levels, "--basic-auth", none.string()}, 2, "holds no \"user:password\" line"},
           {{"--levels", levels, "--add-account", "not-an-address", "Ann"}, 2, "an address with an \"@\""},
       }) {
    std::string shown;
    for (auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    std::vector<std::string> args = {levelServerBinary()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The program must end by itself in each case. If it took the options and began to serve,
    // runProgram would kill it after 60 seconds and answer -1.
    EXPECT_EQ(runProgram(args, none, dir / "out", dir / "err"), c.code);
    const std::string said = readWhole(dir / (c.code == 0 ? "out" : "err"));
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

TEST(LevelServerOptions, TheBasicPairComesFromItsFile) {
  LevelServerProcess server;
  const auto pairFile = server.scratch() / "basic.txt";
  // The password contains a colon itself, so the user name ends at the first colon and the rest of
  // the line, without its newline, is the password.
  writeWhole(pairFile, "tester:s3cret:with colon\n");
  ASSERT_TRUE(server.start({"--basic-auth", pairFile.string()}));
  httplib::Client c("127.0.0.1", server.port());
  // Sent without any Authorization header: listings stay open even when a pair is set, and just
  // the ratings ask for it.
  auto list = c.Post("/tarnix_server?level.getAllLevels", R"({"params": {"category": "all"}})", "application/json");
  ASSERT_TRUE(list);
  const std::string hash = platform::parseJson(list->body).value_or(Value())["contents"][0].value("md5", "");
  auto post = [&](const std::string& user, const std::string& pass) {
    auto r = c.Post("/tarnix_server?level.getAllLevels", {httplib::make_basic_authentication_header(user, pass)},
                    "rating=2&hash=" + hash, "application/x-www-form-urlencoded");
    return r ? r->status : 0;
  };
  // Once a pair is configured the empty one is no longer accepted. The next check sends the
  // password cut at its second colon, which must fail as well.
  EXPECT_EQ(post("", ""), 401);
  EXPECT_EQ(post("tester", "s3cret"), 401);
  EXPECT_EQ(post("tester", "s3cret:with colon"), 200);
}

}  // namespace
}  // namespace glorp::test
