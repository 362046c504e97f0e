/*
 * Decides whether an address may be requested and shortens addresses for the log. Both take the
 * address apart with libcurl's own parser, so the check reads it the way the transfer will.
 */
#include "platform/net/UrlPolicy.h"

#include "platform/net/Curl.h"

#include <cctype>
#include <memory>

namespace platform {
namespace {

// A handle exists only once libcurl is loaded.
struct UrlDeleter {
  void operator()(CURLU* u) const { net_detail::curl()->url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// Null when the address does not parse, or libcurl is missing.
UrlHandle parse(const std::string& url) {
  const net_detail::Curl* c = net_detail::curl();
  if (!c) return nullptr;
  UrlHandle u(c->url());
  // With no flags given, an address without a scheme fails here instead of having one guessed.
  if (!u || c->url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return nullptr;
  return u;
}

std::string part(CURLU* u, CURLUPart which) {
  const net_detail::Curl& c = *net_detail::curl();
  char* s = nullptr;
  // A part the address lacks comes back as an empty string.
  if (c.url_get(u, which, &s, 0) != CURLUE_OK || !s) return {};
  std::string out = s;
  // The text was allocated by libcurl and has to go back through its own free.
  c.free(s);
  return out;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// 127.0.0.0/8 in dotted form (the parser has normalised other IPv4 spellings).
bool isLoopbackV4(const std::string& h) {
  if (h.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : h) {
    if (c == '.') {
      ++dots;
    } else if (!std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return dots == 3;
}

}  // namespace

UrlCheck checkUrl(const std::string& url) {
  UrlHandle u = parse(url);
  // parse() answers null for both causes, so curl() is asked again to tell them apart.
  if (!u) return UrlCheck{.reason = net_detail::curl() ? "not a valid address" : "libcurl is missing"};
  std::string scheme = lower(part(u.get(), CURLUPART_SCHEME));
  std::string host = lower(part(u.get(), CURLUPART_HOST));
  // The parser keeps the brackets around an IPv6 host, hence their place in the comparison.
  bool loopback = host == "localhost" || host == "[::1]" || isLoopbackV4(host);
  if (scheme == "https")
    return UrlCheck{.allowed = !host.empty(), .loopback = loopback, .reason = host.empty() ? "no host" : ""};
  if (scheme != "http") return UrlCheck{.reason = "only http and https are allowed"};
  if (!loopback) return UrlCheck{.reason = "plain http is allowed only to this machine"};
  return UrlCheck{.allowed = true, .loopback = true};
}

std::string urlForLog(const std::string& url) {
  UrlHandle u = parse(url);
  if (!u) return "(bad address)";
  // Only scheme, host, port and path are put together, which leaves out any user name, password,
  // query and fragment.
  std::string s = part(u.get(), CURLUPART_SCHEME) + "://" + part(u.get(), CURLUPART_HOST);
  std::string port = part(u.get(), CURLUPART_PORT);
  // Empty unless the address spells out a port.
  if (!port.empty()) s += ":" + port;
  return s + part(u.get(), CURLUPART_PATH);
}

}  // namespace platform
