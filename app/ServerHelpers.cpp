/*
 * Builds the addresses and form posts the game sends to its back end. The functions that take a
 * store and a build use only what they are given, so they work without a running game. The last
 * two fetch both from the current services and pass them on. A post is made in two passes: the
 * identity and extra fields are gathered in order, then each is encoded and joined into the body.
 */
#include "app/ServerHelpers.h"

#include "app/GameServices.h"
#include "app/Settings.h"
#include "platform/codec/Value.h"

namespace glorp {

std::string hostWithoutTrailingSlash(std::string host) {
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

std::string backEndServer(const BuildSettings& build) {
  std::string host = build.backendHost;
  if (auto scheme = host.find("://"); scheme != std::string::npos) host.erase(0, scheme + 3);
  return hostWithoutTrailingSlash(std::move(host)) + "/tarnix_server";
}

std::string getFilePrefix() { return "com.glorp.toss."; }

std::string urlEncodeFormValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    // Plain char may be signed, and a negative value would index outside kHex below. Byte 0xE9
    // gives 14 and 9, so "%E9"; a space becomes "%20", not "+".
    unsigned char u = static_cast<unsigned char>(c);
    bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
                 u == '.' || u == '_' || u == '~';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

PostParams identityParamsForPost(const SettingsStore& settings, const BuildSettings& build,
                                 const std::vector<FormField>& extra) {
  std::vector<FormField> fields;
  platform::Value user = settings.retrieve("username"), pass = settings.retrieve("password");
  platform::Value tempId = settings.retrieve("tempStoreID");
  // A username without a password, or the reverse, does not count as an identity and falls through
  // to the temporary id.
  if (!user.is_null() && !pass.is_null()) {
    fields.emplace_back("user", platform::toDisplayText(user));
    fields.emplace_back("pass", platform::toDisplayText(pass));
  } else if (!tempId.is_null()) {
    fields.emplace_back("tempID", platform::toDisplayText(tempId));
  }
  fields.insert(fields.end(), extra.begin(), extra.end());
  PostParams out;
  for (auto& [name, value] : fields) {
    if (!out.body.empty()) out.body += '&';
    out.body += urlEncodeFormValue(name) + "=" + urlEncodeFormValue(value);
  }
  out.headers["Authorization"] = platform::basicAuthorization(build.backendUser, build.backendPassword);
  return out;
}

std::string getTarnixBackEndServer() {
  auto* s = GameServices::current();
  return backEndServer(s ? s->build() : thisBuild());
}

PostParams getIdentityParamsForPost(const std::vector<FormField>& extra) {
  auto* s = GameServices::current();
  // Without services even the Authorization header is absent.
  if (!s) return {};
  return identityParamsForPost(s->settings(), s->build(), extra);
}

}  // namespace glorp
