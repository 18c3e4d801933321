// The reveal popup of a bought interior piece.
#include "popups/big_upgrade_floors_popup.h"

#include "economy/string_lookup.h"
#include "platform/object.h"

void BigUpgradeFloorsForAnimationPopup::Awake() {
    // One per main scene; a new scene brings its own.
    if (!ClaimInstance(false)) return;
    // Reached only by the instance that holds the claim; one that fails it leaves before touching
    // its animator.
    if (!anim) anim = object().GetComponent<engine::Animator>();
}

void BigUpgradeFloorsForAnimationPopup::Start() {
    if (!anim) anim = object().GetComponent<engine::Animator>();
}

// Answers true only for the event it handles, and false for any other name.
bool BigUpgradeFloorsForAnimationPopup::OnAnimationEvent(std::string_view name) {
    if (name != "RefreshParams") return false;
    RefreshParams();
    return true;
}

void BigUpgradeFloorsForAnimationPopup::Show(const std::string& name, const std::string& value,
                                              const std::string& iconSprite) {
    // The empty sentence clears the label, so a milestone from an earlier card does not remain.
    Show(name, value, iconSprite, "");
}

void BigUpgradeFloorsForAnimationPopup::Show(const std::string& name, const std::string& value,
                                              const std::string& iconSprite, const std::string& sentence) {
    nameToShow = name;
    valueToShow = value;
    iconToShow = iconSprite;
    sentenceToShow = sentence;
    Show();
}

void BigUpgradeFloorsForAnimationPopup::Show() {
    if (icon) icon->sprite = iconToShow;
    // The name is a key and goes through the lookup, whereas RefreshParams puts valueToShow on the
    // label as it stands.
    if (uiText) uiText->SetText(StringLookup::Lookup(nameToShow));
    if (sentenceText) sentenceText->SetText(sentenceToShow);
    if (anim) anim->SetTrigger("Show");
}

// Writes to the same label that held the name, so it has to run after Show, at the moment the
// animation chooses.
void BigUpgradeFloorsForAnimationPopup::RefreshParams() {
    if (uiText) uiText->SetText(valueToShow);
}
