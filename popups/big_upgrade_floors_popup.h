// The reveal popup: a short animated card that names a bought interior piece, then shows
// the profit multiplier it releases.
#pragma once

#include <string>
#include <string_view>

#include "platform/animator.h"
#include "platform/ref.h"
#include "platform/singleton.h"
#include "platform/ui.h"

class BigUpgradeFloorsForAnimationPopup : public engine::SingleInstance<BigUpgradeFloorsForAnimationPopup> {
public:
    engine::Ref<engine::Animator> anim;  // trigger "Show"
    std::string nameToShow;              // a localisation key
    std::string valueToShow;             // a text
    std::string iconToShow;              // a sprite
    std::string sentenceToShow;          // the milestone in words, e.g. "Counter level 25: profit ×2"
    engine::Ref<engine::Label> uiText;
    engine::Ref<engine::Label> sentenceText;  // under the name, for the whole card
    engine::Ref<engine::Image> icon;

    // Registers the scene's reveal popup (it does not outlive its scene) and takes the
    // animator of its object.
    void Awake() override;
    void Start() override;
    bool OnAnimationEvent(std::string_view name) override;

    // Stores the three values and shows the popup: the icon and the name first; the show
    // animation switches the label to the value (RefreshParams).
    void Show(const std::string& name, const std::string& value, const std::string& iconSprite);
    // The same, with the milestone the piece completes in words under the name.
    void Show(const std::string& name, const std::string& value, const std::string& iconSprite,
              const std::string& sentence);
    void Show();
    void RefreshParams();
};
