// UTC instants as text: "2025-01-01T12:00:00Z" out, and that form (or "2025-01-01T12:00",
// "2025-01-01") in.
#pragma once

#include <optional>
#include <string>

#include "platform/clock.h"

namespace engine {

std::string UtcText(const DateTime& utc);
// nullopt for anything else, or a date that does not exist.
std::optional<DateTime> ParseUtcText(const std::string& text);

}  // namespace engine
