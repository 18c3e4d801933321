// The words on a grey buy button: how much cash is still missing ("$12,400 more").
#pragma once

#include <string>

// The missing amount in the player's language; empty when nothing is missing.
std::string MissingCashText(float price, float cash);
