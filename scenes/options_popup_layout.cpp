// The options popup's layout: the language buttons, the sound and notifications switches,
// the text size, reduced motion and high contrast, the link buttons, quit and, only with --developer, the developer's cash button.
#include <string>
#include <vector>

#include "platform/animator.h"
#include "popups/options_popup.h"
#include "popups/sound.h"
#include "popups/url.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"
#include "text/localization_manager.h"

namespace scenes {

using namespace engine;

namespace {
// The game's home page and its privacy notice.
constexpr const char* kHomePageAddress = "https://storeys.example/";
constexpr const char* kPrivacyNoticeAddress = "https://storeys.example/privacy";

// A link button: a Url component on a button that opens its address; returns the caption.
Label* MakeLinkButton(Object* panel, const char* name, const char* address, float x, float y) {
    Button* button = MakeButton(panel, name, "button_secondary", x, y, 350, 110);
    auto* url = button->object().AddComponent<Url>();
    url->urlAddress = address;
    button->onClick += [url] { url->OpenUrl(); };
    return MakeCaption(button, 38);
}
}  // namespace

OptionsPopup* BuildOptionsPopup(Object* parent) {
    // The developer's cash button takes a band of its own; without it the popup closes up.
    const bool developer = DeveloperAids();
    constexpr float kDeveloperBand = 150;
    // The text size, reduced motion and high contrast rows take three more bands.
    constexpr float kDisplayBands = 450;
    const float bottomY = (developer ? 1130 : 1130 - kDeveloperBand) + kDisplayBands;
    Object* panel =
        MakePopupFrame(parent, "OptionsPopup", 860, (developer ? 1300 : 1300 - kDeveloperBand) + kDisplayBands);
    Object* popup = panel->parent();
    auto* options = popup->AddComponent<OptionsPopup>();
    options->animator = popup->GetComponent<Animator>();
    options->_options_title =
        MakeLabel(panel, "Title", "", 40, 20, 780, 110, 56, palette::kWhite, TextAlign::Center, true);
    options->selectLanguage_text = MakeLabel(panel, "LanguageCaption", "", 60, 170, 740, 70, 40, palette::kMuted);
    // One button per language of the databases, in their order, four to a row, each
    // captioned in its own language.
    const std::vector<SupportedLanguage> languages = GameLanguages();
    constexpr int kPerRow = 4;
    constexpr float kWidth = 740.0f / kPerRow;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const float x = 60 + kWidth * static_cast<float>(i % kPerRow) + 6;
        const float y = 250 + 100 * static_cast<float>(i / kPerRow);
        Button* b = MakeButton(panel, "Language" + std::to_string(i), "button_secondary", x, y, kWidth - 12, 90,
                               NativeName(languages[i].language), 30);
        const int index = static_cast<int>(i);
        b->onClick += [options, index] { options->SelectLanguagePressed(index); };
        options->languageButtons.push_back(b->object().GetComponent<Image>());
    }
    options->sounds_text = MakeLabel(panel, "SoundCaption", "", 60, 470, 500, 110, 40, palette::kInk, TextAlign::Left);
    Button* sound = MakeButton(panel, "Sound", "button_round", 640, 460, 130, 130);
    sound->onClick += [] {
        if (BackgroundMusic::instance) BackgroundMusic::instance->OnChangeSoundButtonPressed();
    };
    if (BackgroundMusic::instance) BackgroundMusic::instance->soundButton = sound;
    options->notification_text =
        MakeLabel(panel, "NotificationCaption", "", 60, 620, 500, 110, 40, palette::kInk, TextAlign::Left);
    Button* notifications = MakeButton(panel, "Notifications", "icon_notifications_on", 640, 610, 130, 130);
    notifications->onClick += [options] { options->NotificationButtonPressed(); };
    options->notificationButton = notifications;
    options->textSize_text =
        MakeLabel(panel, "TextSizeCaption", "", 60, 770, 500, 110, 40, palette::kInk, TextAlign::Left);
    Button* textSize = MakeButton(panel, "TextSize", "button_secondary", 580, 770, 250, 110);
    options->textSizeValue = MakeCaption(textSize, 38);
    textSize->onClick += [options] { options->TextSizePressed(); };
    options->reducedMotion_text =
        MakeLabel(panel, "ReducedMotionCaption", "", 60, 920, 500, 110, 40, palette::kInk, TextAlign::Left);
    Button* motion = MakeButton(panel, "ReducedMotion", "button_secondary", 580, 920, 250, 110);
    options->reducedMotionValue = MakeCaption(motion, 38);
    motion->onClick += [options] { options->ReducedMotionPressed(); };
    options->highContrast_text =
        MakeLabel(panel, "HighContrastCaption", "", 60, 1070, 500, 110, 40, palette::kInk, TextAlign::Left);
    Button* contrast = MakeButton(panel, "HighContrast", "button_secondary", 580, 1070, 250, 110);
    options->highContrastValue = MakeCaption(contrast, 38);
    contrast->onClick += [options] { options->HighContrastPressed(); };
    options->homePage_text = MakeLinkButton(panel, "HomePage", kHomePageAddress, 60, 780 + kDisplayBands);
    options->privacy_text = MakeLinkButton(panel, "Privacy", kPrivacyNoticeAddress, 450, 780 + kDisplayBands);
    if (developer) {
        Button* cash = MakeButton(panel, "AddCash", "button_gold", 230, 940 + kDisplayBands, 400, 110, "+$1.00Bi", 40,
                                  palette::kInk);
        cash->onClick += [options] { options->AddExtraMoney(); };
    }
    Button* back = MakeButton(panel, "Back", "button_primary", 60, bottomY, 350, 130);
    options->backButton_text = MakeCaption(back, 44);
    back->onClick += [options] { options->BackButtonPressed(); };
    Button* quit = MakeButton(panel, "Quit", "button_secondary", 450, bottomY, 350, 130);
    options->_exitButton_text = MakeCaption(quit, 44);
    quit->onClick += [options] { options->ExitButtonPressed(); };
    return options;
}

}  // namespace scenes
