// The yes-or-no question: its two layouts, the wait for the answer and the confirmed action.
#include "popups/confirmation_popup.h"

#include "economy/string_lookup.h"
#include "platform/log.h"
#include "platform/object.h"
#include "text/number_formatter.h"

namespace {

// Sets visibility and input together, so a panel at zero alpha neither blocks taps nor reacts to
// them.
void SetPanel(const engine::Ref<engine::FadeGroup>& panel, bool shown) {
    if (auto* group = panel.get()) {
        group->alpha = shown ? 1.0f : 0.0f;
        group->blocksRaycasts = shown;
        group->interactable = shown;
    }
}

void SetKey(const engine::Ref<engine::Label>& label, const std::string& key) {
    engine::SetText(label, StringLookup::Lookup(key));
}

}  // namespace

void ConfirmationPopup::Awake() {
    if (!anim) anim = object().GetComponent<engine::Animator>();
}

// Asks one question from start to finish: fills the layout, waits, hides the popup, then runs the
// action on "yes". The text key is taken by value because a coroutine can outlive the caller's
// string.
engine::Routine ConfirmationPopup::CallConfirmationPanel(std::string textTag, int indexOfPanel, float xp) {
    // The popup may be destroyed while the routine is suspended; this reference is tested after
    // the wait, before any member is touched again.
    const engine::Ref<ConfirmationPopup> self(this);
    if (xp > 0) XP = NumberFormatter::ToString(xp, false, false, true);
    // Must be cleared before WaitForAnswer starts, or the answer to the previous question would
    // end the wait at once.
    result = ConfirmationPopupStatus::NONE;
    asking_ = true;
    ShowLayout(indexOfPanel);
    if (indexOfPanel == kBigPanel) {
        SetKey(bigTitle, "ConfirmationPanel_Title");
        SetKey(bigText_1, textTag);
        engine::SetText(bigText_2, "+" + XP + "xp");
    } else if (indexOfPanel == kSmallPanel) {
        SetKey(smallTitle, "ConfirmationPanel_Title");
        SetKey(smallText, textTag);
    }
    // Both layouts get their button captions, whichever one is shown.
    for (const auto* label : {&small_noButton_Text, &big_noButton_Text}) SetKey(*label, "NoButtonText");
    for (const auto* label : {&small_yesButton_Text, &big_yesButton_Text}) SetKey(*label, "YesButtonText");
    // Modal from the first frame: the backdrop takes the taps before the fade-in ends.
    if (auto* group = object().GetComponent<engine::FadeGroup>()) group->blocksRaycasts = true;
    if (auto* a = anim.get()) a->SetTrigger("Show");

    co_await StartRoutine(WaitForAnswer());
    if (self.get() == nullptr) co_return;
    // Cleared before the action runs, so that an action which asks a further question finds the
    // popup free.
    asking_ = false;
    if (auto* a = anim.get()) a->SetTrigger("Hide");
    if (result == ConfirmationPopupStatus::YES && afterConfirmationDelegate) {
        // A copy: the action may store the next question's action in the slot.
        const DelegateAfterConfirmation action = afterConfirmationDelegate;
        action();
    }
}

// Polls once per frame until a button sets the result. The extra frame at the end separates the
// tap from the action. A "yes" uses up the experience text, while a "no" keeps it for the next
// question.
engine::Routine ConfirmationPopup::WaitForAnswer() {
    while (result == ConfirmationPopupStatus::NONE) co_await engine::NextFrame{};
    if (result == ConfirmationPopupStatus::YES) XP.clear();
    co_await engine::NextFrame{};
}

// Taps count only while a question is open; one that lands during the hide animation changes
// nothing.
void ConfirmationPopup::YesButtonOnPressed() {
    if (asking_) result = ConfirmationPopupStatus::YES;
}

void ConfirmationPopup::NoButtonOnPressed() {
    if (asking_) result = ConfirmationPopupStatus::NO;
}

// The answer stays readable after the popup hides, until the next question resets it.
bool ConfirmationPopup::GetResult() const {
    if (result == ConfirmationPopupStatus::NONE) {
        engine::Log::Error("Unavailable value to renturn!");
        return false;
    }
    return result == ConfirmationPopupStatus::YES;
}

// Switches both panels together, so a known index leaves exactly one visible.
void ConfirmationPopup::ShowLayout(int indexOfPanel) {
    if (indexOfPanel != kSmallPanel && indexOfPanel != kBigPanel) return;
    SetPanel(smallPanel, indexOfPanel == kSmallPanel);
    SetPanel(bigPanel, indexOfPanel == kBigPanel);
}
