// The words on a grey buy button.
#include "popups/missing_cash.h"

#include "economy/string_lookup.h"
#include "platform/strings.h"
#include "text/number_formatter.h"

// Turns a price and the cash in hand into the caption for the shortfall: price 500 and cash 200
// leave 300 to format. Enough cash, or a difference that is not a number, gives an empty string.
std::string MissingCashText(float price, float cash) {
    const float missing = price - cash;
    if (!(missing > 0)) return {};
    std::string amount = NumberFormatter::ToString(missing, true, true, true);
    while (!amount.empty() && amount.back() == ' ') amount.pop_back();
    return engine::Filled(StringLookup::Lookup("BuyButton_MoreNeeded"), {amount});
}
