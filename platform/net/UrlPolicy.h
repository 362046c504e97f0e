#pragma once
// Which addresses the HTTP client may reach: https anywhere, plain http only
// to this machine. And how an address is written in a log line.

#include <optional>
#include <string>

namespace platform {

struct UrlCheck {
  bool allowed = false;
  bool loopback = false;  // the host is this machine
  std::string reason{};   // why it was refused
};

// Parses the address (it must carry its scheme) and applies the rule.
UrlCheck checkUrl(const std::string& url);

// scheme://host[:port]/path of an address, without user, password, query or
// fragment; "(bad address)" when it does not parse.
std::string urlForLog(const std::string& url);

}  // namespace platform
