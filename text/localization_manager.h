// The localisation manager: the key/value database of the selected language, the lookup every
// screen text goes through, and the languages the game offers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "economy/string_lookup.h"
#include "platform/event.h"
#include "platform/singleton.h"
#include "text/json_serializer.h"

// Which language a database holds.
enum class SystemLanguage : std::int32_t { English, German, French, Spanish, Italian, Polish, Russian };

// The language's name in that language ("Deutsch", "Русский"), the caption of its button:
// a player who cannot read the current language still finds their own.
const char* NativeName(SystemLanguage language);

// One language on offer.
struct SupportedLanguage {
    SystemLanguage language = SystemLanguage::English;
    // The database's JSON file, relative to the content folder ("lang/en.json").
    std::filesystem::path jsonDatabase;
};

// The plural form a count takes in a language: "one" or "many" (English, German, French,
// Spanish, Italian); Polish and Russian also have "few" (2 to 4, but not 12 to 14).
const char* PluralForm(SystemLanguage language, long long count);

// The languages of the game, in the order of the options popup's buttons; the first is the
// default for a player who never chose one.
std::vector<SupportedLanguage> GameLanguages();

class LocalizationManager : public engine::SingleInstance<LocalizationManager>, public StringLookup {
public:
    // Set by the scene before the first load.
    std::vector<SupportedLanguage> supportedLanguages;
    // The pairs of the loaded language; empty until the first load.
    TextDatabase textDatabase;
    // Raised after every load, once the new texts can be looked up: rows and popups that
    // show texts connect to it (with a scoped connection, so that a row that goes stops
    // listening) and write their texts again.
    engine::Event OnLanguageChanged;

    // Registers the instance (a duplicate destroys its own object). The game's wiring makes
    // the instance the lookup of the economy's composed texts.
    void Awake() override;

    bool isLoaded() const { return isLoaded_; }

    // Loads the language that the settings record selects, replacing the whole database.
    void LoadDatabase();
    // Loads supportedLanguages[index]. An index outside the list loads language 0, with a
    // warning; a file that is missing or broken gives an empty database and a warning.
    void LoadLanguage(std::int32_t index);

    // The text of `key` in the loaded language. A missing key, or any lookup before the first
    // load, logs "key <key> not found" and gives empty text.
    // While the player points with a mouse, a key's "_click" variant wins where the database
    // has one ("Click to speed up!" for "Tap to speed up!").
    std::string StringForKey(const std::string& key) override;
    // A text with a count: the key's form for the count in the loaded language (key + "_one",
    // "_few" or "_many"), with "{0}" filled by the count.
    std::string CountText(const std::string& key, long long count);

private:
    void ReadLanguage(std::int32_t index);

    bool isLoaded_ = false;
    SystemLanguage loaded_ = SystemLanguage::English;
    engine::ScopedConnection pointerChange_;
};
