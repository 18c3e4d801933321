// The top bar of the main screen: the cash counter's animation and the bottom panel.
#pragma once

#include "platform/animator.h"
#include "platform/singleton.h"
#include "platform/ui.h"

class MainUI : public engine::SingleInstance<MainUI> {
public:
    engine::Ref<engine::RectTransform> bottomPanel;
    engine::Ref<engine::Animator> cashTextTopButtonAnimator;  // trigger "GetMoney"

    void Awake() override { ClaimInstance(); }
    void PlayTopCashAnim();
    // Sets the height and keeps the width; a rectangle hung from its parent's bottom edge then
    // still stands on that edge.
    static void SetHeightAndPosYForRectTransform(engine::RectTransform* rectTransform, float height);
};
