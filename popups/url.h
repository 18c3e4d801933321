// The link button: opens its web address in the player's browser.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ref.h"

class NoAdvertMessage;

class Url : public engine::Component {
public:
    std::string urlAddress;  // set in the scene
    // Where the player is told that no browser could be opened (and given the address).
    engine::Ref<NoAdvertMessage> cannotOpenMessage;

    // Hands urlAddress to the platform's opener, which opens http and https addresses only and
    // refuses any other with a warning. When nothing could open it, the player reads so in
    // their language, with the address to type in themselves.
    void OpenUrl();
};
