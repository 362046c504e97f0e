/*
 * Turns bytes into digests, random tokens and password records, all passed around as lower-case
 * hex text. hashPassword draws a salt through randomHex and derives a key from it; passwordMatches
 * reads the salt and round count back out of the record, derives again and compares with sameText.
 * OpenSSL failures become exceptions, so a caller never gets a partly filled result.
 */
#include "tools/level_server/Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace glorp::levelserver {

namespace {

// Used for new records only. Each record carries its own count, so changing this leaves existing
// passwords valid.
constexpr int kRounds = 100000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
constexpr int kMostRounds = 10000000;  // a stored form asking for more is refused

// Writes the high four bits first, so the byte 0x2f becomes "2f".
std::string hex(const unsigned char* bytes, size_t n) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

// Accepts lower-case digits only, matching what hex writes. Empty text succeeds with no bytes;
// after a failure, out may hold the bytes read so far.
bool unhex(const std::string& text, std::vector<unsigned char>& out) {
  if (text.size() % 2) return false;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return true;
}

std::string derive(const std::string& password, const std::vector<unsigned char>& salt, int rounds) {
  unsigned char out[kHashBytes];
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                        rounds, EVP_sha256(), sizeof out, out) != 1)
    throw std::runtime_error("password hashing failed");
  return hex(out, sizeof out);
}

}  // namespace

std::string randomHex(size_t count) {
  std::vector<unsigned char> bytes(count);
  // Throwing here keeps a failed generator from yielding a predictable token or salt.
  if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) throw std::runtime_error("no randomness");
  return hex(bytes.data(), count);
}

namespace {

// The digest kind sets the length: 32 bytes, or 64 characters, for SHA-256, and 16 bytes, or 32
// characters, for MD5.
std::string digestHex(const std::string& bytes, const EVP_MD* kind) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, kind, nullptr) != 1)
    throw std::runtime_error("hashing failed");
  return hex(digest, length);
}

}  // namespace

std::string sha256Hex(const std::string& bytes) { return digestHex(bytes, EVP_sha256()); }

std::string md5Hex(const std::string& bytes) { return digestHex(bytes, EVP_md5()); }

std::string hashPassword(const std::string& password) {
  std::vector<unsigned char> salt;
  unhex(randomHex(kSaltBytes), salt);
  return "pbkdf2-sha256$" + std::to_string(kRounds) + "$" + hex(salt.data(), salt.size()) + "$" +
         derive(password, salt, kRounds);
}

bool passwordMatches(const std::string& password, const std::string& stored) {
  // pbkdf2-sha256$<rounds>$<salt>$<hash>
  const std::string kind = "pbkdf2-sha256$";
  if (stored.rfind(kind, 0) != 0) return false;
  // a, b and c mark the start of the rounds and the two later separators. With 100000 rounds, a is
  // 14, b is 20, and a 32-character salt puts c at 53.
  const size_t a = kind.size(), b = stored.find('$', a), c = b == std::string::npos ? b : stored.find('$', b + 1);
  if (c == std::string::npos) return false;
  const std::string roundsText = stored.substr(a, b - a);
  // At most eight digits, so stoi cannot overflow an int; signs and spaces are refused too.
  if (roundsText.empty() || roundsText.size() > 8 || roundsText.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int rounds = std::stoi(roundsText);
  std::vector<unsigned char> salt, hash;
  if (rounds < 1 || rounds > kMostRounds || !unhex(stored.substr(b + 1, c - b - 1), salt) ||
      !unhex(stored.substr(c + 1), hash) || hash.size() != kHashBytes)
    return false;
  return sameText(derive(password, salt, rounds), stored.substr(c + 1));
}

bool sameText(const std::string& a, const std::string& b) {
  // The sizes must be compared first, because CRYPTO_memcmp reads a.size() bytes from both texts.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace glorp::levelserver
