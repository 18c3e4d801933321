// The options popup: language, sound, quit and the developer's cash button.
#pragma once

#include "platform/animator.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/ui.h"

class OpenCloseAudioSource;

class OptionsPopup : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Label> _options_title, backButton_text, _exitButton_text, selectLanguage_text, sounds_text,
        notification_text;
    engine::Ref<OpenCloseAudioSource> clickSound;  // handed over by the scene
    engine::ScopedConnection languageChange;        // FillTexts on a new language; set by the scene


    void Start() override;
    void ShowPopup();
    void BackButtonPressed();
    void ExitButtonPressed();
    void SelectLanguagePressed(int index);
    void AddExtraMoney();
    // Writes the popup's captions in the current language.
    void FillTexts();

private:
    engine::Routine FillTextsOnceLoaded();
    void PlayClick();
};
