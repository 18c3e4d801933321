// The text of floating-point numbers: what the game writes when it puts a float into a
// sentence, and the exact digits the number formatter and the save's JSON start from.
#pragma once

#include <string>

namespace engine {

// General format with up to seven significant digits, halves rounded away from zero; no
// thousands separators; the current number culture's decimal separator. Scientific form
// ("1.234568E+07", "1E-05") once the exponent leaves the seven-digit range. Zero of either
// sign is "0"; the non-finite values are "NaN", "Infinity" and "-Infinity".
std::string FloatToText(float value);

enum class CharsForm { Shortest, Fixed, Scientific };

// The text std::to_chars writes for the value, character for character: Shortest is the
// fewest digits that read back as the same number (a float's own shortest for the float
// overload), laid out fixed or scientific, whichever is shorter; Fixed and Scientific keep
// `precision` digits after the point, exactly rounded. Every text of a floating-point number
// goes through here, so each platform's standard library gap is closed in one place.
std::string FloatChars(double value, CharsForm form = CharsForm::Shortest, int precision = 0);
std::string FloatChars(float value);

// The same text built from snprintf and strtod alone, for standard libraries without the
// floating-point to_chars. Always compiled, so the native tests hold it to to_chars.
std::string PortableFloatChars(double value, CharsForm form = CharsForm::Shortest, int precision = 0);
std::string PortableFloatChars(float value);

}  // namespace engine
