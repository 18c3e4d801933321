// Hashes, HMAC and random bytes on OpenSSL's libcrypto; the web build, which has no crypto
// library, uses our own SHA-256 and the system's random source instead.
#include "platform/request_signing.h"

#ifdef STOREYS_WEB
#include <unistd.h>

#include "platform/sha256.h"
#else
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#endif

namespace engine {

// Turns bytes into hex text, hashes and keyed hashes, and builds the signature of a request on
// them. RequestSignature joins time, method, path and body through SignedText, runs the HMAC under
// the caller's key, which SigningKeyOfSecret can make, and returns the 32-byte result as 64 hex
// digits; SameInConstantTime can then compare it with another. Nothing here keeps state of its own
// between calls, and both builds offer the same functions.
std::string HexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // A plain char may be signed, and a negative one would index before the digit table; 0xAF
        // gives 'a' from the high half, then 'f' from the low.
        const auto b = static_cast<unsigned char>(c);
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

#ifdef STOREYS_WEB
std::string Sha256(std::string_view data) { return PortableSha256(data); }

std::string HmacSha256(std::string_view key, std::string_view message) { return PortableHmacSha256(key, message); }

std::optional<std::string> RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // A count of 600 is filled in pieces of 256, 256 and 88; one failed piece discards them all.
    for (std::size_t at = 0; at < count; at += 256) {
        const std::size_t chunk = count - at < 256 ? count - at : 256;  // getentropy's limit
        if (::getentropy(bytes.data() + at, chunk) != 0) return std::nullopt;
    }
    return bytes;
}
#else
std::string Sha256(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    // The length is passed because a digest may contain zero bytes, which would end a C string
    // early.
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string HmacSha256(std::string_view key, std::string_view message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::optional<std::string> RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) return std::nullopt;
    return bytes;
}
#endif

std::string SigningKeyOfSecret(std::string_view secret) { return HexText(Sha256(secret)); }

std::string SignedText(std::int64_t unixSeconds, std::string_view method, std::string_view path,
                       std::string_view body) {
    std::string text = std::to_string(unixSeconds);
    text += '\n';
    text += method;
    text += '\n';
    text += path;
    text += '\n';
    // The body comes last and without a closing newline, so line breaks inside it cannot shift the
    // fields before it.
    text += body;
    return text;
}

std::string RequestSignature(std::string_view signingKey, std::int64_t unixSeconds, std::string_view method,
                             std::string_view path, std::string_view body) {
    return HexText(HmacSha256(signingKey, SignedText(unixSeconds, method, path, body)));
}

bool SameInConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
#ifdef STOREYS_WEB
    unsigned char differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
#else
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
#endif
}

}  // namespace engine
