#pragma once
// Helpers for the level-sharing service's back end: its address, the file
// prefix of downloaded levels, Base64, and the identity and credentials of a
// form post.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/BuildSettings.h"

namespace glorp {

class SettingsStore;

// A form field: a name and its value, URL-encoded when the body is built.
using FormField = std::pair<std::string, std::string>;

// A form post to the back end: its headers and its body.
struct PostParams {
  std::map<std::string, std::string> headers;
  std::string body;
};

// A host as the build writes it, without its trailing "/"s: the one rule by
// which every server address is joined to its path.
std::string hostWithoutTrailingSlash(std::string host);
// The back end's address without a scheme and without a trailing "/": the
// build's host followed by "/tarnix_server". Callers put "https://" or
// "http://" before it and "?" with the query after it.
std::string backEndServer(const BuildSettings& build);
// "com.glorp.toss.", the first part of a downloaded community level's name.
std::string getFilePrefix();
// One form value with every byte but A-Z a-z 0-9 - . _ ~ percent-encoded.
std::string urlEncodeFormValue(std::string_view value);
// The form body: the identity fields ("user" and "pass" when the settings
// "username" and "password" exist, else "tempID" when "tempStoreID" does),
// then the extra fields, joined by "&", every value URL-encoded; and the
// header "Authorization: Basic ..." of the build's credential pair.
PostParams identityParamsForPost(const SettingsStore& settings, const BuildSettings& build,
                                 const std::vector<FormField>& extra);

// --- The running game (its settings and its build's settings).
std::string getTarnixBackEndServer();
PostParams getIdentityParamsForPost(const std::vector<FormField>& extra = {});

}  // namespace glorp
