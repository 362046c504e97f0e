/*
 * Joins user and password with a colon and encodes the pair; the user must hold no colon itself.
 */
#include "platform/codec/Base64.h"
#include "platform/net/HttpClient.h"

#include <string>
#include <string_view>

namespace platform {

std::string basicAuthorization(std::string_view user, std::string_view password) {
  std::string pair;
  pair.reserve(user.size() + 1 + password.size());
  pair.append(user).append(":").append(password);
  return "Basic " + encodeBase64(pair);
}

}  // namespace platform
