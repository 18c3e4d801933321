// Small components of the main screen, the first-run overlay and the loading screen.
#include "flow/main_ui.h"

#include <algorithm>

#include "economy/string_lookup.h"
#include "flow/game_manager.h"
#include "platform/object.h"
#include "popups/tutorial_manager.h"

void MainUI::PlayTopCashAnim() {
    if (auto* a = cashTextTopButtonAnimator.get()) a->SetTrigger("GetMoney");
}

void MainUI::SetHeightAndPosYForRectTransform(engine::RectTransform* rectTransform, float height) {
    if (rectTransform == nullptr) return;
    rectTransform->sizeDelta.y = height;
    rectTransform->anchoredPosition.y = height * 0.5f;
}

void BlockyPanel::Start() {
    if (auto* l = blockyPanel_Text.get()) l->SetText(StringLookup::Lookup("BlockyPanelText"));
}

void ExtraCashPopup::SetButtonActivity(bool value) {
    auto* b = triggerButton.get();
    if (b == nullptr || !b->object().activeInHierarchy()) return;
    b->interactable = value;
}

bool ExtraCashPopup::OnAnimationEvent(std::string_view name) {
    if (name == "WhenAnimationStart_Caller") {
        WhenAnimationStart_Caller();
        return true;
    }
    if (name == "WhenAnimationEnd_Caller") {
        WhenAnimationEnd_Caller();
        return true;
    }
    return false;
}

void FirstTimeGame::ActionAfterFirstTimeAnimation() {
    if (GameManager::instance) GameManager::instance->InitAfterFirstTimeAnimation();
    TutorialManager::PlayTutorialStep(0);
}

bool FirstTimeGame::OnAnimationEvent(std::string_view name) {
    if (name != "ActionAfterFirstTimeAnimation") return false;
    ActionAfterFirstTimeAnimation();
    return true;
}

void Loading::Awake() { engine::Engine::Get().SetTargetFrameRate(60); }

void Loading::Start() { StartRoutine(LoadMainScene()); }

engine::Routine Loading::LoadMainScene() {
    co_await engine::WaitForSeconds{1.0f};
    auto load = engine::Engine::Get().LoadSceneAsync(sceneToLoad);
    while (!load->isDone) {
        if (auto* bar = progressSlider.get()) bar->fillAmount = std::clamp(load->progress / 0.9f, 0.0f, 1.0f);
        co_await engine::NextFrame{};
    }
}
