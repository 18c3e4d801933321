// The save tool's JSON form: what it prints, and records read back from it and written as
// the game writes them.
#include <gtest/gtest.h>

#include "persistence/nrbf/reader.h"
#include "persistence/record_codec.h"
#include "persistence/save_classes.h"
#include "persistence/save_json.h"
#include "tests/persistence/nrbf_test_bytes.h"
#include "tests/persistence/peer_dump.h"

namespace {

using nrbf_test::Golden;

// Reads the bytes with the save classes' layouts given to the reader and prints the graph. Because
// it returns a value it cannot use ASSERT, which needs a void function: a refused file is recorded
// as a failure with the reader's message, and the test carries on.
std::string JsonOf(const std::vector<std::uint8_t>& bytes) {
    auto graph = nrbf::Read(bytes, {save::KnownClasses()});
    EXPECT_TRUE(graph.ok()) << graph.error().message;
    return graph.ok() ? save::GraphToJson(*graph) : std::string();
}

// Encodes whichever of the two records is set, the player first. With no player the settings
// pointer is dereferenced unchecked, so call it after asserting that the record's error is empty.
std::vector<std::uint8_t> Written(const save::JsonRecord& r) {
    return r.player ? save::EncodePlayer(*r.player) : save::EncodeSettings(*r.settings);
}

// The round trip is bytes to graph to JSON to record to bytes, and the final comparison is byte
// for byte. The empty skipped list shows in addition that the printer emits no key that the reader
// does not know.
TEST(SaveJson, PrintedThenReadBackGivesTheSameFile) {
    for (const char* name : {"mono_player_3.nrbf", "mono_player_100.nrbf", "mono_player_1_fresh.nrbf",
                             "mono_settings_defaults.nrbf", "mono_settings_changed.nrbf"}) {
        auto record = save::RecordFromJson(JsonOf(Golden(name)));
        ASSERT_EQ(record.error, "") << name;
        EXPECT_TRUE(record.skipped.empty()) << name;
        EXPECT_EQ(Written(record), Golden(name)) << name;
    }
}

// The expected pieces are searched for as plain text, so key order and spacing count as well as
// the values. They cover what JSON numbers tend to lose: the sign of zero, a NaN's payload,
// infinity, and integers too large for a double, such as 18446744073709551615, which is 2^64 - 1.
TEST(SaveJson, FloatsDatesAndEnumerationsAreSpelledExactly) {
    const std::string json = JsonOf(Golden("mono_player_3.nrbf"));
    for (const char* text : {
             R"("costToUpgreadeByXLevels": {"r": -0, "bits": "0x80000000"})",
             R"("costToUpgreadeByXLevels": {"r": "NaN", "bits": "0x7fc0beef"})",
             R"("costToUpgreadeByXLevels": {"r": "Infinity", "bits": "0x7f800000"})",
             R"("contractProfitMultiplier": {"r": 1.44, "bits": "0x3fb851ec"})",
             R"("dateLastPlayed": {"ticks": 638400000000000000, "kind": 1})",
             R"("boosterType": 3)",
             R"("lastBoosterStartDateTime": 18446744073709551615)",
             R"("slotsCounter": [-2147483648, 995, 3995])",
             R"("hasUnlockedElemenet": [true, false])",
         }) {
        EXPECT_NE(json.find(text), std::string::npos) << text;
    }
    // A float past seven digits still reads back to its own bits.
    const std::string sub = JsonOf(Golden("mono_player_100.nrbf"));
    // These are the two ends of the positive float range: the smallest subnormal, whose bits are
    // 1, and the largest finite value.
    EXPECT_NE(sub.find(R"({"r": 1e-45, "bits": "0x00000001"})"), std::string::npos);
    EXPECT_NE(sub.find(R"({"r": 3.4028235e+38, "bits": "0x7f7fffff"})"), std::string::npos);
}

// Checks what a person may leave out or change in the text: a number without its bits, bits that
// no longer match, fields that are absent, a null element, and a key that no class has.
TEST(SaveJson, HandEditedValuesAreTaken) {
    auto record = save::RecordFromJson(R"({
        "$class": "PlayerManager",
        "cash": {"r": 2500.5, "bits": "0x4996b43c"},
        "gold": 75,
        "XP": {"r": "NaN", "bits": "0x7fc00001"},
        "dateLastPlayed": {"ticks": 5, "kind": 1},
        "boosterType": 1,
        "slots": [null, {"level": 9, "managerType": 2}],
        "buyButtonParamsToUnlock": [{"unlockingIsActive": true}],
        "favouriteColour": "blue"
    })");
    ASSERT_EQ(record.error, "");
    ASSERT_NE(record.player, nullptr);
    const PlayerManager& p = *record.player;
    EXPECT_EQ(p.cash, 2500.5f) << "an edited \"r\" wins over the old bits";
    EXPECT_EQ(p.gold, 75.0f);
    // The text "NaN" cannot say which NaN it is, so here the bits decide, unlike for cash. The
    // comparison is on bits because a NaN is unequal even to itself.
    EXPECT_EQ(engine::BitCast<std::uint32_t>(p.XP), 0x7fc00001u) << "the NaN keeps its payload";
    EXPECT_EQ(p.dateLastPlayed.ticks, 5);
    EXPECT_EQ(p.dateLastPlayed.kind, engine::DateTimeKind::Utc);
    EXPECT_EQ(p.boosterType, BoosterType::extraCash);
    ASSERT_EQ(p.slots.size(), 2u);
    // The JSON gives this slot no type, yet it comes out as 1: an absent field is not simply read
    // as zero.
    EXPECT_EQ(p.slots[1].type, static_cast<Slot::Type>(1));
    EXPECT_EQ(p.slots[1].level, 9);
    EXPECT_EQ(p.slots[1].managerType, Slot::ManagerType::ReduceCost);
    EXPECT_TRUE(p.buyButtonParamsToUnlock.at(0).unlockingIsActive);
    // An unknown key is reported by name and is not an error, so the rest of the record is still
    // taken.
    EXPECT_EQ(record.skipped, std::vector<std::string>{"favouriteColour"});
}

// An object met a second time is printed as a "$ref" to its id. The record read back is compared
// with one decoded straight from the same file, through text dumps of both, so the two routes must
// agree on the content.
TEST(SaveJson, SharedObjectsAreWrittenOnceAndReadWherePrinted) {
    const std::string json = JsonOf(Golden("mono_player_4_shared.nrbf"));
    EXPECT_NE(json.find(R"("$ref": 14)"), std::string::npos);
    auto record = save::RecordFromJson(json);
    ASSERT_EQ(record.error, "");
    auto fromFile = save::DecodePlayer(Golden("mono_player_4_shared.nrbf"));
    EXPECT_EQ(peer::Dump(*record.player), peer::Dump(**fromFile));
}

TEST(SaveJson, RefusalsNameWhereTheProblemIs) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each expected text is a part of the message, so wording around it may change. The columns
    // count from 1: the unfinished object is 27 characters long and is refused at column 28, just
    // past its end, while 1e400 fills columns 49 to 53 and is reported at its last character.
    for (const auto& c : std::initializer_list<Case>{
             {R"({"$class": "PlayerManager", "level": "seven"})", "level: is not an integer"},
             {R"({"$class": "PlayerManager", "level": 3000000000})", "level: out of range"},
             {R"({"$class": "PlayerManager", "slots": [{"isUnlocked": 1}]})", "slots[0].isUnlocked: is not true or false"},
             {R"({"$class": "PlayerManager", "slots": [{"$class": "Floor"}]})", "slots[0]: is not a Slot"},
             {R"({"$class": "PlayerManager", "cash": {"bits": "0x0"}})", "cash: is not a float"},
             {R"({"$class": "PlayerManager", "dateLastPlayed": {"ticks": 1, "kind": 4}})", "dateLastPlayed.kind"},
             {R"({"$class": "SettingsGame", "isSound": null})", "isSound: is not true or false"},
             {R"({"cash": 1})", "\"$class\" must be PlayerManager or SettingsGame"},
             {R"({"$class": "PlayerManager",)", "not valid JSON: parse error at line 1, column 28"},
             {R"({"$class": "SettingsGame", "localizedLanguage": 1e400})",
              "not valid JSON at line 1, column 53: number overflow parsing '1e400'"},
         }) {
        auto record = save::RecordFromJson(c.json);
        EXPECT_NE(record.error.find(c.error), std::string::npos) << c.json << " gave: " << record.error;
    }
    // A run of opening brackets must be refused for its depth, with a message that says so, and
    // not be followed down until the stack runs out.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "[";
    EXPECT_NE(save::RecordFromJson(deep).error.find("levels deep"), std::string::npos);
}

// A printer that recursed once per nested object could run out of stack here, so the test passes
// by returning at all; the size check is a loose lower bound.
TEST(SaveJson, PrintingNeedsNoStackForDeepFiles) {
    nrbf_test::Bytes b;
    // Describes class N with one member, "next", itself of class N, as object 1. Its member value
    // is whatever record follows.
    b.header().library(2).u8(5).i32(1).str("N").i32(1).str("next").u8(4).str("N").i32(2).i32(2);
    // Each turn adds an N that reuses the layout of object 1 and sits inside the one before. The
    // ids run down from -3, so none repeats, and the null after the loop ends the innermost
    // "next".
    for (int i = 0; i < 100'000; ++i) b.u8(1).i32(-3 - i).i32(1);
    b.null().end();
    auto graph = nrbf::Read(b.b);
    ASSERT_TRUE(graph.ok()) << graph.error().message;
    EXPECT_GT(save::GraphToJson(*graph).size(), 100'000u);
}

}  // namespace
