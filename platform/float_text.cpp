// General-format text of a float, seven significant digits.
#include "platform/float_text.h"

#include <charconv>
#include <cmath>

#include "platform/culture.h"

namespace engine {
namespace {

constexpr int kSignificantDigits = 7;

// The decimal digits of |value| rounded to kSignificantDigits, halves away from zero, with
// trailing zeros dropped; value == 0.digits × 10^scale.
struct Digits {
    char digits[kSignificantDigits + 1] = {};
    int count = 0;
    int scale = 0;
};

Digits RoundToSignificant(float value) {
    // Every float has a finite decimal expansion of at most 112 significant digits, so this
    // precision gives the exact value and the halfway case is decided on exact digits.
    char exact[160];
    const auto result = std::to_chars(exact, exact + sizeof exact, std::fabs(static_cast<double>(value)),
                                      std::chars_format::scientific, 120);
    // exact = "d.ddd…e±XX"
    const char* mantissaEnd = exact;
    while (*mantissaEnd != 'e') ++mantissaEnd;
    int exponent = 0;
    std::from_chars(mantissaEnd + 1 + (mantissaEnd[1] == '+'), result.ptr, exponent);

    char all[130];
    int n = 0;
    for (const char* p = exact; p != mantissaEnd; ++p) {
        if (*p != '.') all[n++] = *p;
    }

    Digits out;
    out.scale = exponent + 1;
    int keep = kSignificantDigits;
    bool roundUp = all[keep] >= '5';
    if (roundUp) {
        while (keep > 0 && all[keep - 1] == '9') --keep;
        if (keep == 0) {
            all[0] = '1';
            keep = 1;
            ++out.scale;
        } else {
            ++all[keep - 1];
        }
    }
    while (keep > 0 && all[keep - 1] == '0') --keep;
    for (int i = 0; i < keep; ++i) out.digits[i] = all[i];
    out.count = keep;
    return out;
}

void AppendExponent(std::string& out, int exponent) {
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    if (exponent < 0) exponent = -exponent;
    if (exponent < 10) out += '0';
    char buffer[8];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, exponent);
    out.append(buffer, result.ptr);
}

}  // namespace

std::string FloatToText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";

    const Digits d = RoundToSignificant(value);
    const std::string& decimalSeparator = NumberCulture::Current().decimalSeparator;

    std::string out;
    if (value < 0) out += '-';
    const bool scientific = d.scale > kSignificantDigits || d.scale < -3;
    int pointAt = scientific ? 1 : d.scale;  // digits before the decimal separator
    int next = 0;
    if (pointAt > 0) {
        for (int i = 0; i < pointAt; ++i) out += next < d.count ? d.digits[next++] : '0';
    } else {
        out += '0';
    }
    if (next < d.count) {
        out += decimalSeparator;
        for (; pointAt < 0; ++pointAt) out += '0';
        out.append(d.digits + next, d.digits + d.count);
    }
    if (scientific) AppendExponent(out, d.scale - 1);
    return out;
}

}  // namespace engine
