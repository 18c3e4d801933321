// The reward popup after a contract: its three offers and what each one gives.
#include "popups/after_contract_popup.h"

#include <string>

#include "economy/game_data.h"
#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/random.h"
#include "popups/managers_popup.h"

// An animator wired beforehand is kept; only an empty reference falls back to the one on the
// popup's own object. With neither, the show and hide triggers are skipped.
void AfterContractPopup::Awake() {
    if (!anim) anim = object().GetComponent<engine::Animator>();
}

void AfterContractPopup::ShowPopup() {
    using engine::SetText;
    SetText(title, StringLookup::Lookup(kTitleKey));
    SetText(button_1_text, StringLookup::Lookup("button1text"));
    // The gold offer is one coin per level above the first: at level 4 the button reads "+3".
    // Without a player record it reads "+0".
    const int contracts = PlayerManager::instance() ? PlayerManager::instance()->level - 1 : 0;
    SetText(button_2_text, "+" + std::to_string(contracts) + " " + StringLookup::Lookup("button2text"));
    // Each showing draws again, and the index stays in the field so that OnGetProfit hires the
    // same manager the card presented.
    managerIndex = engine::Random::Range(0, kManagersToDrawFrom);
    const GameData* catalogue = GameData::instance;
    // A catalogue shorter than the draw leaves the third button's picture and text as they were.
    if (catalogue != nullptr && managerIndex < catalogue->numberOfManagers()) {
        const ManagerData& manager = catalogue->GetDataForManager(managerIndex);
        if (auto* portrait = button_3_image.get()) portrait->sprite = manager.image;
        SetText(button_3_text, StringLookup::Lookup("button3text_1") + StringLookup::Lookup(Slot::KindKey(manager.slot)) +
                                   StringLookup::Lookup("button3text_2"));
    }
    if (auto* a = anim.get()) a->SetTrigger("Show");
}

void AfterContractPopup::HidePopup() {
    if (auto* a = anim.get()) a->SetTrigger("Hide");
}

// Pays out the chosen offer and closes the popup. An index outside 0 to 2 gives nothing and does
// not count as a reward taken, but the popup still hides, as it does without a player record.
void AfterContractPopup::OnGetProfit(int index) {
    PlayerManager* record = PlayerManager::instance();
    if (record != nullptr) {
        if (index >= kOfflineHourReward && index <= kManagerReward) record->ContractRewardTaken();
        switch (index) {
            case kOfflineHourReward:
                // Added to the limit, not set, so taking this reward after two contracts gives
                // 7200 more.
                record->maxTimeOfflineEarning += 3600;
                break;
            case kGoldReward:
                // Worked out again from the level at the time of the tap, with the same formula as
                // the button text: level 4 pays 3.
                record->IncrementGoldBy(static_cast<float>(record->level - 1));
                break;
            case kManagerReward:
                // Put to work at once, as a hire from the managers popup is: the floor runs by
                // itself now, not only from the next time its row is made.
                if (const GameData* catalogue = GameData::instance;
                    catalogue != nullptr && managerIndex >= 0 && managerIndex < catalogue->numberOfManagers()) {
                    HireManager(managerIndex, catalogue->GetDataForManager(managerIndex), *record, floorRows);
                } else {
                    engine::Log::Warning("AfterContractPopup: no manager " + std::to_string(managerIndex) +
                                         " in the catalogue to hire");
                }
                break;
            default:
                break;
        }
    }
    HidePopup();
}
