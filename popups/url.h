// The link button: opens its web address in the player's browser.
#pragma once

#include <string>

#include "platform/component.h"

class Url : public engine::Component {
public:
    std::string urlAddress;  // set in the scene

    // Hands urlAddress to the platform's opener, which opens http and https addresses only and
    // refuses any other with a warning.
    void OpenUrl();
};
