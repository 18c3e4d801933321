// The player and settings records in MS-NRBF: the platform serializer's bytes for the same
// values, field-for-field reading of its files, and the mapping of members by name.
#include <gtest/gtest.h>

#include <functional>

#include "persistence/nrbf/reader.h"
#include "persistence/nrbf/writer.h"
#include "persistence/record_codec.h"
#include "persistence/save_classes.h"
#include "tests/persistence/nrbf_test_bytes.h"
#include "tests/persistence/peer_dump.h"
#include "tests/persistence/sample_record.h"

namespace {

using nrbf::ErrorCode;
using nrbf::Value;
using nrbf_test::Golden;

// These tests check the step between game records and save bytes in both directions. Encoding a
// sample record must give a golden file, and decoding must give back the sample's fields, compared
// as text dumps that cover a whole record at once. Files the game would not write itself are made
// by turning a sample into a graph, editing its classes or values by index, and writing it out.
// Those streams show which differences the decoder accepts and which it refuses with an error code
// and the path of the member at fault.
std::string DumpOf(const std::vector<std::uint8_t>& bytes) {
    auto p = save::DecodePlayer(bytes);
    if (!p.ok()) return "error: " + p.error().message;
    return peer::Dump(**p);
}

TEST(RecordCodec, WritesThePlatformsBytesForTheSameRecord) {
    struct Case {
        int floors;
        const char* variant;
        const char* golden;
    };
    for (const auto& c : std::initializer_list<Case>{{3, "plain", "mono_player_3.nrbf"},
                                                    {100, "plain", "mono_player_100.nrbf"},
                                                    {1, "fresh", "mono_player_1_fresh.nrbf"}}) {
        // The whole byte vectors are compared, so record order, ids and member order count as much
        // as the values.
        EXPECT_EQ(save::EncodePlayer(*sample::Player(c.floors, c.variant)), Golden(c.golden)) << c.golden;
    }
    SettingsGame defaults;
    SettingsGame changed;
    changed.isFirstTimeStatus = false;
    changed.localizedLanguage = 3;
    changed.isSound = false;
    EXPECT_EQ(save::EncodeSettings(defaults), Golden("mono_settings_defaults.nrbf"));
    EXPECT_EQ(save::EncodeSettings(changed), Golden("mono_settings_changed.nrbf"));
}

TEST(RecordCodec, ReadsThePlatformsFilesFieldForField) {
    // Typed and untyped class records, and a shorter record over an old file's tail.
    struct Case {
        const char* golden;
        int floors;
        const char* variant;
    };
    for (const auto& c : std::initializer_list<Case>{{"mono_player_3.nrbf", 3, "plain"},
                                                    {"mono_player_100.nrbf", 100, "plain"},
                                                    {"mono_player_1_fresh.nrbf", 1, "fresh"},
                                                    {"mono_player_9_untyped.nrbf", 9, "plain"},
                                                    {"mono_player_3_over_100.nrbf", 3, "plain"}}) {
        // The untyped file and the one with an old tail must give the same dump as a plain sample
        // with as many floors, so neither trait of the file reaches the game's record.
        EXPECT_EQ(DumpOf(Golden(c.golden)), peer::Dump(*sample::Player(c.floors, c.variant))) << c.golden;
    }
    auto settings = save::DecodeSettings(Golden("mono_settings_changed_untyped.nrbf"));
    ASSERT_TRUE(settings.ok()) << settings.error().message;
    EXPECT_FALSE((*settings)->isFirstTimeStatus);
    EXPECT_EQ((*settings)->localizedLanguage, 3);
    EXPECT_FALSE((*settings)->isSound);
}

TEST(RecordCodec, DatesKeepTheirKindAndAProducingFloorLoadsIdle) {
    auto saved = save::DecodePlayer(Golden("mono_player_3.nrbf"));
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ((*saved)->dateLastPlayed.kind, engine::DateTimeKind::Utc);
    // The file holds ticks and kind in one 64-bit word. Decoding splits them, so the ticks here no
    // longer contain the kind bits.
    EXPECT_EQ((*saved)->dateLastPlayed.ticks, 638400000000000000LL);
    const Slot& producing = (*saved)->slots[1];
    // Being in production is saved, but the progress is not: the floor loads with its flag set, a
    // zero timer and no manager at work.
    EXPECT_TRUE(producing.isProducing);
    EXPECT_EQ(producing.timer, 0.0f);
    EXPECT_FALSE(producing.managerIsWorking());

    auto fresh = save::DecodePlayer(Golden("mono_player_1_fresh.nrbf"));
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ((*fresh)->dateLastPlayed.kind, engine::DateTimeKind::Unspecified);
    EXPECT_EQ((*fresh)->dateLastPlayed.ticks, 0);
}

TEST(RecordCodec, NullsReadAsEmptyAndSharedObjectsAsCopies) {
    auto nulls = save::DecodePlayer(Golden("mono_player_9_nulls.nrbf"));
    ASSERT_TRUE(nulls.ok()) << nulls.error().message;
    const PlayerManager& p = **nulls;
    ASSERT_EQ(p.slots.size(), 9u);
    EXPECT_TRUE(p.buildingMapCost.empty());
    EXPECT_TRUE(p.slots[1].hasRechedMilestone.empty());
    // A null floor is a default floor of its index.
    EXPECT_EQ(p.slots[2].type, static_cast<Slot::Type>(2));
    // The level comes from a default-constructed floor, while the type above comes from the
    // position. A null floor therefore differs from a plain default only by its index.
    EXPECT_EQ(p.slots[2].level, Slot().level);
    // The floor after the null one still has its own level, 112, so the null took up exactly one
    // place.
    EXPECT_EQ(p.slots[3].level, 1 + 3 * 37);

    auto shared = save::DecodePlayer(Golden("mono_player_4_shared.nrbf"));
    ASSERT_TRUE(shared.ok()) << shared.error().message;
    // In the file both entries are one shared object. A record holds its floors by value, so each
    // entry gets its own copy with equal contents.
    EXPECT_EQ((*shared)->slots[2].level, (*shared)->slots[1].level);
    EXPECT_EQ((*shared)->upgreadeIsBought, (*shared)->managerIsBought);
}

// The sample as a graph whose PlayerManager class the test may edit before writing.
std::vector<std::uint8_t> Edited(int floors, const std::function<void(nrbf::Graph&)>& edit) {
    // Editing the graph and not the bytes keeps ids, counts and lengths consistent, so the decoder
    // meets a well-formed stream whose only oddity is the edit.
    nrbf::Graph g = save::PlayerToGraph(*sample::Player(floors));
    edit(g);
    return nrbf::Write(g);
}

TEST(RecordCodec, MembersAreMatchedByName) {
    auto bytes = Edited(2, [](nrbf::Graph& g) {
        // The names belong to the class, not the object. Changing them leaves the values where
        // they are, so each value now appears under a different name.
        auto& names = g.classes[g.objects[g.root].info].memberNames;
        std::swap(names[0], names[1]);  // the file's "cash" holds the gold, and back
        names[22] = "experience";       // unknown here: skipped, and XP keeps its default
    });
    auto p = save::DecodePlayer(bytes);
    ASSERT_TRUE(p.ok()) << p.error().message;
    // The sample's gold is 50.25 and its cash 1234567.5. Decoding by position would give them back
    // unswapped.
    EXPECT_EQ((*p)->cash, 50.25f);
    EXPECT_EQ((*p)->gold, 1234567.5f);
    EXPECT_EQ((*p)->XP, 0.0f);
    // An ordinary member is checked too, to show that the renamed ones did not disturb the rest.
    EXPECT_EQ((*p)->extraCashBoosterCounter, -2);
}

TEST(RecordCodec, EnumerationsMayBeBareIntegers) {
    auto bytes = Edited(1, [](nrbf::Graph& g) {
        auto& c = g.classes[g.objects[g.root].info];
        // Type and value are changed together because the writer lays out members by their
        // declared type. Member 14 is boosterType, normally an in-place enumeration object.
        c.memberTypes[14] = nrbf::MemberType::Primitive(nrbf::PrimitiveType::Int32);
        g.Values(g.root)[14] = Value::Int32(4);
    });
    auto p = save::DecodePlayer(bytes);
    ASSERT_TRUE(p.ok()) << p.error().message;
    EXPECT_EQ((*p)->boosterType, BoosterType::cutTimerToUnlockSlot);
}

TEST(RecordCodec, RecordsThatCannotBeTheGamesAreTypedErrors) {
    struct Case {
        const char* what;
        std::function<void(nrbf::Graph&)> edit;
        ErrorCode code;
        const char* names;
    };
    // Member 4 of the root is the floor list. The lambda returns its object index, which the cases
    // use either to reach a floor or to point back at the list.
    auto floorArray = [](nrbf::Graph& g) { return g.Values(g.root)[4].object; };
    const std::vector<Case> cases = {
        {"an Int32 stored as a Single",
         [](nrbf::Graph& g) {
             g.classes[g.objects[g.root].info].memberTypes[3] = nrbf::MemberType::Primitive(nrbf::PrimitiveType::Single);
             // The number still fits the game's field, but the stored type is wrong. The decoder
             // must refuse it instead of converting it.
             g.Values(g.root)[3] = Value::Single(7);
         },
         ErrorCode::WrongMemberType, "PlayerManager.level"},
        {"a float array where the floors go",
         [](nrbf::Graph& g) { g.Values(g.root)[4] = g.Values(g.root)[7]; }, ErrorCode::WrongMemberType,
         "PlayerManager.slots"},
        {"a floor that is the record itself",
         [&](nrbf::Graph& g) { g.Values(floorArray(g))[1] = Value::Object(g.root); }, ErrorCode::Cycle, "slots[1]"},
        {"a floor's flags that are the floor list",
         [&](nrbf::Graph& g) {
             const auto floor = g.Values(floorArray(g))[0].object;
             // The loop is one level deeper here: list, first floor, its member 2, and back to the
             // list. The error path names both the floor and the member.
             g.Values(floor)[2] = Value::Object(floorArray(g));
         },
         ErrorCode::Cycle, "slots[0].hasUnlockedElemenet"},
        {"a renovation of another class",
         [](nrbf::Graph& g) {
             const auto renovations = g.Values(g.root)[12].object;
             // Member 14 is the booster enumeration, a valid object of the wrong class, so the
             // check has to look at the class and not just at whether an object is there.
             g.Values(renovations)[0] = g.Values(g.root)[14];
         },
         ErrorCode::WrongMemberType, "buyButtonParamsToUnlock[0]"},
    };
    for (const auto& c : cases) {
        // Two floors are the fewest that give the cases a slots[1] to edit.
        auto p = save::DecodePlayer(Edited(2, c.edit));
        ASSERT_FALSE(p.ok()) << c.what;
        EXPECT_EQ(p.error().code, c.code) << c.what << ": " << p.error().message;
        // The code alone could come from some other member, so the message must also contain the
        // path of the one that was edited.
        EXPECT_NE(p.error().message.find(c.names), std::string::npos) << c.what << ": " << p.error().message;
    }

    auto asPlayer = save::DecodePlayer(Golden("mono_settings_defaults.nrbf"));
    ASSERT_FALSE(asPlayer.ok());
    EXPECT_EQ(asPlayer.error().code, ErrorCode::WrongRootType);
    // The message names the class that was found, which tells a settings file apart from a damaged
    // player file.
    EXPECT_NE(asPlayer.error().message.find("SettingsGame"), std::string::npos) << asPlayer.error().message;
    auto asSettings = save::DecodeSettings(Golden("mono_player_3.nrbf"));
    ASSERT_FALSE(asSettings.ok());
    EXPECT_EQ(asSettings.error().code, ErrorCode::WrongRootType);
}

TEST(RecordCodec, WriteThenReadGivesTheRecordBack) {
    auto record = sample::Player(10);
    record->slots[4].hasUnlockedElemenet.clear();  // empty arrays stay empty, not null
    // The largest tick count combined with Local tests the packing of a date: the ticks must not
    // spill into the kind bits, nor the kind into the ticks.
    record->dateLastPlayed = {engine::kMaxTicks, engine::DateTimeKind::Local};
    auto back = save::DecodePlayer(save::EncodePlayer(*record));
    ASSERT_TRUE(back.ok()) << back.error().message;
    // The dumps are compared because they take in the whole record, including the emptied array,
    // without listing fields here.
    EXPECT_EQ(peer::Dump(**back), peer::Dump(*record));
}

}  // namespace
