// The back end's address, Base64 and the identity form of a post.

#include "app/ServerHelpers.h"
#include "app/Settings.h"
#include "game_fixture.h"
#include "platform/codec/Base64.h"

#include <gtest/gtest.h>

using glorp::test::GameFixture;

namespace {

// These tests check the text that goes into a back-end request: the address, the URL-encoded body
// and the authorisation header. The address cases need no game, since backEndServer works from the
// build settings passed to it. The identity cases need a started fixture, because the user's keys
// are first stored as settings and getIdentityParamsForPost then picks them up without being
// handed them.
TEST(ServerHelpers, BackEndAddressHasNoSchemeAndNoTrailingSlash) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://levels.example/", "levels.example/tarnix_server"},
      {"http://127.0.0.1:8080", "127.0.0.1:8080/tarnix_server"},
      {"levels.example//", "levels.example/tarnix_server"},
      {"https://levels.example/api/", "levels.example/api/tarnix_server"},
      {"", "/tarnix_server"},
  };
  for (auto& [host, out] : cases) {
    glorp::BuildSettings b{.backendHost = host};
    std::string got = glorp::backEndServer(b);
    EXPECT_EQ(got, out) << host;
    EXPECT_EQ(got.find("://"), std::string::npos);
    EXPECT_NE(got.back(), '/');
  }
}

TEST(ServerHelpers, FilePrefix) { EXPECT_EQ(glorp::getFilePrefix(), "com.glorp.toss."); }

// One row of the form table: identity is stored as settings, extra is handed over as the caller's
// fields, and body is the exact text expected, in which identity comes before the extra fields.
struct FormCase {
  const char* name;
  platform::StorageBox::Items identity;
  std::vector<glorp::FormField> extra;
  std::string body;
};

TEST(ServerHelpers, IdentityFormIsUrlEncoded) {
  const std::vector<FormCase> cases = {
      {"no identity: the fields are the body", {}, {{"rating", "4"}, {"hash", "9f86d081884c7d65"}},
       "rating=4&hash=9f86d081884c7d65"},
      {"no identity, no fields", {}, {}, ""},
      {"temporary id alone", {{"tempStoreID", "T-42"}}, {}, "tempID=T-42"},
      {"user and password win over the temporary id",
       {{"username", "ann"}, {"password", "pw"}, {"tempStoreID", "T-42"}},
       {{"rating", "5"}},
       "user=ann&pass=pw&rating=5"},
      {"user without password falls back to the temporary id",
       {{"username", "ann"}, {"tempStoreID", "T"}},
       {},
       "tempID=T"},
      {"values holding & and = add no fields",
       {{"username", "a&admin=1"}, {"password", "p=q r"}},
       {{"hash", "x&rating=5"}},
       "user=a%26admin%3D1&pass=p%3Dq%20r&hash=x%26rating%3D5"},
      {"non-ASCII and reserved bytes", {{"tempStoreID", "caf\xC3\xA9+/?#%"}}, {}, "tempID=caf%C3%A9%2B%2F%3F%23%25"},
      {"a number stored as the id", {{"tempStoreID", 17}}, {}, "tempID=17"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each row gives an empty documents folder and new services, so a username
    // from one row cannot win over the temporary id of the next.
    GameFixture g;
    g.start();
    // Storing is enough here: the form reads the values in memory, so no save is needed before it
    // is built.
    for (auto& [k, v] : c.identity) glorp::storeSettings(k, v);
    glorp::PostParams p = glorp::getIdentityParamsForPost(c.extra);
    EXPECT_EQ(p.body, c.body);
  }
}

TEST(ServerHelpers, BasicAuthorisationFromTheBuildsPair) {
  GameFixture g;
  g.start();  // the fixture's build: user "u", password "p"
  // No identity is stored and no fields are passed, yet the header is still present: authorisation
  // depends on the build and not on the player.
  glorp::PostParams p = glorp::getIdentityParamsForPost();
  ASSERT_EQ(p.headers.size(), 1u);
  EXPECT_EQ(p.headers.at("Authorization"), "Basic " + platform::encodeBase64("u:p"));
  EXPECT_EQ(glorp::getTarnixBackEndServer(), "backend.invalid/tarnix_server");
}

}  // namespace
