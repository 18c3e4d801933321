// The default text of a single-precision number: what the game writes when it puts a float
// into a sentence.
#pragma once

#include <string>

namespace engine {

// General format with up to seven significant digits, halves rounded away from zero; no
// thousands separators; the current number culture's decimal separator. Scientific form
// ("1.234568E+07", "1E-05") once the exponent leaves the seven-digit range. Zero of either
// sign is "0"; the non-finite values are "NaN", "Infinity" and "-Infinity".
std::string FloatToText(float value);

}  // namespace engine
