// The loading screen: waits a second, then loads the main scene with a progress bar.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

class Loading : public engine::Component {
public:
    engine::Ref<engine::Image> progressSlider;  // its fill amount is the bar, 0 to 1
    std::string sceneToLoad = "Main";

    void Awake() override;
    void Start() override;

private:
    engine::Routine LoadMainScene();
};
