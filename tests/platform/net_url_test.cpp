// Which addresses the HTTP client may reach, how they are logged, and the
// Basic authorisation header.

#include "platform/net/HttpClient.h"
#include "platform/net/UrlPolicy.h"

#include <gtest/gtest.h>

namespace {

using platform::checkUrl;

TEST(UrlPolicy, HttpsAnywherePlainHttpOnlyToThisMachine) {
  struct Case {
    const char* url;
    bool allowed;
    bool loopback;
  };
  const Case cases[] = {
      {"https://levels.example.com/tarnix_server?level.getAllLevels", true, false},
      {"HTTPS://Levels.Example.com/", true, false},
      {"https://127.0.0.1:8443/x", true, true},
      {"http://127.0.0.1:8080/tarnix_server?login", true, true},
      {"http://127.42.0.7/", true, true},
      {"http://127.1/", true, true},  // another spelling of 127.0.0.1
      {"http://localhost:9/", true, true},
      {"http://LocalHost/", true, true},
      {"http://[::1]:8080/", true, true},
      {"http://levels.example.com/tarnix_server?requestpid", false, false},
      {"http://10.0.0.1/", false, false},
      {"http://128.0.0.1/", false, false},
      {"http://127.0.0.1.example.com/", false, false},
      {"http://localhost.example.com/", false, false},
      {"http://[::2]/", false, false},
      {"http://user@example.com/", false, false},
      {"ftp://127.0.0.1/file", false, false},
      {"file:///etc/passwd", false, false},
      {"gopher://localhost/", false, false},
      {"127.0.0.1/no-scheme", false, false},
      {"", false, false},
      {"https://", false, false},
  };
  for (const Case& c : cases) {
    platform::UrlCheck r = checkUrl(c.url);
    EXPECT_EQ(r.allowed, c.allowed) << c.url;
    if (r.allowed) {
      EXPECT_EQ(r.loopback, c.loopback) << c.url;
    } else {
      EXPECT_FALSE(r.reason.empty()) << c.url;
    }
  }
}

TEST(UrlPolicy, LogFormDropsUserPasswordQueryAndFragment) {
  EXPECT_EQ(platform::urlForLog("https://u:secret@host.example:8443/tarnix_server?pass=secret#frag"),
            "https://host.example:8443/tarnix_server");
  EXPECT_EQ(platform::urlForLog("http://127.0.0.1/a/b?x=1"), "http://127.0.0.1/a/b");
  EXPECT_EQ(platform::urlForLog("::not a url::"), "(bad address)");
}

TEST(BasicAuthorization, EncodesUserColonPassword) {
  struct Case {
    const char* user;
    const char* password;
    const char* header;
  };
  const Case cases[] = {
      {"Aladdin", "open sesame", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
      {"", "", "Basic Og=="},
      {"a", "", "Basic YTo="},
      {"ab", "", "Basic YWI6"},
      {"user", "p:ss\xc3\xa9", "Basic dXNlcjpwOnNzw6k="},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::basicAuthorization(c.user, c.password), c.header) << c.user;
}

}  // namespace
