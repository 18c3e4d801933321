// The buy row: a floor that is not open yet. It shows the floor's name and price, opens the
// floor's tasks, and once the floor is bought it runs the renovation panel on the device's
// clock until the unlock button turns it into a floor row.
#pragma once

#include <cstdint>
#include <string>

#include "economy/tasks_manager.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/ui.h"
#include "popups/floor_for_sale.h"

struct BuyButtonParamsToUnlock;
class PlayerManager;
class TasksPopup;
class RepairFinishPopup;
class FloorUnlock;

class BuySlotPanel : public FloorForSale, public TasksManager::BuyRow {
public:
    // The purchase request: the controller subscribes when it makes the row, the tasks
    // popup's build button raises it.
    engine::Event OnBuyBusinessButtonPressed;
    // The floor's index over all buildings; set by the controller right after Initialize.
    std::int32_t index = 0;

    // ---- widgets, set by the row's builder ----
    engine::Ref<engine::Label> nameText;
    engine::Ref<engine::Label> costText;
    engine::Ref<engine::FadeGroup> availableRectangle;  // highlight while the floor can be bought
    engine::Ref<engine::Button> buyButton;              // opens the floor's tasks
    engine::Ref<engine::FadeGroup> timerToUnlockUI;     // the renovation panel
    engine::Ref<engine::FadeGroup> renovationBoard;     // its site board: title, timer, bar, hint
    engine::Ref<engine::Label> timerToUnlock_text;
    engine::Ref<engine::Image> progressBarFill;
    engine::Ref<engine::FadeGroup> unlockButton;        // its object also carries the Button
    engine::Ref<engine::FadeGroup> adsButton;           // likewise
    engine::Ref<engine::FadeGroup> finishRepairButton;  // likewise
    engine::Ref<engine::Label> PressToSpeedUpRenovationText;
    engine::Ref<engine::Label> FloorRenovationText;
    engine::Ref<engine::Label> unlockButtonText;  // the unlock button's caption
    engine::Ref<engine::Label> goalText;          // the next floor's tasks: how many are met, the next one

    // ---- handed over by the scene builder that makes the row ----
    PlayerManager* record = nullptr;              // the run's player record (taken in Initialize if unset)
    engine::Ref<TasksPopup> tasksPopup;
    engine::Ref<RepairFinishPopup> repairFinishPopup;
    FloorUnlock* floorUnlock = nullptr;           // turns the row into a floor row
    engine::ScopedConnection languageChange;      // RefreshLanguageBuySlotPanel on a new language

    // ---- state ----
    std::string _name;  // the floor kind's name, "Shop_2"
    std::int32_t numberOfBuilding = 1;
    float timerToUnlock = 0;  // renovation time, seconds
    float cost = 0;           // price in cash
    // The renovation was finished early (advert or gold). The stored start is moved back too,
    // so a rebuilt list or a restart finds the renovation over.
    bool afterBooster = false;
    bool shoudAddFunctionForUnlockButton = true;
    float secondsLeft = 0;  // renovation seconds left, worked out every frame while it runs

    // Stores the floor's values, writes the price, attaches the buy, advert and finish
    // handlers and sets the texts. Called once, right after the row is made; the row's
    // object is then named "BuySlotPanel_<name>" so that it can be found by path.
    void Initialize(std::int32_t numberOfBuilding, const std::string& name, float cost, float timerToUnlock);
    void RefreshLanguageBuySlotPanel();

    // Whether the buy button can be tapped; setting it also lights or puts out the highlight.
    bool interactable() const;
    void SetInteractable(bool value);
    // The floor's renovation has been bought and the floor is not open yet.
    bool nowIsUnlocking() const;

    // Starts the renovation now, on the device's local clock.
    void ShowTimerToUnlockUI();
    // The goal line of the next floor to build (the floor below is open, no renovation):
    // "2 of 3 tasks" and the first task not met in words; empty for any other row.
    void ShowGoal(bool nextToBuild);
    // The price on the buy button, or, on the next floor to build while the cash falls
    // short, how much is missing ("$360 more").
    void ShowPrice(bool nextToBuild, float cash);
    // The lock beside the price; the words for missing cash take its room.
    engine::Ref<engine::Object> priceLock;
    // Where the price stands on the buy button, and the words for missing cash once the
    // lock has made way.
    static constexpr engine::Rect kPriceRect{112, 10, 290, 110};
    static constexpr engine::Rect kMissingCashRect{20, 10, 382, 110};
    // A task in the goal sign's words, "Produce 5 on Jazz Club"; empty for a kind it never names.
    static std::string GoalWords(const TaskToBildFloor& task, const PlayerManager& record);
    // The goal sign's text: "2 of 3 tasks" and, below, the first task not met (`next`, when any).
    static std::string GoalSignText(int met, int total, const std::string& next);
    void SetUpUnlockingIsActive();

    void Update() override;
    void OnDestroy() override;

    // The renovation is over (its time ran out or it was finished early) and the floor only
    // waits for the unlock.
    bool RenovationOver() const override;

    // The tasks popup's build button raises OnBuyBusinessButtonPressed; the paid finish
    // popup and the advert's reward count the renovation as over: afterBooster, and a stored
    // start that makes it due now.
    void RequestPurchase() override { OnBuyBusinessButtonPressed.Invoke(); }
    void FinishRenovationEarly() override;

    std::int32_t floorIndexForTasks() const override { return index; }
    float floorCostForTasks() const override { return cost; }

private:
    BuyButtonParamsToUnlock* params() const;
    bool showsMissingCash_ = false;
    void ShowRenovationBoard(bool shown);
    void OnBuyButtonPressed();
    void OnAdsButtonPressed();
    void OnFinishRepairButtonPressed();
    void OnUnlockButtonPressed();
    void ShowUnlockButton();
};
