// The loading screen.
#include "flow/loading.h"

#include <algorithm>

#include "economy/game_data.h"

void Loading::Awake() { engine::Engine::Get().SetTargetFrameRate(60); }

void Loading::Start() {
    // The main scene's catalogue is read meanwhile, off the frame.
    GameData::ReadAhead();
    StartRoutine(LoadMainScene());
}

engine::Routine Loading::LoadMainScene() {
    co_await engine::WaitForSeconds{1.0f};
    auto load = engine::Engine::Get().LoadSceneAsync(sceneToLoad);
    while (!load->isDone) {
        if (auto* bar = progressSlider.get()) bar->fillAmount = std::clamp(load->progress / 0.9f, 0.0f, 1.0f);
        co_await engine::NextFrame{};
    }
}
