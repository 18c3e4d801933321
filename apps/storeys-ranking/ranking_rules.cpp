// The service's rules on ids, keys, names and score growth.
#include "apps/storeys-ranking/ranking_rules.h"

#include <algorithm>

namespace ranking {
namespace {

// Upper case is refused as well, so an id or key has just one accepted spelling.
bool IsLowerHex(std::string_view text, std::size_t length) {
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The next code point of `text` from `at`, or nullopt for a byte that does not start valid
// UTF-8 (overlong forms and surrogates included).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
    // char may be signed, so the byte is made unsigned before it is compared and masked.
    const auto lead = static_cast<unsigned char>(text[at]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // The last byte needed is at + extra: a three-byte lead at 0 in a text of 2 bytes gives 0 + 2
    // >= 2 and is refused before reading past the end.
    if (at + extra >= text.size()) return std::nullopt;
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(text[at + i]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        // Each following byte adds six bits: C3 A9 starts with 3, and 3 << 6 | 0x29 gives 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Indexed by extra, the smallest code point that needs that many following bytes. C0 80
    // decodes to 0, below 0x80, and so is refused as overlong.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    at += extra + 1;
    return cp;
}

// Besides control characters, this covers line separators, zero-width characters and direction
// marks, which can hide or reorder text. U+200D is among them, so emoji joined with it are
// refused.
bool IsHidden(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
           (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) ||
           cp == 0xFEFF;
}

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

bool IsPlayerId(std::string_view id) { return IsLowerHex(id, 32); }
bool IsSigningKey(std::string_view key) { return IsLowerHex(key, 64); }

// Returns the name without outer ASCII spaces, or nullopt with the reason in problem, which is
// left alone on success.
std::optional<std::string> CleanDisplayName(std::string_view name, std::string& problem) {
    while (!name.empty() && IsAsciiSpace(name.front())) name.remove_prefix(1);
    while (!name.empty() && IsAsciiSpace(name.back())) name.remove_suffix(1);
    if (name.empty()) {
        problem = "the name is empty";
        return std::nullopt;
    }
    std::size_t characters = 0;
    // NextCodePoint moves at forward, so the loop has no step of its own and counts code points,
    // not bytes.
    for (std::size_t at = 0; at < name.size();) {
        const auto cp = NextCodePoint(name, at);
        if (!cp) {
            problem = "the name is not UTF-8 text";
            return std::nullopt;
        }
        if (IsHidden(*cp)) {
            problem = "the name holds a control or invisible character";
            return std::nullopt;
        }
        // Counted before comparing, so a name of exactly kMaxNameCharacters passes.
        if (++characters > kMaxNameCharacters) {
            problem = "the name is longer than " + std::to_string(kMaxNameCharacters) + " characters";
            return std::nullopt;
        }
    }
    return std::string(name);
}

}  // namespace ranking
