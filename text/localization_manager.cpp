// Loading language databases and looking keys up.
#include "text/localization_manager.h"

#include <optional>
#include <string>

#include "persistence/settings_game.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/pointer_kind.h"
#include "platform/strings.h"

namespace {

// The language index the player chose, as the settings record keeps it; the first language
// while no record can be had.
std::int32_t SelectedLanguageIndex() {
    const SettingsGame* settings = SettingsGame::instance();
    // The settings record is asked again on each call, so a load uses the choice it holds at that
    // moment.
    return settings ? settings->localizedLanguage : 0;
}

}  // namespace

// Where this list serves as supportedLanguages, a saved language index is a position in it.
// Reordering the entries would make a saved 2 load something other than French.
std::vector<SupportedLanguage> GameLanguages() {
    return {
        {SystemLanguage::English, "lang/en.json"},
        {SystemLanguage::German, "lang/de.json"},
        {SystemLanguage::French, "lang/fr.json"},
        {SystemLanguage::Spanish, "lang/es.json"},
        {SystemLanguage::Italian, "lang/it.json"},
        {SystemLanguage::Polish, "lang/pl.json"},
        {SystemLanguage::Russian, "lang/ru.json"},
    };
}

const char* NativeName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::English: return "English";
        case SystemLanguage::German: return "Deutsch";
        case SystemLanguage::French: return "Français";
        case SystemLanguage::Spanish: return "Español";
        case SystemLanguage::Italian: return "Italiano";
        case SystemLanguage::Polish: return "Polski";
        case SystemLanguage::Russian: return "Русский";
    }
    // Reached only by a value outside the enum. With no default case above, a compiler that checks
    // enum switches can point out a language that has no name yet.
    return "?";
}

void LocalizationManager::Awake() {
    ClaimInstance();
    // "Tap" becomes "Click" (and back) in every text that is shown again.
    pointerChange_ = engine::PointerKindChanged().Connect([this] {
        // The database is not read again: listeners repeat their lookups and StringForKey picks
        // the variant for the new pointer. Before the first load there are no texts to refresh.
        if (isLoaded_) OnLanguageChanged.Invoke();
    });
}

const char* PluralForm(SystemLanguage language, long long count) {
    // The sign is dropped because % keeps it in C++: -3 % 10 is -3 and would miss the 2 to 4
    // range.
    const long long n = count < 0 ? -count : count;
    switch (language) {
        case SystemLanguage::Polish:
            if (n == 1) return "one";
            // Only 1 itself is "one" in Polish: 22 gives "few", while 12, 21 and 25 give "many".
            return n % 10 >= 2 && n % 10 <= 4 && !(n % 100 >= 12 && n % 100 <= 14) ? "few" : "many";
        case SystemLanguage::Russian:
            // The last digit decides, except in the teens: 1, 21 and 101 give "one", 11 and 111
            // give "many".
            if (n % 10 == 1 && n % 100 != 11) return "one";
            return n % 10 >= 2 && n % 10 <= 4 && !(n % 100 >= 12 && n % 100 <= 14) ? "few" : "many";
        case SystemLanguage::French:
            // Zero shares the singular form in French.
            return n <= 1 ? "one" : "many";
        default:
            return n == 1 ? "one" : "many";
    }
}

std::string LocalizationManager::CountText(const std::string& key, long long count) {
    // The form is joined on before the lookup, so with a mouse "key_few_click" is tried ahead of
    // "key_few".
    return engine::Filled(StringForKey(key + "_" + PluralForm(loaded_, count)), {std::to_string(count)});
}

void LocalizationManager::LoadDatabase() { LoadLanguage(SelectedLanguageIndex()); }

void LocalizationManager::LoadLanguage(std::int32_t index) {
    ReadLanguage(index);
    // Raised even when the read failed, so that listeners drop the previous language's texts.
    OnLanguageChanged.Invoke();
}

void LocalizationManager::ReadLanguage(std::int32_t index) {
    // Cleared first, so each early return below leaves an empty database instead of the former
    // language's pairs.
    textDatabase.clear();
    // Set before anything can fail: a failed load still counts as loaded, and pointer changes
    // still notify listeners.
    isLoaded_ = true;
    if (supportedLanguages.empty()) {
        engine::Log::Warning("no languages are set up; every text is empty");
        return;
    }
    const auto count = static_cast<std::int32_t>(supportedLanguages.size());
    // With seven languages, 0 to 6 pass and 7 falls back to 0. The negative test must come before
    // the casts to size_t below.
    if (index < 0 || index >= count) {
        engine::Log::Warning("language " + std::to_string(index) + " is not one of the " + std::to_string(count) +
                             " languages on offer; loading language 0");
        index = 0;
    }
    // Set before the file is read, so CountText picks plural forms for this language even if its
    // file fails to load.
    loaded_ = supportedLanguages[static_cast<std::size_t>(index)].language;
    const std::filesystem::path path =
        engine::Paths::ContentDirectory() / supportedLanguages[static_cast<std::size_t>(index)].jsonDatabase;
    std::string problem;
    const std::optional<std::string> json = engine::ReadWholeFile(path, &problem);
    if (!json) {
        engine::Log::Warning(problem + "; every text is empty");
        return;
    }
    textDatabase = JSONSerializer::FromJson<TextDatabase>(*json, path.string());
}

std::string LocalizationManager::StringForKey(const std::string& key) {
    if (isLoaded_) {
        if (engine::CurrentPointerKind() == engine::PointerKind::Mouse) {
            // A missing variant is not logged; the lookup falls through to the plain key.
            if (const auto it = textDatabase.find(key + "_click"); it != textDatabase.end()) return it->second;
        }
        if (const auto it = textDatabase.find(key); it != textDatabase.end()) return it->second;
    }
    engine::Log::Info("key " + key + " not found");
    return {};
}
