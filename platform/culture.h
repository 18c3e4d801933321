// The device's number culture: the thousands and decimal separators amounts are written with.
#pragma once

#include <optional>
#include <string>

namespace engine {

struct NumberCulture {
    std::string groupSeparator = ",";
    std::string decimalSeparator = ".";

    // The culture of the device (read once from the OS locale), or the override when set.
    static const NumberCulture& Current();
    // Tests and tools pin a culture; std::nullopt returns to the device's.
    static void SetOverride(std::optional<NumberCulture> culture);
};

}  // namespace engine
