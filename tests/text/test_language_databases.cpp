// The shipped language databases: each reads cleanly, all hold the same keys, and English
// holds every key that the code, the catalogue and the scenes look up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "economy/catalogue.h"
#include "economy/game_data.h"
#include "economy/slot.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "text/json_serializer.h"
#include "text/localization_manager.h"

namespace {

// Keys the screens pass by name.
const char* const kScreenKeys[] = {
    "ManagerData_Discount", "ManagerData_Runs", "UpgradePanel_UpgradeAll", "UpgradePanel_Value",
    "TasksPopup_Title", "TasksPopup_buildButtonText",
    "Task_entityText", "Task_levelText", "SlotPanel_counterText", "Level_short", "Booster_x2Text",
    "OfflineEarning_title", "OfflineEarning_youEarn", "OfflineEarning_away", "OfflineEarning_collect",
    "OfflineEarning_doubleUp", "BuySlotPanel_tasksDone", "Goal_cash", "Goal_units", "Goal_level",
    "TaskSentence_cash", "TaskSentence_units", "TaskSentence_level", "Milestone_reached", "Renovation_readyNotice",
    "BlockyPanelText", "MapPopup_Enter", "MapPopup_YouAreHere", "MapPopup_Buy",
    "ConfirmationPanel_RandomBonus", "NoButtonText", "YesButtonText",
    "Slot_TapToSpeedUp",
    "Renovation_pressToSpeedUp", "Renovation_floorRenovation", "BuySlotPanel_unlockButtonText", "FinishRepair_title", "FinishRepair_goldCoinsText",
    "FinishRepair_backButtonText", "FinishRepair_finishButtonText",
    "UpgradeEachFloor_Title", "UpgradeEachFloor_DownPanelTitle", "UpgradeEachFloor_UpgradeButtonText",
    "UpgradeEachFloor_Level", "UpgradeEachFloor_Money", "UpgradeEachFloor_Profit", "UpgradeEachFloor_Cost",
    "UpgradeEachFloor_Speed",
    "to_unlock_text", "to_buy_text",
    "ManagersPanel_Title", "ManagersPanel_TitleDesc", "ManagersPanel_HireButtonText",
    "UpgradePanel_title", "UpgradePanel_titleDesc", "UpgradesPanel_BuyButtonText",
    "ManagersPanel_EmptyList", "UpgradePanel_EmptyList",
    "OfficePanel_Title", "OfficePanel_Heading", "OfficePanel_ContractNumbers", "OfficePanel_YouKeep",
    "OfficePanel_OtherBuildings", "OfficePanel_GoldCoins", "OfficePanel_ValueText", "blockyButtonText",
    "ConfirmationPanel_ContractText", "AfterContract_Title", "button1text", "button2text", "button3text_1", "button3text_2",
    "MapPopup_Title", "NumberOfFloorsText", "ConfirmationPanel_BuyNewBuilding", "ConfirmationPanel_ChangeBuilding",
    "ConfirmationPanel_Title",
    "OptionsPanel_title", "OptionsPanel_backButtonText", "OptionsPanel_exitButtonText",
    "OptionsPanel_selectLanguageText", "OptionsPanel_soundsText", "OptionsPanel_notificationText",
    "OptionsPanel_homePageText", "OptionsPanel_privacyText", "OptionsPanel_rankingNameText",
    "Leaderboard_Title", "Leaderboard_CurrentRun", "Leaderboard_Contract", "Leaderboard_NotSignedIn", "Leaderboard_Close",
    "Leaderboard_NoAddress", "Leaderboard_Asking", "Leaderboard_YourRank", "Leaderboard_NotRanked",
    "FirstTime_Title", "FirstTime_Text", "Tutorial_TapToContinue",
    "DailyRewardPopup_Title", "DailyRewardPopup_ClaimButtonText", "DailyRewardPopup_Day",
    "SponsoredBreak_Title", "SponsoredBreak_Skip", "SponsoredBreak_Collect", "SponsoredBreak_NotAvailable",
    "SponsoredBreak_Tip0", "SponsoredBreak_Tip1", "SponsoredBreak_Tip2", "SponsoredBreak_Tip3",
    "SponsoredBreak_Tip4", "SponsoredBreak_Tip5",
    "MainScreen_CannotSave",
};

// The seven panels of the introduction and the guided steps share Tutorial_0 to Tutorial_6.
constexpr int kTutorialTexts = 7;
// The map's buildings carry the name keys BuildingName_1 to BuildingName_10.
constexpr int kBuildings = 10;

// Changes one byte at a time and leaves digits and underscores as they are, so "Bar_2" becomes
// "BAR_2".
std::string UpperCase(std::string text) {
    // The lambda takes an unsigned char because std::toupper is undefined for a negative char,
    // which a byte above 127 can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Keeps the keys and drops the texts, so the comparisons below say nothing about an empty or
// untranslated text. The set is sorted, which gives failure messages a stable order.
std::set<std::string> KeysOf(const TextDatabase& db) {
    std::set<std::string> keys;
    for (const auto& [key, value] : db) keys.insert(key);
    return keys;
}

// Works one way only: it lists what a has and b lacks, with a space before each key. {"A", "B",
// "C"} against {"B"} gives " A C". An empty result means that b holds all of a, not that the two
// are equal, so a test for equality has to call it both ways round.
std::string Difference(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::string out;
    for (const auto& key : a) {
        if (!b.contains(key)) out += " " + key;
    }
    return out;
}

// Uses EXPECT and not ASSERT, because GoogleTest's fatal checks can only stand in a function that
// returns void. A file that cannot be read is therefore recorded as a failure and parsed as empty
// text, and the caller goes on with whatever database comes of that.
TextDatabase ReadShipped(const SupportedLanguage& language) {
    const auto path = engine::Paths::ContentDirectory() / language.jsonDatabase;
    const auto json = engine::ReadWholeFile(path);
    EXPECT_TRUE(json.has_value()) << path;
    // Begins after the file has been read, so that the lines it holds come from the parse.
    engine::LogCapture log;
    TextDatabase db = JSONSerializer::FromJson<TextDatabase>(json.value_or(""), path.string());
    // One logged line is enough to fail, whatever its level, and the first is quoted in the
    // message.
    EXPECT_TRUE(log.lines().empty()) << path << ": " << (log.lines().empty() ? "" : log.lines()[0].text);
    return db;
}

TEST(LanguageDatabases, EveryLanguageHasExactlyTheKeysOfEnglish) {
    const std::vector<SupportedLanguage> languages = GameLanguages();
    // Has to be fatal, as languages[0] is read next.
    ASSERT_GE(languages.size(), 3u);
    ASSERT_EQ(languages[0].language, SystemLanguage::English) << "English is the default";
    const std::set<std::string> english = KeysOf(ReadShipped(languages[0]));
    // Two empty sets would compare as equal, so an empty reference must end the test here.
    ASSERT_FALSE(english.empty());
    for (std::size_t i = 1; i < languages.size(); ++i) {
        const std::set<std::string> keys = KeysOf(ReadShipped(languages[i]));
        // Both directions are needed: a key misspelt in a translation appears here under its right
        // name and in the next check under the wrong one.
        EXPECT_EQ(Difference(english, keys), "") << languages[i].jsonDatabase << " lacks these keys";
        EXPECT_EQ(Difference(keys, english), "") << languages[i].jsonDatabase << " has keys English lacks";
    }
}

// The language buttons are captioned with these: each its own, so none can be mistaken.
TEST(LanguageDatabases, EveryLanguageHasADistinctNameOfItsOwn) {
    std::set<std::string> names;
    for (const SupportedLanguage& language : GameLanguages()) {
        const std::string name = NativeName(language.language);
        EXPECT_NE(name, "?") << language.jsonDatabase;
        // insert gives false in .second when the name is already in the set, so the second of two
        // languages with one caption fails.
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
    }
}

// Gathers the wanted keys from a fixed list, the slot types, two numbered series and the
// catalogue, then compares them with English alone. The other languages are covered through the
// test above that holds them to English's keys.
TEST(LanguageDatabases, EnglishHoldsEveryKeyTheGameLooksUp) {
    // This part comes from the list written out above, so a new key that a screen passes by name
    // must be added there by hand to be checked.
    std::set<std::string> wanted(std::begin(kScreenKeys), std::end(kScreenKeys));
    // The cast relies on the types being numbered from 0 without gaps up to kNumberOfTypes.
    for (int type = 0; type < Slot::kNumberOfTypes; ++type) {
        wanted.insert(UpperCase(Slot::TypeName(static_cast<Slot::Type>(type))));  // floor names
        wanted.insert(Slot::KindKey(static_cast<Slot::Type>(type)));              // kind texts
    }
    // The tutorial keys count from 0 and the building keys from 1, hence the different bounds of
    // the two loops.
    for (int i = 0; i < kTutorialTexts; ++i) wanted.insert("Tutorial_" + std::to_string(i));
    for (int b = 1; b <= kBuildings; ++b) wanted.insert("BuildingName_" + std::to_string(b));

    const CatalogueLoad catalogue = LoadCatalogueFile(GameData::CataloguePath());
    // Fatal, because the loop below dereferences the loaded catalogue.
    ASSERT_TRUE(catalogue.ok()) << catalogue.error;
    for (const auto& interior : catalogue.catalogue->interiors) {
        // The name is taken as it stands, with no change of case, so it must match its key letter
        // for letter.
        for (const auto& element : interior->interiorObjects) wanted.insert(element.name);  // interior names
    }

    const std::set<std::string> english = KeysOf(ReadShipped(GameLanguages()[0]));
    // Checked one way only: English may hold further keys that nothing here asks for.
    EXPECT_EQ(Difference(wanted, english), "") << "English lacks these keys";
}

}  // namespace
