// The first-run overlay: its welcome animation hands the screen over at its end.
#pragma once

#include <string_view>

#include "platform/component.h"

class GameManager;

class FirstTimeGame : public engine::Component {
public:
    GameManager* gameManager = nullptr;  // handed over by the scene: the controller to hand to

    void ActionAfterFirstTimeAnimation();
    bool OnAnimationEvent(std::string_view name) override;
};
