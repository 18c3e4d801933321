// The daily-reward popup: the seven days of the streak with their gold, today's tile
// highlighted, and a claim button that pays and closes. The rules are DailyReward's.
#pragma once

#include <array>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "services/daily_reward.h"

class DailyRewardPopup : public engine::Component {
public:
    static constexpr int kDays = DailyReward::kStreakLength;

    engine::Ref<engine::Animator> animator;  // "Show" / "Hide" triggers
    engine::Ref<engine::Label> titleText;
    std::array<engine::Ref<engine::Image>, kDays> dayTiles;
    std::array<engine::Ref<engine::Label>, kDays> dayTexts;
    std::array<engine::Ref<engine::Label>, kDays> amountTexts;
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Label> claimButtonText;
    engine::ScopedConnection languageChange;  // RefreshLanguage on a new language; set by the scene

    // Tile colours: days of the streak already claimed, today's, and the days to come.
    engine::Color pastDayColor{0.914f, 0.929f, 0.949f, 1};     // #E9EDF2
    engine::Color todayColor{1.0f, 0.914f, 0.541f, 1};         // #FFE98A
    engine::Color comingDayColor{1.0f, 0.965f, 0.898f, 1};     // #FFF6E5

    // A reward can be claimed today.
    bool IsDue() const { return DailyReward::IsDue(); }
    // Seconds until the next reward can be claimed; 0 while one is due.
    double TimeLeftUntilNextReward() const { return DailyReward::SecondsUntilNextReward(); }

    // Sets the texts and tiles for today and opens the popup. Does nothing when no reward
    // is due, so the popup never opens without something to claim.
    void ShowPopup();
    // The claim button: pays today's reward into the player record, asks for a refresh of
    // the main screen and closes the popup.
    void ClaimPressed();
    void HidePopup();
    // The captions in the current language.
    void RefreshLanguage();

private:
    void SetTexts(int today);
};
