// The top bar of the main screen.
#include "flow/main_ui.h"

#include "platform/object.h"

void MainUI::PlayTopCashAnim() {
    if (auto* a = cashTextTopButtonAnimator.get()) a->SetTrigger("GetMoney");
}

void MainUI::SetHeightAndPosYForRectTransform(engine::RectTransform* rectTransform, float height) {
    if (rectTransform == nullptr) return;
    rectTransform->sizeDelta.SetY(height);
    // The canvas's y runs down: a rectangle hung from the bottom edge has its centre half its
    // height above that edge.
    rectTransform->anchoredPosition.SetY(-height * 0.5f);
}
