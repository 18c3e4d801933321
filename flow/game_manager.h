// The main scene's controller: the start-up sequence, the frame loop with its coalesced
// refresh, the periodic save, pause, resume and quit, the boosters, the floor list of the
// current building and the main-screen refresh.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "economy/booster_type.h"
#include "economy/screen_hooks.h"
#include "floors/row_requests.h"
#include "platform/animator.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/singleton.h"
#include "platform/ui.h"
#include "popups/screen_requests.h"
#include "services/advert_host.h"

class PlayerManager;
class SlotPanel;
class BuySlotPanel;
class UpgradeEachFloorPopup;
class OfflineEarning;
class OptionsPopup;
class DailyRewardPopup;
class TasksPopup;
class RepairFinishPopup;
class OfflineEarningDoubleAfterADSPopup;
class NoAdvertMessage;
class ManagersPopup;
class UpgreadePopup;
class OfficePopup;
class MapPopup;
class RandomBonus;

// A row of the floor list: the row of an unlocked floor or the buy row of a locked one.
struct FloorListEntry {
    engine::Ref<SlotPanel> slotPanel;
    engine::Ref<BuySlotPanel> buySlotPanel;
    bool isFloorRow() const { return static_cast<bool>(slotPanel); }
    bool isBuyRow() const { return static_cast<bool>(buySlotPanel); }
    bool empty() const { return !slotPanel && !buySlotPanel; }
};

// Builders of the list items, set by the scene: each makes its item under `parent` and
// returns the item's object.
using ItemTemplate = std::function<engine::Object*(engine::Object* parent)>;

// The controller answers what rows and popups ask of it (the small interfaces of floors/ and
// popups/); the scene builders hand it to them as those interfaces.
class GameManager : public engine::SingleInstance<GameManager>,
                    public RefreshRequest,
                    public FloorRowRedraw,
                    public FloorPictures,
                    public OfflineEarningAdvert,
                    public BulkOption,
                    public RowSprites,
                    public FloorUnlock,
                    public FloorRows,
                    public FloorList,
                    public BuildingSwitch {
public:
    // ---- scene fields ----
    engine::Ref<engine::Object> mainCanvas;          // carries a fade group
    engine::Ref<engine::Object> firstTimeCanvas;     // fade group + animator with bool "Show"
    engine::Ref<engine::Object> introduction;        // the tutorial's introduction, active while it shows
    engine::Ref<OptionsPopup> optionsPopup;
    engine::Ref<OfflineEarning> offlineEarningPopup;
    engine::Ref<OfflineEarningDoubleAfterADSPopup> offlineEarningDoubleAfterADSPopup;
    engine::Ref<NoAdvertMessage> noAdvertMessage;
    // The drone whose advert payout a randomBonus reward pays; set by the scene.
    engine::Ref<RandomBonus> randomBonus;
    engine::Ref<DailyRewardPopup> dailyRewardPopup;
    engine::Ref<UpgradeEachFloorPopup> upgradeEachFloorPopup;
    engine::Ref<TasksPopup> tasksPopup;
    engine::Ref<RepairFinishPopup> repairFinishPopup;
    engine::Ref<ManagersPopup> managersPopup;
    engine::Ref<UpgreadePopup> upgreadePopup;
    engine::Ref<OfficePopup> officePopup;
    engine::Ref<MapPopup> mapPopup;
    engine::Ref<engine::Object> BlockImage;
    // The popups in drawing order (the topmost last), each with the button that closes it
    // (none: the popup waits for its answer). The back key and the queue of popups that open
    // on their own read it.
    struct StackedPopup {
        engine::Ref<engine::Object> popup;
        engine::Ref<engine::Button> back;
    };
    std::vector<StackedPopup> popupStack;
    // The developer's keys (Space, Z, X); only in a run started with --developer.
    bool developerAids = false;

    // Top and bottom bars.
    engine::Ref<engine::Label> cashText;
    engine::Ref<engine::Label> goldText;
    // A lasting notice on the main screen while saves fail (shown by the refresh), and its text.
    engine::Ref<engine::Object> saveProblemNotice;
    engine::Ref<engine::Label> saveProblemText;
    engine::Ref<engine::Button> adBoosterButton;
    engine::Ref<engine::Label> adBoosterTimerText;
    engine::Ref<engine::Label> adBoosterExtraCashCounter;
    engine::Ref<engine::Object> adBoosterExtraCashCounterPopup;
    engine::Ref<engine::Object> IAPadBoosterExtraCashCounterPopup;
    engine::Ref<engine::Object> extraCashGO;   // payout animation, trigger "Show"
    engine::Ref<engine::Label> extraCashText;
    engine::Ref<engine::FadeGroup> upgreadesNotification, upgradesBlurBackground;
    engine::Ref<engine::FadeGroup> managersNotification, managersBlurBackground;
    engine::Ref<engine::FadeGroup> officeNotification, officeBlurBackground;
    engine::Ref<engine::Button> bulkSimpleTypeButton;
    std::array<std::string, 4> bulkButtonSprites;

    // The floor list.
    engine::Ref<engine::Object> scrollViewContent;
    engine::Ref<engine::ScrollView> scrollView;
    ItemTemplate topOfListTemplate, bottomOfListTemplate, slotPanelTemplate, buySlotPanelTemplate;
    ItemTemplate bannerSpacerTemplate;
    std::vector<std::string> topListImages, bottomListImages, slotPanelSprites, buySlotPanelSprites;
    std::array<std::string, 10> slotPanelSymbols;
    engine::Ref<engine::Object> topOfList, bottomOfList;
    std::vector<FloorListEntry> panels;
    engine::ScopedConnection languageChange;  // a refresh on a new language; set by the scene

    // ---- state ----
    int numberOfBuilding = 1;
    int maxNumberOfBuilding = 10;
    int bulkLevelUpIndex = 0;
    bool shouldUpdateUIThisFrame = false;
    float secondsLeft = 0;
    struct ShownValues {
        bool booster = false;
        std::int64_t second = -1;
        float cash = 0, gold = 0;
        std::int32_t extraCash = 0;
        bool operator==(const ShownValues&) const = default;
    };
    ShownValues shownValues_{};
    int refreshesDone = 0;  // full refreshes run so far (the frame loop coalesces requests)
    int cashRefreshesDone = 0;  // refreshes of the cash alone run so far
    static inline bool pauseBeacuseADS = false;

    // ---- lifecycle ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // ---- start-up and flow ----
    void Initialize(bool enteredGameNow);
    void InitAfterFirstTimeAnimation();
    // Asks for one main-screen refresh in the next frame; cheap, any number of times a frame.
    void OnUpdateUI() override { shouldUpdateUIThisFrame = true; }

    // ---- refresh ----
    // The full main-screen refresh: the bars, the boosters, every shown row, the badges and
    // the open popups.
    void UpdateUI();
    // The part of it that follows the cash alone: the cash text and whatever the cash can
    // or cannot buy on screen. What it leaves is what UpdateUI would leave when only the
    // cash moved.
    void RefreshForCash();
    void UpdateStatusExtraCashButton(int valueOfExtraCashCounter);
    void UpdateMainViewWhenBannerIsActive();
    void OnPopupClose();
    void BulkSimpleTypeButtonOnPressed();
    void RedrawFloorRow(int floorIndex) override;
    int globalBulkOption() const override { return bulkLevelUpIndex; }

    // ---- the managers and upgrades popups ----
    void OnShowManagersPopupButtonPressed();
    void OnShowUpgreadePopupButtonPressed();
    bool IsFloorRow(int floorIndex) const override;
    void SetVisibleManagerIcon(int floorIndex) override;

    // ---- floor list ----
    void CreateSlotPanels() override;
    void DestroySlotPanels() override;
    void ScrollFloorListToBottom() override;
    void TurnSlotPanel(int building);
    void BlockImageTurn(bool value) override;
    int currentBuilding() const override { return numberOfBuilding; }
    int lastBuilding() const override { return maxNumberOfBuilding; }
    void TurnToBuilding(int building) override;
    int FloorRowLevel(int floorIndex) const override;
    const std::string& RowBackground(int building) const override;
    const std::string& FloorSymbol(int floorIndex) const override;

    // ---- floor purchase ----
    void OnBuySlotButtonPressed(int index);
    void OnBuySlotButtonUnlockPressed(int index) override;
    void CutTimerToUnlockSlot_ActionAfterFinishedAdvert(int index);

    // ---- boosters ----
    void OnADSBoosterX2ButtonPressed();
    void BoosterX2_ActionAfterFinishedAdvert();
    void OnADSBoosterExtraCashButtonPressed();
    float CountExtraCash() const;
    void ExtraCash();
    void BoosterExtraCash_ActionAfterFinishedAdvert();
    void OnADSDoubleOfflineEarningButtonPressed() override;
    void DoubleOfflineEarning_ActionAfterFinishedAdvert();
    void RandomBonus_ActionAfterFinishedAdvert();
    // An advert asked for with this reward brought none: what its request put aside comes
    // back (the welcome-back popup with its amount, for "Double up!").
    void RewardedAdvertMissed(BoosterType type);
    engine::Routine AdTimerWork();
    // What the booster button (on or off, the countdown's whole second) or the bar's cash,
    // gold or extra-cash stock would show otherwise than at the last check: nothing, only
    // the cash, or something else.
    enum class ShownChange { None, CashOnly, Other };
    ShownChange ShownValuesMoved();

    bool periodicSaveRunning() const { return periodicSave_.running(); }
    // What the economy asks of the screen, answered by this controller (the game's wiring
    // forwards the installed screen hooks here while the controller lives).
    ScreenHooks& screenHooks() { return hooks_; }

private:
    // What the economy asks of the screen, answered by this controller while it lives.
    class Hooks final : public ScreenHooks {
    public:
        explicit Hooks(GameManager& owner) : owner_(owner) {}
        void OnUpdateUI() override { owner_.OnUpdateUI(); }
        void TurnSpeedUpEffect(int slotIndex) override;
        void TurnSpeedUpSound(int slotIndex) override;
        void PlayTopCashAnim() override;
        int bulkLevelUpIndex() override { return owner_.bulkLevelUpIndex; }

    private:
        GameManager& owner_;
    };

    // What the advert manager asks of the game, answered by this controller while it lives.
    class AdvertHooks final : public AdvertHost {
    public:
        explicit AdvertHooks(GameManager& owner) : owner_(owner) {}
        void SetPauseBecauseAds(bool paused) override { pauseBeacuseADS = paused; }
        void BoosterX2_ActionAfterFinishedAdvert() override { owner_.BoosterX2_ActionAfterFinishedAdvert(); }
        void BoosterExtraCash_ActionAfterFinishedAdvert() override {
            owner_.BoosterExtraCash_ActionAfterFinishedAdvert();
        }
        void DoubleOfflineEarning_ActionAfterFinishedAdvert() override {
            owner_.DoubleOfflineEarning_ActionAfterFinishedAdvert();
        }
        void RandomBonus_ActionAfterFinishedAdvert() override { owner_.RandomBonus_ActionAfterFinishedAdvert(); }
        void CutTimerToUnlockSlot_ActionAfterFinishedAdvert(int index) override {
            owner_.CutTimerToUnlockSlot_ActionAfterFinishedAdvert(index);
        }
        void RewardMissed(BoosterType type) override { owner_.RewardedAdvertMissed(type); }
        void ShowNoAdvertMessage() override;
        bool HasBottomPanel() override;
        void SetBottomPanelHeight(float height) override;
        void UpdateMainViewWhenBannerIsActive() override { owner_.UpdateMainViewWhenBannerIsActive(); }

    private:
        GameManager& owner_;
    };

    void Init();
    engine::Routine StartUp();
    // The floor list; with `othersLater` only the shown building's rows are made now and the
    // other buildings' follow, a building a frame, so the first frame of the scene stays short.
    void MakeFloorList(bool othersLater);
    // The row of one floor, at the end of the list; null when it could not be made (logged).
    engine::Object* MakeRow(int index);
    // Makes the rows still to come of the next `buildings` buildings, each in its place in the
    // list, so the list reads as if every row had been made at once.
    void MakeLaterRows(int buildings);
    // The sibling index just below the nearest row above floor `index` (or the roof).
    int PlaceBelowTheFloorAbove(int index) const;
    engine::Routine MakeRowsLater();
    // A floor just opened: the tower scrolls it into view once the list has laid it out,
    // and the row celebrates.
    engine::Routine ScrollToAndCelebrate(engine::Ref<SlotPanel> row);
    void StartPeriodicSave();
    void StopPeriodicSave();
    // Every shown row; with `cashOnly`, only what follows the cash.
    void RefreshRows(bool cashOnly);
    void RefreshBadges();
    void RefreshBoosterButton();
    void RefreshListPopups(float cash);
    // The open popups' parts that the main screen keeps up to date.
    void RefreshOpenPopups();
    void SubscribeToPopupCloses();
    void UnsubscribeFromPopupCloses();
    void RefreshSaveProblem();
    std::string saveProblemShown_;  // what the notice says, empty while it is hidden

    Hooks hooks_{*this};
    AdvertHooks adverts_{*this};
    engine::Event::Handle offlineEarningClose_ = 0, managersClose_ = 0, upgreadesClose_ = 0;
    std::chrono::steady_clock::time_point awakeAt_;
    engine::RoutineHandle periodicSave_;
    std::vector<int> rowsLater_;  // floors whose rows are still to be made, top first
    engine::RoutineHandle rowsLaterWork_;
    bool registered_ = false;
    bool appPaused_ = false;  // between a pause and the next resume
    // Popups that open on their own (daily reward, income while away), one at a time.
    std::vector<std::function<void()>> popupQueue_;
    int queueShowFrame_ = -1;  // the frame the last of them was shown in
    bool offlineOfferQueued_ = false;  // the welcome-back popup waits in the queue
    bool doubleUpPending_ = false;     // "Double up!" waits for its advert's reward or miss

    // The income earned while away is added to what is owed, and the welcome-back popup
    // offers the whole owed amount (at once when it is open already).
    void OfferOfflineEarning(PlayerManager& record);
    // The owed amount is on screen already: the welcome-back popup, its advert or the
    // doubled popup.
    bool OfflineOfferOnScreen() const;
    // A contract's reward that was never chosen (the game was closed before) is offered.
    void OfferOwedContractReward(PlayerManager& record);

    // Shown now when no popup stands open, else after the open ones have closed.
    void ShowWhenFree(std::function<void()> show);
    void ShowNextQueuedPopup();
    // Some popup of the stack is open or still fading, or the welcome card covers the screen.
    bool AnyPopupOpen() const;
    // Whether a popup of the stack (or the welcome card) began or stopped showing since the
    // last check, or a press landed while one shows in this frame or the one before: what
    // the open popups show may then have changed without a request.
    bool PopupsMayHaveChanged();
    std::vector<bool> popupsShown_;  // at the last check, the welcome card first
    bool pressedLastFrame_ = false;
    // The back key: closes the topmost open popup, or opens the options when none is open.
    void OnBackKey();
};
