// The random bonus's yes-or-no question.
#include "popups/random_bonus_popup.h"

#include "economy/string_lookup.h"
#include "platform/log.h"
#include "platform/object.h"
#include "text/number_formatter.h"

// Asks its question as a coroutine: CallConfirmationPanel clears the old answer, writes the
// captions and shows the popup, then sleeps in WaitForAnswer until a button writes `result`. The
// answer stays readable through GetResult until the next question clears it.
void RandomBonusPopup::Awake() {
    if (!anim) anim = object().GetComponent<engine::Animator>();
}

std::string RandomBonusPopup::QuestionText(const std::string& textTag, double value) {
    return StringLookup::Lookup(textTag) + "<color=#22EE11>" + NumberFormatter::ToString(value, true, true, true) +
           "</color>?";
}

engine::Routine RandomBonusPopup::CallConfirmationPanel(std::string textTag, double value) {
    // The task runs on the caller's component; the popup may go first (the scene closing).
    engine::Ref<RandomBonusPopup> self(this);
    // Cleared before the wait, since a YES or NO left from the last question would end
    // WaitForAnswer's loop at once.
    result = RandomBonusPopupStatus::NONE;
    engine::SetText(text, QuestionText(textTag, value));
    engine::SetText(noButton_Text, StringLookup::Lookup("NoButtonText"));
    engine::SetText(yesButton_Text, StringLookup::Lookup("YesButtonText"));
    if (auto* a = anim.get()) a->SetTrigger("Show");
    co_await StartRoutine(WaitForAnswer());
    RandomBonusPopup* popup = self.get();
    if (popup == nullptr) co_return;
    if (auto* a = popup->anim.get()) a->SetTrigger("Hide");
    // Calling an empty std::function throws, so the slot is tested too. It is not emptied
    // afterwards: the action stays stored until a caller replaces it.
    if (popup->result == RandomBonusPopupStatus::YES && afterConfirmationDelegate) afterConfirmationDelegate();
}

engine::Routine RandomBonusPopup::WaitForAnswer() {
    while (result == RandomBonusPopupStatus::NONE) co_await engine::NextFrame{};
    // One frame more, so the hiding and the stored action come at least a frame after the press.
    co_await engine::NextFrame{};
}

bool RandomBonusPopup::GetResult() const {
    switch (result) {
        case RandomBonusPopupStatus::YES: return true;
        case RandomBonusPopupStatus::NO: return false;
        case RandomBonusPopupStatus::NONE: break;
    }
    engine::Log::Error("Unavailable value to renturn!");
    return false;
}
