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

std::string base64_encode(std::string_view text) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((text.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= text.size(); i += 3) {
    uint32_t n = (static_cast<uint8_t>(text[i]) << 16) | (static_cast<uint8_t>(text[i + 1]) << 8) |
                 static_cast<uint8_t>(text[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  size_t rest = text.size() - i;
  if (rest > 0) {
    uint32_t n = static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << 16;
    if (rest == 2) n |= static_cast<uint32_t>(static_cast<uint8_t>(text[i + 1])) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string urlEncodeFormValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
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
  out.headers["Authorization"] = "Basic " + base64_encode(build.backendUser + ":" + build.backendPassword);
  return out;
}

std::string getTarnixBackEndServer() {
  auto* s = GameServices::current();
  return backEndServer(s ? s->build() : thisBuild());
}

PostParams getIdentityParamsForPost(const std::vector<FormField>& extra) {
  auto* s = GameServices::current();
  if (!s) return {};
  return identityParamsForPost(s->settings(), s->build(), extra);
}

}  // namespace glorp
