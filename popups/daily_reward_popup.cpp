// The daily-reward popup.
#include "popups/daily_reward_popup.h"

#include <string>

#include "economy/player_manager.h"
#include "economy/screen_hooks.h"
#include "economy/string_lookup.h"
#include "platform/log.h"
#include "text/number_formatter.h"

void DailyRewardPopup::ShowPopup() {
    if (!DailyReward::IsDue()) {
        engine::Log::Info("Daily reward: nothing to claim today, popup not shown");
        return;
    }
    SetTexts(DailyReward::NextStreakDay());
    // Undoes the disabling done by ClaimPressed, which would otherwise leave the button dead on
    // the next day's popup.
    if (auto* button = claimButton.get()) button->interactable = true;
    if (auto* a = animator.get()) a->SetTrigger("Show");
}

void DailyRewardPopup::ClaimPressed() {
    // Disabled before paying, so a second tap while the popup is closing cannot claim again.
    if (auto* button = claimButton.get()) button->interactable = false;
    if (PlayerManager* player = PlayerManager::instance()) {
        // The main screen is refreshed only when the claim reports a positive amount; a claim that
        // pays nothing leaves it alone.
        if (DailyReward::Claim(*player) > 0) ScreenHooks::current().OnUpdateUI();
    } else {
        engine::Log::Warning("daily reward: no player record to pay into; the reward stays unclaimed");
    }
    // Closes in every case, even when nothing was paid.
    HidePopup();
}

void DailyRewardPopup::HidePopup() {
    if (auto* a = animator.get()) a->SetTrigger("Hide");
}

// Touches captions only, so a language change while the popup is open leaves amounts and tile
// colours in place.
void DailyRewardPopup::RefreshLanguage() {
    if (auto* t = titleText.get()) t->SetText(StringLookup::Lookup("DailyRewardPopup_Title"));
    if (auto* t = claimButtonText.get()) t->SetText(StringLookup::Lookup("DailyRewardPopup_ClaimButtonText"));
    const std::string dayWord = StringLookup::Lookup("DailyRewardPopup_Day");
    for (int i = 0; i < kDays; ++i) {
        if (auto* t = dayTexts[static_cast<std::size_t>(i)].get()) t->SetText(dayWord + " " + std::to_string(i + 1));
    }
}

// Takes a day number counted from 1, while the arrays count from 0. With today = 3, slots 0 and 1
// get the past colour, slot 2 today's, and the later slots the coming colour.
void DailyRewardPopup::SetTexts(int today) {
    RefreshLanguage();
    for (int i = 0; i < kDays; ++i) {
        const int day = i + 1;
        const auto slot = static_cast<std::size_t>(i);
        if (auto* t = amountTexts[slot].get()) {
            t->SetText(NumberFormatter::ToString(DailyReward::RewardForDay(day), false, false, false));
        }
        if (auto* tile = dayTiles[slot].get()) {
            tile->color = day < today ? pastDayColor : day == today ? todayColor : comingDayColor;
        }
    }
}
