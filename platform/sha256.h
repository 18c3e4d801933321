// SHA-256 and HMAC-SHA256 written out in full, for builds without a crypto library (the
// web build signs its ranking requests with these). The desktop signs with OpenSSL; the
// tests hold the two to the same digests.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// SHA-256 of `data`, as 32 raw bytes.
std::string PortableSha256(std::string_view data);
// HMAC-SHA256 of `message` under `key`, as 32 raw bytes.
std::string PortableHmacSha256(std::string_view key, std::string_view message);

}  // namespace engine
