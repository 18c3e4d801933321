// Amount texts: scale step, wholeness test, grouped fixed-point digits.
#include "text/number_formatter.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/culture.h"
#include "platform/float_text.h"

namespace {

struct Step {
    double threshold;
    std::string_view suffix;
    bool forcesDecimals;
};

constexpr Step kSteps[] = {
    {NumberFormatter::ONE_DUODECILLION, "Dud", false},
    {NumberFormatter::ONE_UNDECILLION, "Und", false},
    {NumberFormatter::ONE_DECILLION, "De", false},
    {NumberFormatter::ONE_NONILLION, "No", false},
    {NumberFormatter::ONE_OCTILLION, "Oc", false},
    {NumberFormatter::ONE_SEPTILLION, "Sp", false},
    {NumberFormatter::ONE_SEXTILLION, "Se", false},
    {NumberFormatter::ONE_QUINTILLION, "Qi", false},
    {NumberFormatter::ONE_QUADRILLION, "Qu", false},
    {NumberFormatter::ONE_TRILLION, "Tr", false},
    {NumberFormatter::ONE_BILLION, "Bi", true},
    {NumberFormatter::ONE_MILLION, "Mi", true},
};

// Whole when the value, taken to single precision and floored, comes back unchanged. Beyond
// the float range the conversion would overflow; such a value never passes.
bool IsWholeInSinglePrecision(double value) {
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return false;
    const float single = static_cast<float>(value);
    return static_cast<double>(std::floor(single)) == value;
}

// The most significant digits a double is written with before rounding to the places shown.
constexpr int kSignificantDigits = 15;

// |value| as decimal digits: value == 0.digits × 10^scale, count digits, no trailing zeros.
struct Decimal {
    char digits[kSignificantDigits + 1];
    int count = 0;
    int scale = 0;
};

void TrimTrailingZeros(Decimal& d) {
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
    if (d.count == 0) d.scale = 0;
}

// The value to fifteen significant digits, then rounded to `places` decimals with halves away
// from zero, the way the platform's grouped number pattern rounds.
Decimal ToRoundedDecimal(double magnitude, int places) {
    Decimal d;
    // Exact whole numbers below 10^15 already have at most fifteen digits.
    if (magnitude < 1e15 && magnitude == std::floor(magnitude)) {
        if (magnitude == 0) return d;
        const auto result =
            std::to_chars(d.digits, d.digits + sizeof d.digits, static_cast<std::uint64_t>(magnitude));
        d.count = static_cast<int>(result.ptr - d.digits);
        d.scale = d.count;
        TrimTrailingZeros(d);
        return d;
    }

    // "d.dddddddddddddde+XXX"
    const std::string text = engine::FloatChars(magnitude, engine::CharsForm::Scientific, kSignificantDigits - 1);
    const char* p = text.c_str();
    d.digits[d.count++] = *p++;
    if (*p == '.') ++p;
    while (*p != 'e') d.digits[d.count++] = *p++;
    int exponent = 0;
    ++p;
    if (*p == '+') ++p;
    std::from_chars(p, text.c_str() + text.size(), exponent);
    d.scale = exponent + 1;

    const int keep = d.scale + places;
    if (keep < 0) {
        d.count = 0;
    } else if (keep < d.count) {
        int i = keep;
        if (d.digits[i] >= '5') {
            while (i > 0 && d.digits[i - 1] == '9') --i;
            if (i > 0) {
                ++d.digits[i - 1];
            } else {
                d.digits[0] = '1';
                i = 1;
                ++d.scale;
            }
        }
        d.count = i;
    }
    TrimTrailingZeros(d);
    return d;
}

// The grouped fixed-point text ("n0"/"n2" of the platform): thousands separators and the
// culture's decimal separator; a value that rounds to zero loses its minus sign.
void AppendGrouped(std::string& out, double value, int places) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    const engine::NumberCulture& culture = engine::NumberCulture::Current();
    const Decimal d = ToRoundedDecimal(std::fabs(value), places);
    if (value < 0 && d.count > 0) out += '-';

    int next = 0;
    if (d.scale > 0) {
        for (int position = d.scale; position > 0; --position) {
            out += next < d.count ? d.digits[next++] : '0';
            if (position > 1 && position % 3 == 1) out += culture.groupSeparator;
        }
    } else {
        out += '0';
    }
    if (places > 0) {
        out += culture.decimalSeparator;
        int position = d.scale;
        for (int i = 0; i < places; ++i, ++position) {
            out += position < 0 || next >= d.count ? '0' : d.digits[next++];
        }
    }
}

}  // namespace

std::string NumberFormatter::ToString(double number, bool showDecimalPlaces, bool showDollarSign,
                                      bool showSpaceInTheEnd) {
    std::string text = ToString(number, showDecimalPlaces, showSpaceInTheEnd);
    if (showDollarSign) text.insert(text.begin(), '$');
    return text;
}

std::string NumberFormatter::ToString(double number, bool showDecimalPlaces, bool showSpaceInTheEnd) {
    double scaled = number;
    std::string_view suffix;
    bool twoDecimals = false;
    for (const Step& step : kSteps) {
        if (number >= step.threshold) {
            scaled = number / step.threshold;
            suffix = step.suffix;
            twoDecimals = step.forcesDecimals;
            break;
        }
    }
    if (showDecimalPlaces && !IsWholeInSinglePrecision(scaled)) twoDecimals = true;

    std::string text;
    AppendGrouped(text, scaled, twoDecimals ? 2 : 0);
    if (showSpaceInTheEnd) text += ' ';
    text += suffix;
    return text;
}
