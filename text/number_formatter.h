// The text of every amount on screen: scale suffixes from "Mi" to "Dud", grouped digits in the
// device's number culture, an optional dollar sign and space.
#pragma once

#include <string>

class NumberFormatter {
public:
    static constexpr double ONE_DUODECILLION = 1e39;
    static constexpr double ONE_UNDECILLION = 1e36;
    static constexpr double ONE_DECILLION = 1e33;
    static constexpr double ONE_NONILLION = 1e30;
    static constexpr double ONE_OCTILLION = 1e27;
    static constexpr double ONE_SEPTILLION = 1e24;
    static constexpr double ONE_SEXTILLION = 1e21;
    static constexpr double ONE_QUINTILLION = 1e18;
    static constexpr double ONE_QUADRILLION = 1e15;
    static constexpr double ONE_TRILLION = 1e12;
    static constexpr double ONE_BILLION = 1e9;
    static constexpr double ONE_MILLION = 1e6;

    // Values from a million up are divided by the largest step they reach and get its suffix;
    // millions and billions always show two decimals, larger steps only when asked and the
    // scaled value has a fraction. Below a million (negatives included) the value is shown in
    // full. With showSpaceInTheEnd a space separates count and suffix, so a value without
    // suffix ends in a space. "$" goes in front of everything, minus sign included.
    static std::string ToString(double number, bool showDecimalPlaces, bool showDollarSign,
                                bool showSpaceInTheEnd);

private:
    static std::string ToString(double number, bool showDecimalPlaces, bool showSpaceInTheEnd);
};
