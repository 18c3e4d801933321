// Signatures of requests to the ranking service: SHA-256, HMAC-SHA256 and the text a request's
// signature covers, with random bytes for new identities. One statement of the signed text,
// shared by the game that signs and the service that checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The headers a signed request carries.
inline constexpr const char* kSignaturePlayerHeader = "X-Storeys-Player";
inline constexpr const char* kSignatureTimeHeader = "X-Storeys-Time";
inline constexpr const char* kSignatureHeader = "X-Storeys-Signature";

// Lower-case hexadecimal of `bytes`.
std::string HexText(std::string_view bytes);
// SHA-256 of `data`, as 32 raw bytes.
std::string Sha256(std::string_view data);
// HMAC-SHA256 of `message` under `key`, as 32 raw bytes.
std::string HmacSha256(std::string_view key, std::string_view message);
// `count` bytes from the system's random source; nullopt when it cannot be read.
std::optional<std::string> RandomBytes(std::size_t count);

// The signing key of a player: the hexadecimal SHA-256 of the secret, so the service keeps a
// hash and the secret itself never leaves the device.
std::string SigningKeyOfSecret(std::string_view secret);

// The text a request's signature covers: the time (Unix seconds), the method, the path and
// the body, one per line. The signature is the hexadecimal HMAC-SHA256 of it under the
// player's signing key.
std::string SignedText(std::int64_t unixSeconds, std::string_view method, std::string_view path,
                       std::string_view body);
std::string RequestSignature(std::string_view signingKey, std::int64_t unixSeconds, std::string_view method,
                             std::string_view path, std::string_view body);

// Compares two texts in a time that does not depend on where they first differ.
bool SameInConstantTime(std::string_view a, std::string_view b);

}  // namespace engine
