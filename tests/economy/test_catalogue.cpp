// The catalogue: the shipped content, the refusal of broken catalogues, names and the two
// composed descriptions.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include "economy/catalogue.h"
#include "economy/game_data.h"
#include "economy/string_lookup.h"
#include "platform/culture.h"
#include "platform/harness.h"
#include "platform/paths.h"
#include "tests/economy/economy_fixture.h"
#include "tests/support/web_limits.h"

namespace {

using nlohmann::json;

// Reads and parses the shipped catalogue anew on every call, so a test can break its own copy
// without touching another's. If the file can't be opened, the parse throws and the calling test
// fails.
json ShippedJson() {
    std::ifstream in(GameData::CataloguePath());
    return json::parse(in);
}

TEST(Catalogue, ShippedCatalogueHoldsTheWholeGame) {
    const Catalogue& c = ShippedCatalogue();
    // Sizes are asserted rather than expected because the loops below index 100 floors and 10
    // buildings unchecked, and would read past the end if the test went on with a shorter list.
    ASSERT_EQ(c.slots.size(), 100u);
    ASSERT_GE(c.managers.size(), 100u);
    ASSERT_EQ(c.upgreades.size(), 100u);
    ASSERT_EQ(c.buildingMapData.size(), 10u);
    EXPECT_TRUE(c.slots[0].isUnlocked);
    EXPECT_TRUE(c.buildingMapData[0].isActive);
    for (std::size_t b = 1; b < 10; ++b) EXPECT_FALSE(c.buildingMapData[b].isActive) << b;

    // Managers 0 to 99 are the floors' own, so the extras start at index 100. Starting from the
    // size check makes the result false when there are no extras; the loop alone would pass
    // without having looked at anything.
    bool reduceCostAfterTheFloorsOwn = c.managers.size() > 100;
    for (std::size_t i = 100; i < c.managers.size(); ++i)
        reduceCostAfterTheFloorsOwn &= c.managers[i].type == ManagerData::ManagerType::ReduceCost;
    EXPECT_TRUE(reduceCostAfterTheFloorsOwn);

    int forAll = 0;
    for (const auto& u : c.upgreades) forAll += u.type == UpgreadeData::UpgreadeType::ForAllSlots;
    EXPECT_EQ(forAll, 0) << "every shipped upgrade acts on its own floor and says so";

    // Prices rise along the global floor order, every floor's picture is in the content
    // folder, and no price a floor can show overflows single precision: all its levels
    // bought at once, or its last interior piece (priced at twice the milestone's level
    // with every milestone, a x3 upgrade and the x2 booster).
    const auto art = engine::Paths::ContentDirectory() / "art";
    // Slightly below the largest float, and held as a double so that the products below can go
    // past it and still be compared as finite numbers.
    constexpr double kFloatMax = 3.4028234e38;
    for (std::size_t i = 0; i < 100; ++i) {
        const SlotData& s = c.slots[i];
        if (i > 0) {
            // The rise must be strict: two neighbouring floors at the same price fail too.
            EXPECT_GT(s.initialCost, c.slots[i - 1].initialCost) << i;
        }
        EXPECT_TRUE(std::filesystem::exists(art / (s.icon + ".svg"))) << s.icon;
        // Widened to double so that the power below is worked out in double precision and a huge
        // price does not turn into infinity on the way.
        const double m = s.costMultiplier;
        // Upper bound for the sum of a geometric series, with the "- 1" after the power left out.
        // With a cost of 10, a multiplier of 2 and 3 levels, the real sum is 10 + 20 + 40 = 70 and
        // the bound gives 80. It only holds for a multiplier above 1.
        EXPECT_LT(s.initialCost * std::pow(m, s.maxLevel) / (m - 1), kFloatMax) << i;
        double milestones = 1;
        for (const auto& milestone : s.milestoneMultipliers) milestones *= milestone.multiplier;
        // The 2.0 comes early so that the whole product is in double. For a profit of 5, a last
        // milestone at level 100 and milestones that multiply to 8, the piece costs 5 * 2 * 100 *
        // 8 * 3 * 2 = 48000. The list of milestones must not be empty, or back() is undefined.
        const double lastPiece = s.initialProfit * 2.0 * s.milestoneMultipliers.back().level * milestones * 3 * 2;
        EXPECT_LT(lastPiece, kFloatMax) << i;
    }
}

TEST(Catalogue, RecordWithoutTimeMultiplierGetsTheDefault) {
    json j = ShippedJson();
    j["slots"][3].erase("timeMultiplier");
    const CatalogueLoad load = ParseCatalogue(j.dump(), "catalogue.json");
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_EQ(load.catalogue->slots[3].timeMultiplier, 0.97264f);
}

// Each broken catalogue is refused with a message that names the file, the record and the
// field.
TEST(Catalogue, BrokenCataloguesAreRefusedNamingRecordAndField) {
    struct Case {
        const char* what;
        std::function<void(json&)> breakIt;
        // Text that must occur somewhere in the error. An entry may stop after the field's name or
        // go on into the reason, which ties the test to that wording as well.
        const char* named;
    };
    const std::vector<Case> cases = {
        {"type differs from index", [](json& j) { j["slots"][3]["type"] = "Bar"; }, "slots[3], field 'type'"},
        {"unknown floor name", [](json& j) { j["slots"][9]["type"] = "Lab_11"; }, "slots[9], field 'type': unknown name"},
        {"wrong building", [](json& j) { j["slots"][12]["numberOfBuilding"] = 1; }, "slots[12], field 'numberOfBuilding'"},
        {"first floor locked", [](json& j) { j["slots"][0]["isUnlocked"] = false; }, "slots[0], field 'isUnlocked'"},
        {"flat cost growth", [](json& j) { j["slots"][5]["costMultiplier"] = 1.0; }, "slots[5], field 'costMultiplier'"},
        {"no cycle length", [](json& j) { j["slots"][7]["initialTime"] = 0; }, "slots[7], field 'initialTime'"},
        {"no renovation time", [](json& j) { j["slots"][8]["timerToUnlock"] = -5; }, "slots[8], field 'timerToUnlock'"},
        {"missing field", [](json& j) { j["slots"][4].erase("initialProfit"); }, "slots[4], field 'initialProfit': missing"},
        {"text for a number", [](json& j) { j["slots"][4]["maxLevel"] = "400"; }, "slots[4], field 'maxLevel'"},
        {"milestones out of order",
         [](json& j) { j["slots"][2]["milestoneMultipliers"][1]["level"] = 5; },
         "slots[2], field 'milestoneMultipliers[1]'"},
        {"unknown interior", [](json& j) { j["slots"][6]["interior"] = "attic"; }, "slots[6], field 'interior'"},
        {"more pieces than milestones",
         [](json& j) {
             // Has to be a reference: erasing from a copy would leave the document whole and the
             // catalogue would be accepted.
             auto& m = j["slots"][1]["milestoneMultipliers"];
             m.erase(m.size() - 1);
         },
         "slots[1], field 'interior'"},
        {"floor's own manager is a cost cutter", [](json& j) { j["managers"][3]["type"] = "ReduceCost"; },
         "managers[3], field 'type'"},
        {"floor's own manager on another floor", [](json& j) { j["managers"][7]["slot"] = "Bar"; },
         "managers[7], field 'slot'"},
        {"discount above 100 %", [](json& j) { j["managers"][150]["costReductionMultiplier"] = 1.5; },
         "managers[150], field 'costReductionMultiplier'"},
        {"too few managers", [](json& j) { j["managers"].erase(j["managers"].begin() + 99, j["managers"].end()); },
         "list 'managers'"},
        {"upgrade of another building", [](json& j) { j["upgreades"][15]["numberOfBuilding"] = 1; },
         "upgreades[15], field 'numberOfBuilding'"},
        {"upgrade promising all floors", [](json& j) { j["upgreades"][4]["type"] = "ForAllSlots"; },
         "upgreades[4], field 'type': ForAllSlots"},
        {"nine buildings", [](json& j) { j["buildingMapData"].erase(9); }, "list 'buildingMapData'"},
        {"no slots list", [](json& j) { j.erase("slots"); }, "list 'slots'"},
        {"profit beyond a float in play", [](json& j) { j["slots"][0]["initialProfit"] = 3.4e38; },
         "slots[0], field 'initialProfit': the profit at maxLevel"},
        {"prices beyond a float", [](json& j) { j["slots"][2]["costMultiplier"] = 2.0; },
         "slots[2], field 'initialCost'"},
        {"icon outside the content", [](json& j) { j["slots"][2]["icon"] = "../../../../etc/passwd"; },
         "slots[2], field 'icon': must be a plain file name"},
        {"absolute icon", [](json& j) { j["slots"][0]["icon"] = "/etc/passwd"; }, "slots[0], field 'icon'"},
        {"icon up a level", [](json& j) { j["slots"][1]["icon"] = ".."; }, "slots[1], field 'icon'"},
        {"empty icon", [](json& j) { j["slots"][1]["icon"] = ""; }, "slots[1], field 'icon'"},
        {"manager picture in a folder", [](json& j) { j["managers"][5]["image"] = "art\\manager_bar"; },
         "managers[5], field 'image'"},
        {"manager badge outside", [](json& j) { j["managers"][6]["imageForSlot"] = "../x"; },
         "managers[6], field 'imageForSlot'"},
        {"interior piece outside", [](json& j) { j["interiors"][0]["interiorObjects"][1]["sprite"] = "../../x"; },
         "interiorObjects[1].sprite"},
        {"nested beyond any catalogue", [](json& j) { j["deep"] = json::parse(std::string(70, '[') + std::string(70, ']')); },
         "nested more than 64 levels deep"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one case's damage can't cause the refusal expected
        // of the next.
        json j = ShippedJson();
        c.breakIt(j);
        const CatalogueLoad load = ParseCatalogue(j.dump(), "content/catalogue.json");
        EXPECT_FALSE(load.ok()) << c.what;
        // Searching backwards from position 0 can only match at the very start, so the result is 0
        // exactly when the error begins with the file's name.
        EXPECT_EQ(load.error.rfind("content/catalogue.json: ", 0), 0u) << c.what << ": " << load.error;
        EXPECT_NE(load.error.find(c.named), std::string::npos) << c.what << ": " << load.error;
    }
    EXPECT_NE(ParseCatalogue("{\"slots\": [", "x.json").error.find("x.json: not valid JSON"), std::string::npos);
    // A number past a double's range is an error of its own kind in the JSON library.
    EXPECT_NE(ParseCatalogue("{\"slots\": [1e400]}", "x.json").error.find("x.json: not valid JSON at line 1, column 16: "
                                                                          "number overflow parsing '1e400'"),
              std::string::npos);
    EXPECT_NE(LoadCatalogueFile("/no/such/catalogue.json").error.find("/no/such/catalogue.json"), std::string::npos);
    // A FIFO in the catalogue's place is refused at once, not waited on.
    if (!testing_limits::kHasFifos) GTEST_SKIP() << testing_limits::kNoFifos;
    // GTEST_SKIP returns from the test, so checks that should run on every platform have to stay
    // above it.
    engine::Harness harness;
    const auto fifo = harness.dataDir() / "catalogue.json";
    // Asserted because without the FIFO the load would fail for another reason, and the comparison
    // below would report a misleading message.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // If the file type were not checked first, the test would hang instead of failing.
    EXPECT_EQ(LoadCatalogueFile(fifo.string()).error, fifo.string() + " is not a regular file");
}

TEST(Catalogue, RefusedCatalogueLeavesNoHolderAndLogsWhy) {
    engine::Harness harness;
    // A copy, since the shipped catalogue is shared by the whole test program and handed out as
    // const.
    Catalogue broken = ShippedCatalogue();
    broken.slots[5].costMultiplier = 0.9f;
    auto* holder = engine::Object::Create("GameData")->AddComponent<GameData>(std::move(broken));
    EXPECT_EQ(GameData::instance, nullptr);
    EXPECT_FALSE(holder->loaded());
    // The reason is read through the class, not the holder, so it can be had even though no
    // instance was set.
    EXPECT_NE(GameData::lastRefusal().find("slots[5], field 'costMultiplier'"), std::string::npos);
    EXPECT_TRUE(harness.log().Contains("slots[5], field 'costMultiplier'", engine::LogLevel::Error));
}

TEST(Catalogue, SecondHolderGivesWayToTheFirst) {
    engine::Harness harness;
    auto* first = engine::Object::Create("GameData")->AddComponent<GameData>(ShippedCatalogue());
    engine::Object::Create("GameData")->AddComponent<GameData>(ShippedCatalogue());
    // Checked after a frame has run, so the result covers what the second holder does in that
    // frame as well as at its creation.
    harness.Step();
    EXPECT_EQ(GameData::instance, first);
    EXPECT_EQ(first->numberOfSlots(), 100);
}

TEST(SlotNames, NamesAndKindKeys) {
    // The name keeps the number after the underscore, while the kind key drops it and is in
    // capitals: Bar, Bar_2 and Bar_3 all share the key BAR.
    struct Case {
        Slot::Type type;
        const char* name;
        const char* kind;
    };
    for (const Case& c : std::initializer_list<Case>{{Slot::Type::Bar, "Bar", "BAR"},
                                                     {Slot::Type::Icecream, "Icecream", "ICECREAM"},
                                                     {Slot::Type::Bar_2, "Bar_2", "BAR"},
                                                     {Slot::Type::Bar_3, "Bar_3", "BAR"},
                                                     {Slot::Type::Icecream_7, "Icecream_7", "ICECREAM"},
                                                     {Slot::Type::Lab_10, "Lab_10", "LAB"}}) {
        EXPECT_EQ(Slot::TypeName(c.type), c.name);
        EXPECT_EQ(Slot::KindKey(c.type), c.kind) << c.name;
    }
    // Pins the numeric value: adding, removing or moving an enumerator before this one shifts it.
    // The catalogue depends on these values, as a record whose type differs from its index is
    // refused.
    EXPECT_EQ(static_cast<int>(Slot::Type::Radio_5), 48);
}

// Every key reads as "<key>" so the tests see which key went where.
struct BracketLookup : StringLookup {
    std::string StringForKey(const std::string& key) override { return "<" + key + ">"; }
};

TEST(Descriptions, ManagerAndUpgradeTexts) {
    BracketLookup lookup;
    // The lookup is a local variable, so it has to be uninstalled before the test returns or later
    // tests would reach a dead object.
    StringLookup::Install(&lookup);
    // Fixed separators keep the expected "1.5" independent of the machine's own number format.
    engine::NumberCulture::SetOverride(engine::NumberCulture{",", "."});

    ManagerData m;
    m.slot = Slot::Type::Shop_4;
    m.type = ManagerData::ManagerType::ReduceCost;
    m.costReductionMultiplier = 0.25f;
    EXPECT_EQ(m.description(), "<SHOP> <ManagerData_Discount> -25%");
    m.costReductionMultiplier = 0;
    // A discount of zero gets no special treatment: the minus sign and the percentage are still
    // written.
    EXPECT_EQ(m.description(), "<SHOP> <ManagerData_Discount> -0%");
    m.type = ManagerData::ManagerType::AutoSlot;
    EXPECT_EQ(m.description(), "<ManagerData_Runs> <SHOP>");

    UpgreadeData u;
    u.slot = Slot::Type::Lab_10;
    u.type = UpgreadeData::UpgreadeType::OnlyThisSlot;
    u.profitMultiplier = 3;
    // A whole multiplier is written without decimals, so 3 gives "x3". The text for all floors
    // below has neither the "x" nor a floor's kind.
    EXPECT_EQ(u.description(), "<UpgradePanel_Value> <LAB> x3");
    u.type = UpgreadeData::UpgreadeType::ForAllSlots;
    u.profitMultiplier = 1.5f;
    EXPECT_EQ(u.description(), "<UpgradePanel_UpgradeAll> 1.5");

    // The checks above are expectations, not assertions, so a failed one still lets the test get
    // here and undo both global settings.
    StringLookup::Uninstall(&lookup);
    engine::NumberCulture::SetOverride(std::nullopt);
    // With no lookup installed the keys read as empty texts.
    EXPECT_EQ(u.description(), " 1.5");
}

}  // namespace
