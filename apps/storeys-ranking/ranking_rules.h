// What the ranking service accepts: player ids, signing keys, display names and how fast a
// score may grow. Plain functions, no Redis and no HTTP, so the rules can be read (and tested)
// on their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ranking {

// A score only ever comes from spending actions, one per purchase, and a purchase needs a tap
// or a key: at most one of each in a frame at the game's 60 frames a second. The bound allows
// that pace, plus a few seconds of slack for clocks and requests in flight (docs/ranking.md);
// the score script (ranking_store.cpp) applies it: new <= last + slack + rate * seconds since.
inline constexpr double kMaxPointsPerSecond = 120;
inline constexpr double kPointsSlack = 600;
// Scores above this cannot be held exactly in a sorted set's score (a double).
inline constexpr std::int64_t kMaxScore = std::int64_t{1} << 53;
inline constexpr std::size_t kMaxNameCharacters = 20;

// 32 lower-case hexadecimal digits.
bool IsPlayerId(std::string_view id);
// 64 lower-case hexadecimal digits (a SHA-256).
bool IsSigningKey(std::string_view key);

// The name trimmed of surrounding white space, or nullopt with `problem` saying why it is
// refused: not UTF-8, empty, longer than kMaxNameCharacters characters, or holding a control
// or invisible formatting character (line breaks, direction overrides).
std::optional<std::string> CleanDisplayName(std::string_view name, std::string& problem);

}  // namespace ranking
