// The options popup: language, sound, notifications, text size, reduced motion, contrast, the
// links, quit and the developer's cash button.
#pragma once

#include <string>
#include <vector>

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
    // Captions of the link buttons (the links themselves are Url components).
    engine::Ref<engine::Label> homePage_text, privacy_text;
    // The text size, reduced motion and high contrast rows: their captions and the values on their buttons.
    engine::Ref<engine::Label> textSize_text, textSizeValue, reducedMotion_text, reducedMotionValue, highContrast_text,
        highContrastValue;
    // The notifications switch; its image shows whether the player wants notifications.
    engine::Ref<engine::Button> notificationButton;
    std::string notificationIsOn = "icon_notifications_on", notificationIsOff = "icon_notifications_off";
    // The language buttons in the order of the supported languages; the chosen one is drawn
    // with `chosenLanguageSprite`, the others with `otherLanguageSprite`.
    std::vector<engine::Ref<engine::Image>> languageButtons;
    std::string chosenLanguageSprite = "button_primary", otherLanguageSprite = "button_secondary";


    void Start() override;
    void ShowPopup();
    void BackButtonPressed();
    void ExitButtonPressed();
    void SelectLanguagePressed(int index);
    void AddExtraMoney();
    // The notifications switch: turns the player record's isNotification over and saves it.
    void NotificationButtonPressed();
    // The next text size (100, 125, 150 %), reduced motion and high contrast on or off; kept in the
    // preferences at once.
    void TextSizePressed();
    void ReducedMotionPressed();
    void HighContrastPressed();
    // Writes the popup's captions in the current language.
    void FillTexts();

private:
    engine::Routine FillTextsOnceLoaded();
    void PlayClick();
    void ShowNotificationSprite();
    void MarkChosenLanguage();
    void ShowDisplayOptions();
};
