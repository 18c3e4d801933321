// Reads the separators of the OS locale once; tests may pin others.
#include "platform/culture.h"

#include <clocale>

namespace engine {
namespace {

NumberCulture ReadDeviceCulture() {
    NumberCulture culture;
    // The process runs in the "C" locale; ask the environment's locale for its separators
    // without changing the process's own.
    if (std::setlocale(LC_NUMERIC, "") != nullptr) {
        const std::lconv* conv = std::localeconv();
        if (conv->decimal_point && *conv->decimal_point) culture.decimalSeparator = conv->decimal_point;
        if (conv->thousands_sep && *conv->thousands_sep) culture.groupSeparator = conv->thousands_sep;
        std::setlocale(LC_NUMERIC, "C");
    }
    return culture;
}

std::optional<NumberCulture>& Override() {
    static std::optional<NumberCulture> culture;
    return culture;
}

}  // namespace

const NumberCulture& NumberCulture::Current() {
    if (Override()) return *Override();
    static const NumberCulture device = ReadDeviceCulture();
    return device;
}

void NumberCulture::SetOverride(std::optional<NumberCulture> culture) { Override() = std::move(culture); }

}  // namespace engine
