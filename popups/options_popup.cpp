// The options popup, the background music and the click sound.
#include "popups/options_popup.h"

#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "floors/buy_slot_panel.h"
#include "floors/slot_panel.h"
#include "flow/game_manager.h"
#include "persistence/settings_game.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "text/localization_manager.h"

namespace {
void SetKey(const engine::Ref<engine::Label>& label, const char* key) {
    if (auto* l = label.get()) l->SetText(StringLookup::Lookup(key));
}
bool SoundOn() {
    const SettingsGame* settings = SettingsGame::instance();
    return settings == nullptr || settings->isSound;
}
}  // namespace

void OptionsPopup::Start() {
    if (!animator) animator = object().GetComponent<engine::Animator>();
    StartRoutine(FillTextsOnceLoaded());
}

engine::Routine OptionsPopup::FillTextsOnceLoaded() {
    // The start-up loads the language database during the first frame.
    while (LocalizationManager::instance == nullptr || !LocalizationManager::instance->isLoaded()) {
        co_await engine::NextFrame{};
    }
    FillTexts();
}

void OptionsPopup::FillTexts() {
    SetKey(_options_title, "OptionsPanel_title");
    SetKey(backButton_text, "OptionsPanel_backButtonText");
    SetKey(_exitButton_text, "OptionsPanel_exitButtonText");
    SetKey(selectLanguage_text, "OptionsPanel_selectLanguageText");
    SetKey(sounds_text, "OptionsPanel_soundsText");
    SetKey(notification_text, "OptionsPanel_notificationText");
}

void OptionsPopup::ShowPopup() {
    OpenCloseAudioSource::Play();
    if (auto* a = animator.get()) a->SetTrigger("Show");
}

void OptionsPopup::BackButtonPressed() {
    OpenCloseAudioSource::Play();
    if (auto* a = animator.get()) a->SetTrigger("Hide");
}

void OptionsPopup::ExitButtonPressed() {
    OpenCloseAudioSource::Play();
    engine::Engine::Get().Quit();
}

void OptionsPopup::SelectLanguagePressed(int index) {
    if (auto* settings = SettingsGame::instance()) settings->SetLocalizedLanguage(index);
    if (LocalizationManager::instance) LocalizationManager::instance->LoadDatabase();
    if (GameManager::instance) {
        for (auto& entry : GameManager::instance->panels) {
            if (auto* row = entry.slotPanel.get()) row->RefreshLanguage();
            if (auto* buy = entry.buySlotPanel.get()) buy->RefreshLanguageBuySlotPanel();
        }
        GameManager::instance->OnUpdateUI();
    }
    FillTexts();
    BackButtonPressed();
}

void OptionsPopup::AddExtraMoney() {
    if (auto* record = PlayerManager::instance()) record->IncrementCashBy(1e9f);
}

void BackgroundMusic::Awake() { ClaimInstance(); }

void BackgroundMusic::Start() {
    if (!backgroundAudio) backgroundAudio = object().GetComponent<engine::AudioSource>();
    StartRoutine(StartWhenSettingsExist());
}

engine::Routine BackgroundMusic::StartWhenSettingsExist() {
    while (SettingsGame::instance() == nullptr) co_await engine::NextFrame{};
    const bool on = SoundOn();
    if (auto* music = backgroundAudio.get()) {
        music->SetMute(!on);
        music->Play();  // the music always plays; the switch only mutes it
    }
    ShowSoundSprite(on);
}

void BackgroundMusic::OnChangeSoundButtonPressed() {
    SettingsGame* settings = SettingsGame::instance();
    if (settings == nullptr) return;
    const bool on = !settings->isSound;
    if (auto* music = backgroundAudio.get()) music->SetMute(!on);
    ShowSoundSprite(on);
    settings->SetIsSound(on);
}

void BackgroundMusic::ShowSoundSprite(bool on) {
    if (auto* b = soundButton.get()) {
        if (auto* image = b->object().GetComponent<engine::Image>()) image->sprite = on ? soundIsOn : soundIsOff;
    }
}

void OpenCloseAudioSource::Start() {
    if (!_audio) _audio = object().GetComponent<engine::AudioSource>();
}

void OpenCloseAudioSource::PlaySound() {
    if (!SoundOn()) return;
    if (auto* a = _audio.get()) a->Play();
}

void OpenCloseAudioSource::Play() {
    if (auto* e = engine::Engine::current()) {
        if (auto* source = e->FindObjectOfType<OpenCloseAudioSource>()) source->PlaySound();
    }
}
