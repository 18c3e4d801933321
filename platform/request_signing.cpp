// Hashes, HMAC and random bytes on OpenSSL's libcrypto.
#include "platform/request_signing.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace engine {

std::string HexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

std::string Sha256(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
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

std::string SigningKeyOfSecret(std::string_view secret) { return HexText(Sha256(secret)); }

std::string SignedText(std::int64_t unixSeconds, std::string_view method, std::string_view path,
                       std::string_view body) {
    std::string text = std::to_string(unixSeconds);
    text += '\n';
    text += method;
    text += '\n';
    text += path;
    text += '\n';
    text += body;
    return text;
}

std::string RequestSignature(std::string_view signingKey, std::int64_t unixSeconds, std::string_view method,
                             std::string_view path, std::string_view body) {
    return HexText(HmacSha256(signingKey, SignedText(unixSeconds, method, path, body)));
}

bool SameInConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace engine
