// The buy row: name and price, the highlight while buyable, and the renovation panel that
// follows the stored start time on the device's local clock.
#include "floors/buy_slot_panel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "floors/row_requests.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/strings.h"
#include "popups/missing_cash.h"
#include "popups/repair_finish_popup.h"
#include "popups/tasks_popup.h"
#include "services/analytics.h"
#include "services/orvin_ads_manager.h"
#include "text/number_formatter.h"

namespace {

// Several widgets are held as fade groups while their Button sits on the same object. The result
// is null when the widget is unset or its object has no Button, so callers test it before
// attaching a handler.
engine::Button* ButtonOf(const engine::Ref<engine::FadeGroup>& group) {
    return group ? group->object().GetComponent<engine::Button>() : nullptr;
}

}  // namespace

// Runs once per row: handlers are added with +=, so a second call would make one tap run each of
// them twice. They read `index` when tapped, not here, which lets the controller set it after this
// call. The unlock button gets its handler later, in ShowUnlockButton.
void BuySlotPanel::Initialize(std::int32_t building, const std::string& name, float price, float renovationTime) {
    numberOfBuilding = building;
    _name = name;
    cost = price;
    timerToUnlock = renovationTime;
    object().SetName("BuySlotPanel_" + _name);
    if (record == nullptr) record = PlayerManager::instance();
    if (auto* label = costText.get()) label->SetText(NumberFormatter::ToString(cost, false, true, true));
    if (auto* button = buyButton.get()) button->onClick += [this] { OnBuyButtonPressed(); };
    if (auto* button = ButtonOf(adsButton)) button->onClick += [this] { OnAdsButtonPressed(); };
    if (auto* button = ButtonOf(finishRepairButton)) button->onClick += [this] { OnFinishRepairButtonPressed(); };
    // "Tap to finish early": the site board opens the finish popup too.
    if (auto* button = ButtonOf(renovationBoard)) button->onClick += [this] { OnFinishRepairButtonPressed(); };
    RefreshLanguageBuySlotPanel();
}

void BuySlotPanel::RefreshLanguageBuySlotPanel() {
    if (auto* label = nameText.get()) label->SetText(StringLookup::Lookup(engine::UpperCase(_name)));
    if (auto* label = PressToSpeedUpRenovationText.get()) label->SetText(StringLookup::Lookup("Renovation_pressToSpeedUp"));
    if (auto* label = FloorRenovationText.get()) label->SetText(StringLookup::Lookup("Renovation_floorRenovation"));
    if (auto* label = unlockButtonText.get()) label->SetText(StringLookup::Lookup("BuySlotPanel_unlockButtonText"));
}

// While cash is missing the text is written on each call, because the amount follows the cash. An
// empty `missing` means the price should stand; it is written back once, on the call where
// showsMissingCash_ turns from true to false.
void BuySlotPanel::ShowPrice(bool nextToBuild, float cash) {
    const std::string missing = nextToBuild ? MissingCashText(cost, cash) : std::string();
    if (missing.empty() && !showsMissingCash_) return;  // the price stands as written
    showsMissingCash_ = !missing.empty();
    SetText(costText, showsMissingCash_ ? missing : NumberFormatter::ToString(cost, false, true, true));
    if (auto* lock = priceLock.get()) lock->SetActive(!showsMissingCash_);
    if (auto* label = costText.get()) {
        if (auto* rect = label->object().GetComponent<engine::RectTransform>()) {
            // Both rectangles end at the same right edge, 112 + 290 = 20 + 382 = 402, so the
            // longer words gain 92 on the left, where the lock made way.
            const engine::Rect& r = showsMissingCash_ ? kMissingCashRect : kPriceRect;
            rect->PlaceTopLeft(r.x, r.y, r.w, r.h);
        }
    }
}

bool BuySlotPanel::interactable() const { return buyButton && buyButton->interactable; }

void BuySlotPanel::SetInteractable(bool value) {
    if (auto* button = buyButton.get()) button->interactable = value;
    if (auto* highlight = availableRectangle.get()) highlight->alpha = value ? 1.0f : 0.0f;
}

bool BuySlotPanel::nowIsUnlocking() const {
    const BuyButtonParamsToUnlock* p = params();
    return p != nullptr && p->unlockingIsActive;
}

// Writes only the start time and the flag into the player's record; the panel appears when Update
// next reads them. Without a record entry for this floor nothing starts.
void BuySlotPanel::ShowTimerToUnlockUI() {
    if (BuyButtonParamsToUnlock* p = params()) {
        p->unlockSlotStartDateTime = static_cast<std::uint64_t>(engine::Clock::Current().LocalNowTicks());
        p->unlockingIsActive = true;
    }
}

// Measures every task afresh on each call, so the count can also fall, for instance after cash is
// spent.
void BuySlotPanel::ShowGoal(bool nextToBuild) {
    engine::Label* label = goalText.get();
    if (label == nullptr) return;
    const TasksManager* list = object().GetComponent<TasksManager>();
    const PlayerManager* record = PlayerManager::instance();
    engine::Object* board = label->object().parent();
    if (!nextToBuild || nowIsUnlocking() || list == nullptr || record == nullptr || list->tasks.empty()) {
        label->SetText("");
        // When the label hangs directly on the row, its parent is the row itself; hiding that
        // would hide the whole row, so only a separate board is switched.
        if (board != nullptr && board != &object()) board->SetActive(false);
        return;
    }
    if (board != nullptr && board != &object()) board->SetActive(true);
    int met = 0;
    std::string next;
    for (const TaskToBildFloor& task : list->tasks) {
        const float target = task.ValueToCollect;
        bool done = true;
        switch (task.Type) {
            case TaskType::CASH: done = record->cash >= target; break;
            case TaskType::FLOOR_ENTITY_COLLECTION: done = TasksManager::UnitsOfFloor(task.IndexOfFloor) >= target; break;
            case TaskType::FLOOR_LEVEL: done = TasksManager::LevelOfFloor(task.IndexOfFloor) >= target; break;
            case TaskType::HAS_MANAGER: break;
        }
        // Only the first unmet task is put into words; later ones just stay out of the count. With
        // cash and level unmet and units met, in that order, the sign counts 1 of 3 and names the
        // cash.
        if (done) {
            ++met;
        } else if (next.empty()) {
            next = GoalWords(task, *record);
        }
    }
    label->SetText(GoalSignText(met, static_cast<int>(list->tasks.size()), next));
}

std::string BuySlotPanel::GoalWords(const TaskToBildFloor& task, const PlayerManager& record) {
    const int floor = task.IndexOfFloor;
    // A floor outside the record leaves the name empty instead of reading past the list.
    const bool known = floor >= 0 && static_cast<std::size_t>(floor) < record.slots.size();
    const std::string floorName =
        known ? StringLookup::Lookup(engine::UpperCase(record.slots[static_cast<std::size_t>(floor)].name())) : "";
    switch (task.Type) {
        case TaskType::CASH:
            return engine::Filled(StringLookup::Lookup("Goal_cash"),
                                  {NumberFormatter::ToString(task.ValueToCollect, false, true, false)});
        case TaskType::FLOOR_ENTITY_COLLECTION:
            return engine::Filled(StringLookup::Lookup("Goal_units"),
                                  {NumberFormatter::ToString(task.ValueToCollect, false, false, false), floorName});
        case TaskType::FLOOR_LEVEL:
            return engine::Filled(StringLookup::Lookup("Goal_level"),
                                  {NumberFormatter::ToString(task.ValueToCollect, false, false, false), floorName});
        case TaskType::HAS_MANAGER: break;
    }
    return "";
}

std::string BuySlotPanel::GoalSignText(int met, int total, const std::string& next) {
    const std::string count =
        engine::Filled(StringLookup::Lookup("BuySlotPanel_tasksDone"), {std::to_string(met), std::to_string(total)});
    return next.empty() ? count : count + "\n" + next;
}

// Clears the flag, whatever the name suggests: nowIsUnlocking then answers false and Update stops
// counting down.
void BuySlotPanel::SetUpUnlockingIsActive() {
    if (BuyButtonParamsToUnlock* p = params()) p->unlockingIsActive = false;
}

// The countdown is worked out from the stored start on each frame, not by adding up frame times,
// so time spent with the game closed counts too.
void BuySlotPanel::Update() {
    BuyButtonParamsToUnlock* p = params();
    const bool renovating = p != nullptr && p->unlockingIsActive;
    if (renovating) {
        engine::SetGroupShown(timerToUnlockUI.get(), true);
        const std::uint64_t now = static_cast<std::uint64_t>(engine::Clock::Current().LocalNowTicks());
        // A clock that reads earlier than the start counts as no time passed: the renovation
        // goes on from now rather than wrapping round to "over".
        if (now < p->unlockSlotStartDateTime) p->unlockSlotStartDateTime = now;
        // 10,000 ticks make one millisecond. With timerToUnlock 60 and a start 150,000,000 ticks
        // ago, 15,000 ms have passed, secondsLeft is 45 and the bar stands at 15 / 60 = 0.25.
        const std::uint64_t elapsedMs = (now - p->unlockSlotStartDateTime) / 10'000;
        secondsLeft = (timerToUnlock * 1000.0f - static_cast<float>(elapsedMs)) / 1000.0f;
        if (auto* label = timerToUnlock_text.get()) label->SetText(engine::CountdownText(secondsLeft));
        if (auto* fill = progressBarFill.get()) {
            const float progress = timerToUnlock > 0 ? (timerToUnlock - secondsLeft) / timerToUnlock : 1.0f;
            // An infinite renovation time would give infinity minus infinity, which is not a
            // number and which clamp would let through; the bar is then drawn full.
            fill->fillAmount = std::isnan(progress) ? 1.0f : std::clamp(progress, 0.0f, 1.0f);
        }
        // Once it is over the board shows only the unlock button: no timer, nothing to pay.
        ShowRenovationBoard(!RenovationOver());
    }
    // secondsLeft also reads 0 on a row that was never bought, so it counts only together with
    // `renovating`.
    if ((renovating && secondsLeft <= 0) || afterBooster) ShowUnlockButton();
}

// afterBooster makes the next Update show the unlock button in this session; the start moved back
// below is what a restart reads, since the flag lives only on this row.
void BuySlotPanel::FinishRenovationEarly() {
    afterBooster = true;
    BuyButtonParamsToUnlock* p = params();
    if (p == nullptr || !p->unlockingIsActive) return;
    // The renovation's whole time in the whole milliseconds the countdown counts, so the
    // stored start reads as over on any later frame and after a restart.
    const std::uint64_t now = static_cast<std::uint64_t>(engine::Clock::Current().LocalNowTicks());
    // Rounded up because Update drops fractions of a millisecond: a time of 1.5 ms needs 2 whole
    // ms to count as over. A renovation of 2.5 s moves the start back 2,500 ms, or 25,000,000
    // ticks.
    const double ms = std::ceil(static_cast<double>(timerToUnlock) * 1000.0);
    const double ticks = ms > 0 ? ms * 10'000.0 : 0.0;
    // The ticks are unsigned, so a time longer than the clock's own reading stops at 0 instead of
    // wrapping to a start far in the future.
    p->unlockSlotStartDateTime = ticks < static_cast<double>(now) ? now - static_cast<std::uint64_t>(ticks) : 0;
}

bool BuySlotPanel::RenovationOver() const { return afterBooster || (nowIsUnlocking() && secondsLeft <= 0); }

void BuySlotPanel::ShowRenovationBoard(bool shown) {
    engine::SetGroupShown(renovationBoard.get(), shown);
    engine::SetGroupShown(adsButton.get(), shown);
    engine::SetGroupShown(finishRepairButton.get(), shown);
}

void BuySlotPanel::OnDestroy() { OnBuyBusinessButtonPressed.Clear(); }

// The pointer leads into the record's own list, so writing through it changes the player's record.
// Each method asks again rather than keeping it, as it would dangle if the list were reallocated.
// Null means no record or an index outside the list.
BuyButtonParamsToUnlock* BuySlotPanel::params() const {
    if (record == nullptr || index < 0 || static_cast<std::size_t>(index) >= record->buyButtonParamsToUnlock.size()) {
        return nullptr;
    }
    return &record->buyButtonParamsToUnlock[static_cast<std::size_t>(index)];
}

// A tap buys nothing by itself: it opens the popup on this object's task list, and the purchase
// comes back through RequestPurchase.
void BuySlotPanel::OnBuyButtonPressed() {
    TasksPopup* popup = tasksPopup.get();
    if (popup == nullptr) {
        engine::Log::Warning("BuySlotPanel: the scene has no tasks popup");
        return;
    }
    popup->Show(object().GetComponent<TasksManager>());
}

void BuySlotPanel::OnAdsButtonPressed() {
    OrvinADSManager* ads = OrvinADSManager::instance;
    if (ads == nullptr) {
        engine::Log::Warning("BuySlotPanel: no advert manager in the scene");
        return;
    }
    // The floor is noted before the video is requested, because the request itself carries only
    // the kind of booster.
    ads->indexOfSlotForBenefits = index;
    ads->ShowRewardedVideo(OrvinADSManager::BoosterType::cutTimerToUnlockSlot);
}

void BuySlotPanel::OnFinishRepairButtonPressed() {
    RepairFinishPopup* popup = repairFinishPopup.get();
    if (popup == nullptr) {
        engine::Log::Warning("BuySlotPanel: the scene has no finish popup");
        return;
    }
    // Nothing is left to pay for once the renovation is over, so a late tap is ignored.
    if (RenovationOver()) return;
    popup->ShowPopup(this, secondsLeft);
}

// The renovation state is cleared before the floor opens, so Update no longer finds a reason to
// show the unlock button.
void BuySlotPanel::OnUnlockButtonPressed() {
    afterBooster = false;
    secondsLeft = 0;
    SetUpUnlockingIsActive();
    // Copied because the call below replaces this row with a floor row; the two analytics events
    // then need nothing from the row's members.
    const std::int32_t floor = index;
    if (floorUnlock != nullptr) floorUnlock->OnBuySlotButtonUnlockPressed(floor);
    CindralInit::RegisterEvent("UncoveredFloor", "FloorIndex", floor);
    DesignEventSdk::NewDesignEvent("UncoveredFloor_" + std::to_string(floor));
}

void BuySlotPanel::ShowUnlockButton() {
    engine::SetGroupShown(unlockButton.get(), true);
    // Update comes here on every frame while the button is due, so without this flag handlers
    // would pile up and one tap would open the floor many times. It is cleared only after
    // attaching, so a missing Button is looked for again next frame.
    if (!shoudAddFunctionForUnlockButton) return;
    if (auto* button = ButtonOf(unlockButton)) {
        button->onClick += [this] { OnUnlockButtonPressed(); };
        shoudAddFunctionForUnlockButton = false;
    }
}
