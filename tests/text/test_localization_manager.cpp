// The localisation manager: loading, switching, lookups, bad files, the single instance and
// the economy's descriptions through it.
#include "text/localization_manager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "economy/catalogue.h"
#include "persistence/settings_game.h"
#include "platform/culture.h"
#include "platform/harness.h"
#include "platform/object.h"
#include "platform/pointer_kind.h"
#include "tests/support/web_limits.h"

namespace {

// Gives each test a fresh harness and a manager that offers two small databases. SetUp loads
// neither of them, so a test chooses its language itself with LoadLanguage or LoadDatabase.
class LocalizationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = engine::Object::Create("Localization")->AddComponent<LocalizationManager>();
        // The position in this list is the number LoadLanguage takes: 0 is English, 1 German.
        // "OnlyHere" is missing from the second on purpose, so that a text left over from the
        // first would show.
        manager->supportedLanguages = {
            {SystemLanguage::English, WriteDatabase("one.json", R"({"items": [
                {"key": "Yes", "value": "Yes"}, {"key": "BAR_2", "value": "Jazz Club"},
                {"key": "OnlyHere", "value": "only in one"}]})")},
            {SystemLanguage::German, WriteDatabase("two.json", R"({"items": [
                {"key": "Yes", "value": "Ja"}, {"key": "BAR_2", "value": "Jazzclub"}]})")},
        };
        // As the game's wiring makes it the lookup of the economy's texts.
        StringLookup::Install(manager);
    }
    // GoogleTest calls this before it destroys the fixture's members, so the lookup is taken out
    // while the harness and the manager still exist.
    void TearDown() override { StringLookup::Uninstall(manager); }

    // A database file in the test's own directory; absolute, so the content folder is skipped.
    std::filesystem::path WriteDatabase(const std::string& name, const std::string& json) {
        const std::filesystem::path path = harness.dataDir() / name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is handed out.
        std::ofstream(path, std::ios::binary) << json;
        return path;
    }

    // As a member it is built before SetUp runs, which creates an object and writes files in its
    // data directory.
    engine::Harness harness;
    LocalizationManager* manager = nullptr;
};

// A lookup without a loaded language is an ordinary miss: it gives an empty text and a plain log
// line, not a crash or a warning.
TEST_F(LocalizationManagerTest, EveryLookupMissesBeforeTheFirstLoad) {
    EXPECT_FALSE(manager->isLoaded());
    EXPECT_EQ(manager->StringForKey("Yes"), "");
    EXPECT_TRUE(harness.log().Contains("key Yes not found", engine::LogLevel::Plain));
}

TEST_F(LocalizationManagerTest, LooksUpKeysExactlyAndLogsMisses) {
    manager->LoadLanguage(0);
    EXPECT_TRUE(manager->isLoaded());
    EXPECT_EQ(manager->StringForKey("BAR_2"), "Jazz Club");
    // Drops whatever the load logged, so the count of two below covers the two misses alone.
    harness.log().Clear();
    // Differs from the stored "BAR_2" only in case, which is enough to miss.
    EXPECT_EQ(manager->StringForKey("Bar_2"), "");
    EXPECT_EQ(manager->StringForKey("Missing"), "");
    ASSERT_EQ(harness.log().lines().size(), 2u);
    EXPECT_EQ(harness.log().lines()[0].text, "key Bar_2 not found");
    EXPECT_EQ(harness.log().lines()[1].text, "key Missing not found");
}

TEST_F(LocalizationManagerTest, SwitchingLanguageReplacesTheWholeDatabase) {
    manager->LoadLanguage(0);
    manager->LoadLanguage(1);
    EXPECT_EQ(manager->StringForKey("Yes"), "Ja");
    EXPECT_EQ(manager->StringForKey("OnlyHere"), "") << "nothing of the old language is kept";
    // The two are "Yes" and "BAR_2"; merging the databases instead of replacing would have left
    // three.
    EXPECT_EQ(manager->textDatabase.size(), 2u);
}

TEST_F(LocalizationManagerTest, LoadDatabaseLoadsTheLanguageOfTheSettings) {
    auto settings = std::make_unique<SettingsGame>();
    settings->localizedLanguage = 1;
    // Ownership moves to SettingsGame, so from here on the record is reached through instance()
    // and no longer through the local pointer.
    SettingsGame::SetInstance(std::move(settings));
    manager->LoadDatabase();
    EXPECT_EQ(manager->StringForKey("Yes"), "Ja");

    // A record that never had a language chosen (-1) gets the first one.
    SettingsGame::instance()->localizedLanguage = -1;
    manager->LoadDatabase();
    EXPECT_EQ(manager->StringForKey("Yes"), "Yes");
    // Takes the record away again, so that it does not outlive this test.
    SettingsGame::SetInstance(nullptr);
}

TEST_F(LocalizationManagerTest, IndexOutsideTheListLoadsLanguageZero) {
    // With two languages on offer, 2 is the first index past the end; -1 and 1000 lie further out
    // on either side.
    for (const std::int32_t index : {2, -1, 1000}) {
        // Cleared on each pass, or the warning for an earlier index would satisfy the check for a
        // later one.
        harness.log().Clear();
        manager->LoadLanguage(index);
        EXPECT_EQ(manager->StringForKey("Yes"), "Yes") << index;
        EXPECT_TRUE(harness.log().Contains("loading language 0", engine::LogLevel::Warning)) << index;
    }
}

TEST_F(LocalizationManagerTest, UnreadableOrBrokenFileGivesAnEmptyDatabase) {
    // A FIFO would block a plain open for ever; a number past a double's range made the JSON
    // library throw an error of a kind nobody caught.
    const std::filesystem::path fifo = harness.dataDir() / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path file;
        const char* logged;
    };
    // The whole list is built before the first pass, so the files exist by then. In the last case
    // 1e400 is beyond a double's largest value of about 1.8e308. Its second line begins with a
    // space, the number starts in column 7, and column 11 is its last digit, where the message
    // places the error.
    for (const Case& c : std::vector<Case>{
             {harness.dataDir() / "absent.json", "absent.json cannot be opened"},
             {fifo, "fifo.json is not a regular file"},
             {WriteDatabase("broken.json", R"({"items": )"), "broken.json: not valid JSON"},
             {WriteDatabase("huge.json", "{\"items\": [{\"key\": \"A\", \"value\": \"a\"}],\n \"x\": 1e400}"),
              "huge.json: not valid JSON at line 2, column 11: number overflow parsing '1e400'"},
         }) {
        if (c.file == fifo && !testing_limits::kHasFifos) continue;
        // Fills the database first, so that finding it empty afterwards shows the failed load
        // cleared it.
        manager->LoadLanguage(0);
        manager->supportedLanguages.push_back({SystemLanguage::French, c.file});
        harness.log().Clear();
        // The entry just appended follows the fixture's two, hence index 2; the pop_back below
        // keeps that true for the next case.
        manager->LoadLanguage(2);
        // isLoaded tells that a load has been carried out, not that it found any texts.
        EXPECT_TRUE(manager->isLoaded());
        EXPECT_TRUE(manager->textDatabase.empty()) << c.file;
        EXPECT_TRUE(harness.log().Contains(c.logged, engine::LogLevel::Warning)) << c.logged;
        manager->supportedLanguages.pop_back();
    }
}

// An empty list has no language 0 to fall back on. The load still counts as done, and lookups then
// miss as usual.
TEST_F(LocalizationManagerTest, NoLanguagesLoadsNothingWithAWarning) {
    manager->supportedLanguages.clear();
    manager->LoadDatabase();
    EXPECT_TRUE(manager->isLoaded());
    EXPECT_EQ(manager->StringForKey("Yes"), "");
    EXPECT_TRUE(harness.log().Contains("no languages", engine::LogLevel::Warning));
}

TEST_F(LocalizationManagerTest, ALaterDuplicateDestroysItselfAndTheFirstStaysTheInstance) {
    engine::Object* second = engine::Object::Create("Localization (2)");
    second->AddComponent<LocalizationManager>();
    EXPECT_EQ(LocalizationManager::instance, manager);
    // The duplicate is gone only after a step of the harness, so the instance is checked both
    // before and after it.
    harness.Step();
    EXPECT_EQ(harness.Find("Localization (2)"), nullptr);
    EXPECT_EQ(LocalizationManager::instance, manager) << "the duplicate's end leaves the first";
}

TEST_F(LocalizationManagerTest, ALoadTellsTheListenersOnceTheNewTextsCanBeRead) {
    std::vector<std::string> heard;
    // The listener looks a text up inside the callback, which shows that the new database is
    // already in place when the signal comes. The vector is declared before the connection and so
    // outlives it.
    engine::ScopedConnection connection =
        manager->OnLanguageChanged.Connect([&] { heard.push_back(manager->StringForKey("Yes")); });
    manager->LoadLanguage(1);
    manager->LoadLanguage(7);  // not on offer: language 0, still a change
    // Exactly two entries for two loads: one signal each, the fallback included.
    EXPECT_EQ(heard, (std::vector<std::string>{"Ja", "Yes"}));
}

TEST_F(LocalizationManagerTest, ManagerAndUpgradeDescriptionsUseTheLoadedLanguage) {
    // Fixes the number format, so the decimal comma expected in "1,5" does not depend on the
    // machine's own culture.
    engine::NumberCulture::SetOverride(engine::NumberCulture{".", ","});
    manager->supportedLanguages = {{SystemLanguage::English, WriteDatabase("descriptions.json", R"({"items": [
        {"key": "BAR", "value": "Bar"}, {"key": "ICECREAM", "value": "Ice Cream Parlour"},
        {"key": "ManagerData_Runs", "value": "Runs the"}, {"key": "ManagerData_Discount", "value": "level-up costs"},
        {"key": "UpgradePanel_Value", "value": "Profit:"},
        {"key": "UpgradePanel_UpgradeAll", "value": "Profit of all floors multiplied by"}]})")}};
    manager->LoadLanguage(0);

    ManagerData runs;
    runs.type = ManagerData::ManagerType::AutoSlot;
    // The database above has "ICECREAM" but no key with a number, so the description must look up
    // the kind of floor and not the single floor. Bar_3 and Bar_10 below both read "Bar" in the
    // same way.
    runs.slot = Slot::Type::Icecream_4;
    EXPECT_EQ(runs.description(), "Runs the Ice Cream Parlour");

    ManagerData discount;
    discount.type = ManagerData::ManagerType::ReduceCost;
    discount.slot = Slot::Type::Bar_3;
    // The reduction is a fraction and is shown as a percentage: 0.25 becomes "-25%". Here the
    // floor comes before the text, while the description above puts it last.
    discount.costReductionMultiplier = 0.25f;
    EXPECT_EQ(discount.description(), "Bar level-up costs -25%");

    UpgreadeData one;
    one.type = UpgreadeData::UpgreadeType::OnlyThisSlot;
    one.slot = Slot::Type::Bar_10;
    one.profitMultiplier = 3;
    EXPECT_EQ(one.description(), "Profit: Bar x3");

    // No slot is set, since this text names no floor.
    UpgreadeData all;
    all.type = UpgreadeData::UpgreadeType::ForAllSlots;
    all.profitMultiplier = 1.5f;
    EXPECT_EQ(all.description(), "Profit of all floors multiplied by 1,5");
    // Removes the override again. The checks above are EXPECTs, so a failing one does not skip
    // this line.
    engine::NumberCulture::SetOverride(std::nullopt);
}

}  // namespace

namespace {

// Polish and Russian have three forms of a count; the others two.
TEST(PluralForm, EachLanguagePicksTheFormItsGrammarWants) {
    struct Case {
        SystemLanguage language;
        long long count;
        const char* form;
    };
    using L = SystemLanguage;
    // The Slavic entries probe the last digits. 22 is "few" in Polish, but 12 and 112 are "many",
    // because endings 12 to 14 are exceptions. 21 is "one" in Russian and "many" in Polish, and
    // 111 is "many" in Russian despite its final 1. The first entry names its type so that the
    // compiler can deduce the list's element type; the others can then be bare braces.
    for (const Case& c : {Case{L::English, 1, "one"}, {L::English, 0, "many"}, {L::English, 3, "many"},
                          {L::German, 7, "many"}, {L::French, 0, "one"}, {L::French, 2, "many"},
                          {L::Polish, 1, "one"}, {L::Polish, 3, "few"}, {L::Polish, 7, "many"}, {L::Polish, 12, "many"},
                          {L::Polish, 15, "many"}, {L::Polish, 21, "many"}, {L::Polish, 22, "few"}, {L::Polish, 112, "many"},
                          {L::Russian, 1, "one"}, {L::Russian, 3, "few"}, {L::Russian, 7, "many"}, {L::Russian, 11, "many"},
                          {L::Russian, 14, "many"}, {L::Russian, 15, "many"}, {L::Russian, 21, "one"}, {L::Russian, 24, "few"},
                          {L::Russian, 111, "many"}, {L::Russian, 0, "many"}}) {
        // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(PluralForm(c.language, c.count), c.form) << static_cast<int>(c.language) << " " << c.count;
    }
}

}  // namespace

TEST_F(LocalizationManagerTest, AMouseReadsTheClickVariantOfATextAndASwitchRefreshesTheTexts) {
    // Swaps the file behind language 0, which has no effect until the load below.
    manager->supportedLanguages[0].jsonDatabase = WriteDatabase("click.json", R"({"items": [
        {"key": "Hint", "value": "Tap to speed up!"}, {"key": "Hint_click", "value": "Click to speed up!"},
        {"key": "Plain", "value": "Shop"}, {"key": "Days_one", "value": "{0} day"}, {"key": "Days_many", "value": "{0} days"}]})");
    manager->LoadLanguage(0);
    int refreshes = 0;
    // Connected after the load, so the counter sees only what the pointer changes cause.
    engine::ScopedConnection watch = manager->OnLanguageChanged.Connect([&] { ++refreshes; });
    EXPECT_EQ(manager->StringForKey("Hint"), "Tap to speed up!");
    // No language is loaded here: the change of pointer alone raises OnLanguageChanged, and the
    // same key then finds its "_click" text.
    engine::SetPointerKind(engine::PointerKind::Mouse);
    EXPECT_EQ(refreshes, 1) << "the texts on screen are written again";
    EXPECT_EQ(manager->StringForKey("Hint"), "Click to speed up!");
    EXPECT_EQ(manager->StringForKey("Plain"), "Shop") << "a text without a variant stays";
    // A key that already names the variant still finds its own text under a mouse, although there
    // is no "Hint_click_click".
    EXPECT_EQ(manager->StringForKey("Hint_click"), "Click to speed up!");
    engine::SetPointerKind(engine::PointerKind::Mouse);
    EXPECT_EQ(refreshes, 1) << "no change, no refresh";
    engine::SetPointerKind(engine::PointerKind::Touch);
    EXPECT_EQ(manager->StringForKey("Hint"), "Tap to speed up!");
    // The count picks the suffix and also fills {0}: in English 1 leads to "Days_one" and so "1
    // day", 15 to "Days_many" and so "15 days".
    EXPECT_EQ(manager->CountText("Days", 1), "1 day");
    EXPECT_EQ(manager->CountText("Days", 15), "15 days");
}
