// The random bonus's question: watch a sponsored break for a larger payout, yes or no. It
// runs as a task that waits, frame by frame, for the answer, hides the popup, and on "yes"
// runs the action stored beforehand in its own static slot.
#pragma once

#include <functional>
#include <string>

#include "platform/animator.h"
#include "platform/ui.h"

enum class RandomBonusPopupStatus { YES = 0, NO = 1, NONE = 2 };

class RandomBonusPopup : public engine::Component {
public:
    using DelegateAfterConfirmation = std::function<void()>;

    engine::Ref<engine::Label> text;
    engine::Ref<engine::Label> noButton_Text;
    engine::Ref<engine::Label> yesButton_Text;
    engine::Ref<engine::Animator> anim;  // its own; triggers "Show" and "Hide"
    RandomBonusPopupStatus result = RandomBonusPopupStatus::NONE;

    // Run on "yes"; one slot for the whole game, filled by the caller before it asks.
    static inline DelegateAfterConfirmation afterConfirmationDelegate;

    void Awake() override;

    // The question task: the text of `textTag` followed by `value` in green and a question
    // mark, the popup shown until an answer, then hidden; "yes" runs the stored action. The
    // caller starts it on a component of its own.
    engine::Routine CallConfirmationPanel(std::string textTag, double value);

    void YesButtonOnPressed() { result = RandomBonusPopupStatus::YES; }
    void NoButtonOnPressed() { result = RandomBonusPopupStatus::NO; }
    // True for "yes", false for "no"; asked before any answer, an error and false.
    bool GetResult() const;

    // The text the question shows for `textTag` and `value`.
    static std::string QuestionText(const std::string& textTag, double value);

private:
    engine::Routine WaitForAnswer();
};
