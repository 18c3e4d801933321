// The options popup.
#include "popups/options_popup.h"

#include <string>

#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "persistence/settings_game.h"
#include "platform/display_options.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "popups/sound.h"
#include "services/mobile_notification_manager.h"
#include "text/localization_manager.h"

namespace {
// Fills the options popup's captions and turns its button presses into changes of settings,
// language and player record. Start launches a routine that waits for the language database and
// then runs FillTexts, which also redraws the language buttons and the display values. The
// switches change state held elsewhere (DisplayOptions, PlayerManager) and redraw from that state,
// so the popup keeps no copy that could drift from it. The popup opens and closes through triggers
// on its animator.
void SetKey(const engine::Ref<engine::Label>& label, const char* key) {
    if (auto* l = label.get()) l->SetText(StringLookup::Lookup(key));
}
}  // namespace

void OptionsPopup::Start() {
    if (!animator) animator = object().GetComponent<engine::Animator>();
    StartRoutine(FillTextsOnceLoaded());
}

// Looks once per frame, so the wait holds nothing else up. The manager can exist before its data
// is loaded, which is why both are tested.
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
    SetKey(textSize_text, "OptionsPanel_textSizeText");
    SetKey(reducedMotion_text, "OptionsPanel_reducedMotionText");
    SetKey(highContrast_text, "OptionsPanel_highContrastText");
    SetKey(homePage_text, "OptionsPanel_homePageText");
    SetKey(privacy_text, "OptionsPanel_privacyText");
    MarkChosenLanguage();
    // The words for on and off are looked up too, so a new language has to redraw the values as
    // well as the captions.
    ShowDisplayOptions();
}

void OptionsPopup::ShowDisplayOptions() {
    engine::SetText(textSizeValue, std::to_string(engine::DisplayOptions::textSizePercent()) + " %");
    auto onOff = [](bool on) { return StringLookup::Lookup(on ? "OptionsPanel_on" : "OptionsPanel_off"); };
    engine::SetText(reducedMotionValue, onOff(engine::DisplayOptions::reducedMotion()));
    engine::SetText(highContrastValue, onOff(engine::DisplayOptions::highContrast()));
}

void OptionsPopup::TextSizePressed() {
    PlayClick();
    engine::DisplayOptions::NextTextSize();
    ShowDisplayOptions();
}

void OptionsPopup::HighContrastPressed() {
    PlayClick();
    engine::DisplayOptions::SetHighContrast(!engine::DisplayOptions::highContrast());
    ShowDisplayOptions();
}

void OptionsPopup::ReducedMotionPressed() {
    PlayClick();
    engine::DisplayOptions::SetReducedMotion(!engine::DisplayOptions::reducedMotion());
    ShowDisplayOptions();
}

void OptionsPopup::MarkChosenLanguage() {
    const SettingsGame* settings = SettingsGame::instance();
    // Missing settings or a negative index fall back to 0, the first button. An index past the
    // last button matches none, and then they are all drawn with the other sprite.
    const int chosen = settings != nullptr && settings->localizedLanguage > 0 ? settings->localizedLanguage : 0;
    for (std::size_t i = 0; i < languageButtons.size(); ++i) {
        if (auto* image = languageButtons[i].get()) {
            image->sprite = static_cast<int>(i) == chosen ? chosenLanguageSprite : otherLanguageSprite;
        }
    }
}

void OptionsPopup::ShowPopup() {
    PlayClick();
    ShowNotificationSprite();  // the record may have been loaded or replaced since the last opening
    if (auto* a = animator.get()) a->SetTrigger("Show");
}

void OptionsPopup::BackButtonPressed() {
    PlayClick();
    if (auto* a = animator.get()) a->SetTrigger("Hide");
}

void OptionsPopup::ExitButtonPressed() {
    PlayClick();
    engine::Engine::Get().Quit();
}

void OptionsPopup::SelectLanguagePressed(int index) {
    // Stored first, because FillTexts below reads the index back from the settings to mark the
    // chosen button.
    if (auto* settings = SettingsGame::instance()) settings->SetLocalizedLanguage(index);
    // The new language's event redraws every row and open popup that listens to it.
    if (LocalizationManager::instance) LocalizationManager::instance->LoadDatabase();
    FillTexts();
    // Closes by way of the back button, which also plays the click; this handler therefore plays
    // none itself.
    BackButtonPressed();
}

void OptionsPopup::AddExtraMoney() {
    if (auto* record = PlayerManager::instance()) record->IncrementCashBy(1e9f);
}

void OptionsPopup::NotificationButtonPressed() {
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr) return;
    // Turned over before ScheduleAll runs, since that call is passed no state of its own.
    record->isNotification = !record->isNotification;
    record->Save();
    // Off cancels the reminders already scheduled; on schedules them from now.
    if (auto* reminders = engine::Engine::Get().FindObjectOfType<MobileNotificationManager>()) reminders->ScheduleAll();
    ShowNotificationSprite();
}

void OptionsPopup::ShowNotificationSprite() {
    const PlayerManager* record = PlayerManager::instance();
    auto* b = notificationButton.get();
    if (record == nullptr || b == nullptr) return;
    // The picture belongs to the Image on the button's own object, not to a separate reference.
    if (auto* image = b->object().GetComponent<engine::Image>()) {
        image->sprite = record->isNotification ? notificationIsOn : notificationIsOff;
    }
}

void OptionsPopup::PlayClick() {
    // The player handed over by the scene goes first; the static Play is the fallback when there
    // is none.
    if (auto* sound = clickSound.get()) sound->PlaySound();
    else OpenCloseAudioSource::Play();
}
