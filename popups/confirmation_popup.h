// The yes-or-no question asked before a step that cannot be undone (signing a contract,
// buying or changing a building). Two layouts: a small one with a title and the question,
// and a big one that also shows the experience at stake.
//
// A caller stores its action in the one shared slot `afterConfirmationDelegate`, then starts
// CallConfirmationPanel as a task on a component of its own; the action runs on "yes" only,
// one frame after the tap at the earliest, once the popup is hiding.
#pragma once

#include <functional>
#include <string>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/routine.h"
#include "platform/ui.h"

enum class ConfirmationPopupStatus { YES = 0, NO = 1, NONE = 2 };

class ConfirmationPopup : public engine::Component {
public:
    using DelegateAfterConfirmation = std::function<void()>;
    // One slot for the whole game, shared by every question.
    static inline DelegateAfterConfirmation afterConfirmationDelegate;

    static constexpr int kSmallPanel = 0;
    static constexpr int kBigPanel = 1;

    // ---- wired by the layout ----
    engine::Ref<engine::FadeGroup> smallPanel;
    engine::Ref<engine::Label> smallTitle, smallText, small_noButton_Text, small_yesButton_Text;
    engine::Ref<engine::FadeGroup> bigPanel;
    engine::Ref<engine::Label> bigTitle, bigText_1, bigText_2, big_noButton_Text, big_yesButton_Text;
    engine::Ref<engine::Animator> anim;

    // ---- state ----
    ConfirmationPopupStatus result = ConfirmationPopupStatus::NONE;
    std::string XP;  // the experience text of the big layout; kept after a "no"

    void Awake() override;

    // The question: `textTag` is the key of its text, `indexOfPanel` the layout (0 small,
    // 1 big, any other leaves both panels as they are), `xp` the experience for the big
    // layout (0 keeps the text of an earlier question).
    engine::Routine CallConfirmationPanel(std::string textTag, int indexOfPanel, float xp);
    void YesButtonOnPressed();
    void NoButtonOnPressed();
    // True for YES, false for NO; asked before an answer it logs the error and gives false.
    bool GetResult() const;
    // A question is on screen, waiting for its answer. The popup is modal meanwhile: its
    // backdrop takes every tap, so no second question can be started behind it.
    bool isAsking() const { return asking_; }

private:
    engine::Routine WaitForAnswer();
    void ShowLayout(int indexOfPanel);

    bool asking_ = false;
};
