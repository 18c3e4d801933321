// Small text helpers shared by the economy's and the screens' texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

// At least two digits, a minus sign in front of a negative value: 5 "05", -5 "-05", 123 "123".
std::string TwoDigits(std::int64_t value);
// A countdown's time left as "h:mm:ss": hours without leading zeros, then minutes and
// seconds of two digits. The seconds are truncated, so the text never reads ":60", and a
// countdown that has run out (or a value too large for whole-number fields) reads "0:00:00".
std::string CountdownText(double secondsLeft);
// ASCII letters in upper case ("Shop_2" gives "SHOP_2", the key of a floor's display name).
std::string UpperCase(std::string text);
// A language text with its places filled: "{0}" by the first value, "{1}" by the second
// and so on (up to "{9}"), each place once; a place without a value stays as it is.
std::string Filled(std::string text, std::initializer_list<std::string> values);

}  // namespace engine
