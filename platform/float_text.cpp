// General-format text of a float, seven significant digits, and the to_chars texts of floats
// and doubles on every standard library.
#include "platform/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
    const std::string text = FloatChars(std::fabs(static_cast<double>(value)), CharsForm::Scientific, 120);
    const char* exact = text.c_str();
    // exact = "d.ddd…e±XX"
    const char* mantissaEnd = exact;
    while (*mantissaEnd != 'e') ++mantissaEnd;
    int exponent = 0;
    std::from_chars(mantissaEnd + 1 + (mantissaEnd[1] == '+'), exact + text.size(), exponent);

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

namespace engine {
namespace {

// A number's decimal digits, without the point: value == d.ddd… × 10^exponent.
struct Scientific {
    std::string digits;
    int exponent = 0;
};

// |value| correctly rounded to `count` significant digits (snprintf's rounding is exact).
Scientific RoundTo(double magnitude, int count) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
    Scientific s;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p != '.') s.digits += *p;
    }
    s.exponent = std::atoi(p + 1);
    return s;
}

template <class F>
bool ReadsBackAs(const Scientific& s, F magnitude) {
    const std::string text = s.digits + 'e' + std::to_string(s.exponent - static_cast<int>(s.digits.size()) + 1);
    if constexpr (sizeof(F) == sizeof(float)) {
        return std::strtof(text.c_str(), nullptr) == magnitude;
    } else {
        return std::strtod(text.c_str(), nullptr) == magnitude;
    }
}

// The next number up (or down) with the same count of significant digits.
Scientific Neighbour(Scientific s, bool up) {
    const std::size_t n = s.digits.size();
    const char wrapFrom = up ? '9' : '0';
    const char wrapTo = up ? '0' : '9';
    std::size_t i = n;
    while (i > 0 && s.digits[i - 1] == wrapFrom) s.digits[--i] = wrapTo;
    if (i > 0) {
        s.digits[i - 1] = static_cast<char>(s.digits[i - 1] + (up ? 1 : -1));
    }
    if (up && i == 0) {  // 99…9 → 100…0, one decade up
        s.digits = '1' + std::string(n - 1, '0');
        ++s.exponent;
    } else if (!up && s.digits[0] == '0') {  // 100…0 → 99…9, one decade down
        s.digits = std::string(n, '9');
        --s.exponent;
    }
    return s;
}

// The fewest digits that read back as the same number; of those, the nearest to it. The
// nearest of each length reads back from some length on (a longer one is never farther), so
// that length is found by halving. One digit fewer can still do when the nearest misses
// only because the gap below a power of two is narrower: then the neighbour on the wider
// side reads back.
template <class F>
Scientific ShortestDigits(F magnitude, int maxDigits) {
    const double exact = static_cast<double>(magnitude);
    int low = 1;
    int high = maxDigits;  // the nearest with maxDigits digits always reads back
    while (low < high) {
        const int mid = (low + high) / 2;
        if (ReadsBackAs(RoundTo(exact, mid), magnitude)) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    if (high > 1) {
        const Scientific shorter = RoundTo(exact, high - 1);
        for (const bool up : {true, false}) {
            const Scientific other = Neighbour(shorter, up);
            if (ReadsBackAs(other, magnitude)) return other;
        }
    }
    return RoundTo(exact, high);
}

void AppendExponentDigits(std::string& out, int exponent) {
    out += exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
}

// Shortest digits laid out as to_chars does: fixed or scientific, whichever is shorter, fixed
// on a tie. A whole number written fixed shows its exact digits (2^60 is
// "1152921504606846976", not the shortest digits padded with zeros).
std::string LayOutShortest(bool negative, double magnitude, Scientific s) {
    while (s.digits.size() > 1 && s.digits.back() == '0') s.digits.pop_back();
    const int n = static_cast<int>(s.digits.size());
    const int e = s.exponent;

    std::string scientific(1, s.digits[0]);
    if (n > 1) scientific += '.' + s.digits.substr(1);
    scientific += 'e';
    AppendExponentDigits(scientific, e);

    std::string fixed;
    if (e >= n - 1) {
        char whole[330];
        std::snprintf(whole, sizeof whole, "%.0f", magnitude);
        fixed = whole;
    } else if (e >= 0) {
        fixed = s.digits.substr(0, static_cast<std::size_t>(e + 1)) + '.' + s.digits.substr(static_cast<std::size_t>(e + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + s.digits;
    }
    return (negative ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
}

template <class F>
std::string PortableShortest(F value, int maxDigits) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    const F magnitude = std::fabs(value);
    return LayOutShortest(std::signbit(value), static_cast<double>(magnitude), ShortestDigits(magnitude, maxDigits));
}

}  // namespace

std::string PortableFloatChars(double value, CharsForm form, int precision) {
    if (form == CharsForm::Shortest) return PortableShortest(value, 17);
    const char* pattern = form == CharsForm::Fixed ? "%.*f" : "%.*e";
    const int size = std::snprintf(nullptr, 0, pattern, precision, value);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, precision, value);
    text.pop_back();
    return text;
}

std::string PortableFloatChars(float value) { return PortableShortest(value, 9); }

// libc++ before 14 declares the floating-point to_chars deleted.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
std::string FloatChars(double value, CharsForm form, int precision) { return PortableFloatChars(value, form, precision); }
std::string FloatChars(float value) { return PortableFloatChars(value); }
#else
std::string FloatChars(double value, CharsForm form, int precision) {
    // The longest fixed text of a double is 309 whole digits, the point and the decimals.
    char stack[512];
    std::string heap;
    const std::size_t room = 330 + static_cast<std::size_t>(precision > 0 ? precision : 0);
    if (room > sizeof stack) heap.resize(room);
    char* const first = room > sizeof stack ? heap.data() : stack;
    char* const last = first + (room > sizeof stack ? room : sizeof stack);
    std::to_chars_result result{};
    switch (form) {
        case CharsForm::Shortest: result = std::to_chars(first, last, value); break;
        case CharsForm::Fixed: result = std::to_chars(first, last, value, std::chars_format::fixed, precision); break;
        case CharsForm::Scientific:
            result = std::to_chars(first, last, value, std::chars_format::scientific, precision);
            break;
    }
    return std::string(first, result.ptr);
}

std::string FloatChars(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
#endif

}  // namespace engine
