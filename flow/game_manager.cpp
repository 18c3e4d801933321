// The main-scene controller: start-up, the frame loop, the periodic save, pause, resume and
// quit.
#include "flow/game_manager.h"

#include <chrono>
#include <string>

#include "economy/game_data.h"
#include "economy/ms.h"
#include "economy/player_manager.h"
#include "economy/player_store.h"
#include "floors/slot_panel.h"
#include "flow/main_ui.h"
#include "persistence/data_manager.h"
#include "persistence/settings_game.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "popups/after_contract_popup.h"
#include "popups/daily_reward_popup.h"
#include "popups/office_popup.h"
#include "popups/offline_earning.h"
#include "popups/offline_earning_double_after_ads_popup.h"
#include "popups/options_popup.h"
#include "popups/tasks_popup.h"
#include "popups/tutorial_manager.h"
#include "popups/upgrade_each_floor_popup.h"
#include "services/analytics.h"
#include "services/analytics_file.h"
#include "text/localization_manager.h"

using engine::Log;

namespace {
constexpr float kSaveInterval = 15.0f;

// Shows or hides a screen by its fade group.
void SetScreenShown(engine::Object* screen, bool shown) {
    engine::SetGroupShown(screen ? screen->GetComponent<engine::FadeGroup>() : nullptr, shown);
}
}  // namespace

void GameManager::Awake() {
    awakeAt_ = std::chrono::steady_clock::now();
    if (!ClaimInstance()) return;
    registered_ = true;
    AdvertHost::Install(&adverts_);
    Init();
}

void GameManager::Init() {
    maxNumberOfBuilding = 10;
    SubscribeToPopupCloses();
    numberOfBuilding = 1;
    maxNumberOfBuilding = 10;
    BlockImageTurn(false);
}

void GameManager::Start() {
    if (registered_) StartRoutine(StartUp());
}

void GameManager::OnDestroy() {
    if (!registered_) return;
    UnsubscribeFromPopupCloses();
    AdvertHost::Uninstall(&adverts_);
}

engine::Routine GameManager::StartUp() {
    CindralInit::RegisterEvent("LoadGame", "Value", 1);
    DesignEventSdk::NewDesignEvent("LoadGame");
    engine::Engine& e = engine::Engine::Get();
    if (auto* remote = e.FindObjectOfType<CindralInit>()) remote->FetchCindral();
    if (GameData::instance == nullptr && !GameData::lastRefusal().empty()) {
        // The designers' catalogue failed its checks: refuse to start rather than play on
        // broken data (the record would be built from it).
        Log::Error("The game cannot start: " + GameData::lastRefusal());
        e.Quit();
        co_return;
    }
    if (!TutorialManager::lastRefusal().empty()) {
        // The same for the designers' tutorial steps: a stage would point at nothing.
        Log::Error("The game cannot start: " + TutorialManager::lastRefusal());
        e.Quit();
        co_return;
    }
    DataManager::Verify();
    e.SetKeepScreenAwake(true);
    e.SetTargetFrameRate(60);
    while (GameData::instance == nullptr) co_await engine::NextFrame{};
    while (LocalizationManager::instance == nullptr) co_await engine::NextFrame{};
    if (SettingsGame* settings = SettingsGame::instance(); settings && settings->localizedLanguage <= 0) {
        settings->SetLocalizedLanguage(0);
    }
    LocalizationManager::instance->LoadDatabase();
    if (MS::instance) MS::instance->StartRoutine(AdTimerWork());
    Initialize(true);
}

void GameManager::Initialize(bool enteredGameNow) {
    SettingsGame* settings = SettingsGame::instance();
    if (settings && settings->isFirstTimeStatus) {
        SetScreenShown(mainCanvas.get(), false);
        if (auto* overlay = firstTimeCanvas.get()) {
            overlay->SetActive(true);
            if (auto* group = overlay->GetComponent<engine::FadeGroup>()) group->alpha = 1;
            if (auto* animator = overlay->GetComponent<engine::Animator>()) animator->SetBool("Show", true);
        }
        settings->FirstTimeSetter(false);
    } else if (auto* daily = dailyRewardPopup.get(); daily && daily->IsDue()) {
        ShowWhenFree([this] {
            if (auto* popup = dailyRewardPopup.get()) popup->ShowPopup();
        });
    }
    PlayerManager* record = PlayerManager::instance();
    // The popups read the record while open; they are handed it once it exists.
    if (auto* popup = upgradeEachFloorPopup.get()) popup->record = record;
    if (auto* popup = tasksPopup.get()) popup->record = record;
    if (record != nullptr && enteredGameNow) {
        OfferOwedContractReward(*record);
        OfferOfflineEarning(*record);
    }
    if (enteredGameNow) {
        MakeFloorList(true);
        UpdateUI();
        StartPeriodicSave();
        const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - awakeAt_);
        Log::Info("Main scene ready in " + std::to_string(static_cast<int>(ms.count())) + " ms");
    } else {
        DestroySlotPanels();
        CreateSlotPanels();
    }
}

void GameManager::InitAfterFirstTimeAnimation() {
    SetScreenShown(mainCanvas.get(), true);
    SetScreenShown(firstTimeCanvas.get(), false);
}

void GameManager::Update() {
    // A full refresh when asked, when the bar or the booster would show something else than
    // the cash, and when a popup may show something else (popups set themselves up from it
    // as they open); a change of the cash alone refreshes only what follows the cash.
    const ShownChange shown = ShownValuesMoved();
    const bool popupsChanged = PopupsMayHaveChanged();
    if (shouldUpdateUIThisFrame || shown == ShownChange::Other || popupsChanged) {
        UpdateUI();
        shouldUpdateUIThisFrame = false;
    } else if (shown == ShownChange::CashOnly) {
        RefreshForCash();
    }
    // Saves are written on the store's thread and report in a later frame.
    if (PlayerStore::current().SaveProblem() != saveProblemShown_) RefreshSaveProblem();
    ShowNextQueuedPopup();
    // While the app is paused (an advert covers it) its keys are the advert's, not the game's.
    if (appPaused_) return;
    if (engine::Input::GetKeyDown(engine::Key::Escape)) OnBackKey();
    // The pad's Start opens the options from the tower.
    if (engine::Input::GetKeyDown(engine::Key::Menu) && !AnyPopupOpen()) {
        if (auto* options = optionsPopup.get()) options->ShowPopup();
    }
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr || !developerAids) return;
    if (engine::Input::GetKeyDown(engine::Key::Space)) record->IncrementCashBy(1e14f);
    if (engine::Input::GetKeyDown(engine::Key::Z)) BoosterX2_ActionAfterFinishedAdvert();
    if (engine::Input::GetKeyDown(engine::Key::X)) record->DecrementCashBy(record->cash);
}

namespace {

// Open, opening or still closing: anything but hidden at rest.
bool PopupShows(const engine::Object* popup) {
    if (popup == nullptr || !popup->activeInHierarchy()) return false;
    if (const auto* animator = popup->GetComponent<engine::Animator>(); animator && animator->currentState() == "Show") {
        return true;
    }
    const auto* group = popup->GetComponent<engine::FadeGroup>();
    return group != nullptr && group->alpha > 0;
}

// The welcome card: its fade group alone tells (its animator keeps its last state).
bool WelcomeShows(const engine::Object* overlay) {
    if (overlay == nullptr || !overlay->activeInHierarchy()) return false;
    const auto* group = overlay->GetComponent<engine::FadeGroup>();
    return group != nullptr && group->alpha > 0;
}

}  // namespace

bool GameManager::AnyPopupOpen() const {
    if (WelcomeShows(firstTimeCanvas.get())) return true;
    for (const StackedPopup& entry : popupStack) {
        if (PopupShows(entry.popup.get())) return true;
    }
    return false;
}

bool GameManager::PopupsMayHaveChanged() {
    bool changed = popupsShown_.size() != popupStack.size() + 1;
    popupsShown_.resize(popupStack.size() + 1);
    bool anyShows = false;
    auto check = [&](std::size_t at, bool shows) {
        anyShows = anyShows || shows;
        if (popupsShown_[at] == shows) return;
        popupsShown_[at] = shows;
        changed = true;
    };
    check(0, WelcomeShows(firstTimeCanvas.get()));
    for (std::size_t i = 0; i < popupStack.size(); ++i) check(i + 1, PopupShows(popupStack[i].popup.get()));
    // A press is handled before the frame's updates, but what it starts may only land after
    // them: the frame after it is refreshed too.
    const bool pressed = engine::Input::GetPointerDown() || engine::Input::GetPointerUp() ||
                         !engine::Input::frame().keysDown.empty();
    const bool pressSeen = pressed || pressedLastFrame_;
    pressedLastFrame_ = pressed;
    return changed || (anyShows && pressSeen);
}

void GameManager::ShowWhenFree(std::function<void()> show) {
    popupQueue_.push_back(std::move(show));
    ShowNextQueuedPopup();
}

void GameManager::ShowNextQueuedPopup() {
    // A popup asked to show in this frame starts its animation only at the frame's end.
    if (popupQueue_.empty() || queueShowFrame_ == engine::Time::frameCount() || AnyPopupOpen()) return;
    std::function<void()> show = std::move(popupQueue_.front());
    popupQueue_.erase(popupQueue_.begin());
    queueShowFrame_ = engine::Time::frameCount();
    show();
}

void GameManager::OnBackKey() {
    // Under the welcome card and the introduction there is nothing to go back to.
    if (WelcomeShows(firstTimeCanvas.get())) return;
    if (const engine::Object* intro = introduction.get(); intro && intro->activeInHierarchy()) return;
    for (auto it = popupStack.rbegin(); it != popupStack.rend(); ++it) {
        const engine::Object* popup = it->popup.get();
        if (popup == nullptr || !popup->activeInHierarchy()) continue;
        const auto* animator = popup->GetComponent<engine::Animator>();
        const bool open = animator ? animator->currentState() == "Show" : PopupShows(popup);
        if (!open) continue;
        // The topmost open popup decides: its own close button, or nothing when it waits
        // for an answer.
        if (auto* back = it->back.get()) back->Press();
        return;
    }
    if (AnyPopupOpen()) return;  // one is still fading out
    if (auto* options = optionsPopup.get()) options->ShowPopup();
}

void GameManager::StartPeriodicSave() {
    if (periodicSave_.running()) return;
    periodicSave_ = InvokeRepeating(
        [this] {
            if (auto* record = PlayerManager::instance()) record->OnSaveToDisk();
            OnUpdateUI();  // the notice of a save that failed, or of one that works again
        },
        kSaveInterval, kSaveInterval);
}

void GameManager::StopPeriodicSave() {
    if (!periodicSave_.running()) return;
    StopRoutine(periodicSave_);
    Log::Info("Periodic save stopped");
}

void GameManager::OnApplicationPause(bool paused) {
    if (!registered_) return;
    appPaused_ = paused;
    if (paused) {
        Log::Info("OnPause");
        if (auto* record = PlayerManager::instance()) record->OnSaveToDisk();
        StopPeriodicSave();
        return;
    }
    if (pauseBeacuseADS) {
        // Back from a rewarded advert: not a return to the game, so no offline earnings. The
        // periodic save goes on, though: left stopped, nothing played after an advert would
        // be saved until the app next went to the background.
        pauseBeacuseADS = false;
        StartPeriodicSave();
        return;
    }
    Log::Info("OnResume");
    StartPeriodicSave();
    if (PlayerManager* record = PlayerManager::instance()) OfferOfflineEarning(*record);
    Log::Info("After determine in pause");
}

void GameManager::OfferOfflineEarning(PlayerManager& record) {
    // While a contract's reward waits the record keeps its reset date; the floors have no
    // manager then, so nothing is earned meanwhile.
    if (!record.contractRewardOwed) record.OweOfflineEarning(record.DetermineEarningSinceLastPlay());
    const float owed = record.owedOfflineEarning();
    OfflineEarning* popup = offlineEarningPopup.get();
    if (owed <= 0 || popup == nullptr) return;
    // Owed amounts add up: an offer while the popup is open (or waits) shows the new total.
    popup->Initialize(owed);
    if (offlineOfferQueued_ || OfflineOfferOnScreen()) return;
    offlineOfferQueued_ = true;
    ShowWhenFree([this] {
        offlineOfferQueued_ = false;
        const PlayerManager* player = PlayerManager::instance();
        OfflineEarning* offline = offlineEarningPopup.get();
        if (player == nullptr || offline == nullptr || player->owedOfflineEarning() <= 0 || OfflineOfferOnScreen()) {
            return;
        }
        offline->Initialize(player->owedOfflineEarning());
        offline->Display();
    });
}

bool GameManager::OfflineOfferOnScreen() const {
    const OfflineEarning* offline = offlineEarningPopup.get();
    const OfflineEarningDoubleAfterADSPopup* doubled = offlineEarningDoubleAfterADSPopup.get();
    return (offline != nullptr && PopupShows(&offline->object())) || doubleUpPending_ ||
           (doubled != nullptr && doubled->shown());
}

void GameManager::OfferOwedContractReward(PlayerManager& record) {
    if (!record.StoredContractRewardOwed()) return;
    record.contractRewardOwed = true;
    Log::Info("The last contract's reward was not chosen: offered again");
    ShowWhenFree([this] {
        const PlayerManager* player = PlayerManager::instance();
        OfficePopup* office = officePopup.get();
        AfterContractPopup* reward = office ? office->popupAfterContract.get() : nullptr;
        if (player == nullptr || reward == nullptr || !player->contractRewardOwed) return;
        reward->ShowPopup();
    });
}

void GameManager::OnApplicationQuit() {
    if (!registered_) return;
    Log::Info("Application quits: saving");
    StopPeriodicSave();
    if (auto* record = PlayerManager::instance()) record->SetGamePaused(true);
    AnalyticsFile::Flush();
}

void GameManager::Hooks::TurnSpeedUpEffect(int slotIndex) {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(owner_.panels.size())) return;
    if (auto* row = owner_.panels[static_cast<std::size_t>(slotIndex)].slotPanel.get()) row->TurnSpeedUpEffect();
}

void GameManager::Hooks::TurnSpeedUpSound(int slotIndex) {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(owner_.panels.size())) return;
    if (auto* row = owner_.panels[static_cast<std::size_t>(slotIndex)].slotPanel.get()) row->TurnSpeedUpSound();
}

void GameManager::Hooks::PlayTopCashAnim() {
    if (MainUI::instance) MainUI::instance->PlayTopCashAnim();
}
