#pragma once
// Digests, and the server's secrets: random sign-on tokens (kept only as their SHA-256),
// and account passwords kept as salted PBKDF2 hashes.

#include <string>

namespace glorp::levelserver {

// count random bytes as lower-case hex; throws when the system has no randomness.
std::string randomHex(size_t count);
// The SHA-256 of bytes as lower-case hex.
std::string sha256Hex(const std::string& bytes);
// The MD5 of bytes as lower-case hex (a level file's listed hash, not a secret).
std::string md5Hex(const std::string& bytes);
// A stored form of a password: "pbkdf2-sha256$<rounds>$<salt hex>$<hash hex>",
// with a fresh random salt.
std::string hashPassword(const std::string& password);
// Whether password matches a stored form; false for a malformed one.
bool passwordMatches(const std::string& password, const std::string& stored);
// Compares two texts in a time that depends only on their lengths.
bool sameText(const std::string& a, const std::string& b);

}  // namespace glorp::levelserver
