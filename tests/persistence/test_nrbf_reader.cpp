// The save-format reader on files written by the platform serializer and on hand-made
// streams that use the parts of the format those files do not.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "persistence/nrbf/reader.h"
#include "persistence/nrbf/writer.h"
#include "persistence/save_classes.h"
#include "platform/bit_cast.h"
#include "tests/persistence/nrbf_test_bytes.h"

namespace {

using nrbf::ArrayKind;
using nrbf::BinaryType;
using nrbf::Graph;
using nrbf::ObjectKind;
using nrbf::PrimitiveType;
using nrbf::Value;
using nrbf_test::Bytes;
using nrbf_test::Golden;

// Parses saved files and hand-built streams into a Graph, then walks it to check classes, values
// and sharing. Member looks a value up by name through the object's class, Target follows a
// reference into the object list, and EnumValue chains the two. A name that is not found fails the
// check but yields a static empty value, so the test can go on. ReadGame adds the game's class
// descriptions, which matter for records without member types; the direct Read calls do without
// them. Some tests also write the graph again and compare bytes, which covers what single checks
// leave out.
const Value& Member(const Graph& g, const nrbf::Object& o, std::string_view name) {
    int i = g.ClassOf(o).FindMember(name);
    EXPECT_GE(i, 0) << name;
    static const Value none{};
    return i < 0 ? none : g.Values(o)[static_cast<std::size_t>(i)];
}
// The expectation does not stop the test, so at() guards the lookup: an index outside the list
// throws instead of reading past its end.
const nrbf::Object& Target(const Graph& g, const Value& v) {
    EXPECT_TRUE(v.isObject());
    return g.objects.at(v.object);
}
// An enum is stored as an object whose number sits in a member named value__, hence two lookups.
std::int32_t EnumValue(const Graph& g, const Value& v) { return Member(g, Target(g, v), "value__").AsInt32(); }

nrbf::Result<Graph> ReadGame(const std::vector<std::uint8_t>& bytes, std::size_t* consumed = nullptr) {
    return nrbf::Read(bytes, {save::KnownClasses()}, consumed);
}

// Reads without known classes, so the names and types compared below come from the file alone.
TEST(NrbfReader, PlatformPlayerFileKeepsClassesTypesAndValues) {
    auto g = nrbf::Read(Golden("mono_player_3.nrbf"));
    ASSERT_TRUE(g.ok()) << g.error().message;
    const auto& root = g->objects[g->root];
    const auto& rootClass = g->ClassOf(root);
    EXPECT_EQ(rootClass.name, "PlayerManager");
    ASSERT_TRUE(rootClass.library.has_value());
    EXPECT_EQ(g->libraries[*rootClass.library], save::kLibraryName);
    ASSERT_EQ(rootClass.memberNames.size(), save::PlayerManagerMembers().size());
    // Compared by position, because values follow in member order: two swapped names would attach
    // values to the wrong members.
    for (std::size_t i = 0; i < rootClass.memberNames.size(); ++i) {
        const auto& want = save::PlayerManagerMembers()[i];
        EXPECT_EQ(rootClass.memberNames[i], want.name);
        EXPECT_EQ(rootClass.memberTypes[i].binaryType, want.binaryType) << want.name;
        EXPECT_EQ(rootClass.memberTypes[i].primitive, want.primitive) << want.name;
        EXPECT_EQ(rootClass.memberTypes[i].className, want.className) << want.name;
    }

    EXPECT_EQ(Member(*g, root, "cash").AsSingle(), 1234567.5f);
    EXPECT_EQ(Member(*g, root, "pointsToLeaderboard").AsInt64(), 9007199254740993LL);
    // A serialized date keeps its ticks in the low 62 bits and its kind in the top two; Utc is 1,
    // hence 1 << 62.
    EXPECT_EQ(Member(*g, root, "dateLastPlayed").AsUInt64(), 638400000000000000ULL | 1ULL << 62);
    EXPECT_EQ(Member(*g, root, "lastBoosterStartDateTime").AsUInt64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(Member(*g, root, "extraCashBoosterCounter").AsInt32(), -2);
    const auto& booster = Target(*g, Member(*g, root, "boosterType"));
    // Enums and structs are value types, so their records stand in the member's own place instead
    // of behind a reference.
    EXPECT_TRUE(booster.inPlace);
    EXPECT_EQ(g->ClassOf(booster).name, "OrvinADSManager+BoosterType");
    EXPECT_EQ(EnumValue(*g, Member(*g, root, "boosterType")), 3);
    EXPECT_EQ(g->Values(Target(*g, Member(*g, root, "slotsCounter")))[0].AsInt32(), std::numeric_limits<std::int32_t>::min());

    const auto& slots = Target(*g, Member(*g, root, "slots"));
    EXPECT_EQ(slots.arrayKind, ArrayKind::Binary);
    EXPECT_EQ(g->ElementType(slots).className, "Slot");
    auto floors = g->Values(slots);
    ASSERT_EQ(floors.size(), 3u);
    const std::uint32_t oddBits[] = {0x80000000u, 0x7FC0BEEFu, 0x7F800000u};  // -0, a NaN payload, +inf
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& floor = Target(*g, floors[i]);
        EXPECT_EQ(floor.info, Target(*g, floors[0]).info) << "later floors share the first one's class";
        EXPECT_EQ(EnumValue(*g, Member(*g, floor, "type")), static_cast<int>(i));
        EXPECT_EQ(Member(*g, floor, "level").AsInt32(), 1 + static_cast<int>(i) * 37);
        // Bits are compared because a NaN is unequal even to itself and -0 equals +0 as floats.
        EXPECT_EQ(Member(*g, floor, "costToUpgreadeByXLevels").bits, oddBits[i]);
        EXPECT_EQ(Target(*g, Member(*g, floor, "hasRechedMilestone")).count, 8u);
    }
    auto renovations = g->Values(Target(*g, Member(*g, root, "buyButtonParamsToUnlock")));
    ASSERT_EQ(renovations.size(), 3u);
    const auto& third = Target(*g, renovations[2]);
    EXPECT_TRUE(third.inPlace);
    EXPECT_EQ(Member(*g, third, "unlockSlotStartDateTime").AsUInt64(), 637000000000000000ULL + 2 * 10000000ULL);
}

// The longer file begins with the shorter one's stream and has leftover bytes after it, as when a
// save overwrites a bigger one without truncating it.
TEST(NrbfReader, StopsAtMessageEndAndIgnoresAnOldTail) {
    auto shorter = Golden("mono_player_3.nrbf");
    auto overwritten = Golden("mono_player_3_over_100.nrbf");
    ASSERT_GT(overwritten.size(), shorter.size());
    std::size_t consumed = 0;
    auto g = nrbf::Read(overwritten, {}, &consumed);
    ASSERT_TRUE(g.ok()) << g.error().message;
    // The count includes the message end record, so it equals the full length of the file without
    // a tail.
    EXPECT_EQ(consumed, shorter.size());
    // Equal bytes also show that nothing from the tail entered the graph.
    EXPECT_EQ(nrbf::Write(*g), shorter);
}

TEST(NrbfReader, NullMembersNullFloorsAndSharedObjects) {
    auto nulls = nrbf::Read(Golden("mono_player_9_nulls.nrbf"));
    ASSERT_TRUE(nulls.ok()) << nulls.error().message;
    const auto& root = nulls->objects[nulls->root];
    EXPECT_TRUE(Member(*nulls, root, "buildingMapCost").isNull());
    auto slots = nulls->Values(Target(*nulls, Member(*nulls, root, "slots")));
    ASSERT_EQ(slots.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        // Floor 2 is a lone null and floors 4 to 7 are a run of four. Floor 8, present again,
        // shows that the index is right after the run.
        EXPECT_EQ(slots[i].isNull(), i == 2 || (i >= 4 && i < 8)) << i;
    }
    EXPECT_TRUE(Member(*nulls, Target(*nulls, slots[1]), "hasRechedMilestone").isNull());

    auto shared = nrbf::Read(Golden("mono_player_4_shared.nrbf"));
    ASSERT_TRUE(shared.ok()) << shared.error().message;
    const auto& sroot = shared->objects[shared->root];
    auto floors = shared->Values(Target(*shared, Member(*shared, sroot, "slots")));
    // Equal object indexes mean one shared object; two copies with equal contents would have
    // different indexes.
    EXPECT_EQ(floors[1].object, floors[2].object);
    EXPECT_EQ(Member(*shared, sroot, "upgreadeIsBought").object, Member(*shared, sroot, "managerIsBought").object);
    EXPECT_EQ(Member(*shared, Target(*shared, floors[0]), "hasUnlockedElemenet").object,
              Member(*shared, Target(*shared, floors[1]), "hasUnlockedElemenet").object);
}

TEST(NrbfReader, RecordsWithoutMemberTypesUseTheKnownClasses) {
    auto bytes = Golden("mono_player_9_untyped.nrbf");
    auto g = ReadGame(bytes);
    ASSERT_TRUE(g.ok()) << g.error().message;
    const auto& root = g->objects[g->root];
    // Stays false although the types were supplied from outside: the flag tells what the record in
    // the file carried.
    EXPECT_FALSE(g->ClassOf(root).hasTypes);
    EXPECT_EQ(Member(*g, root, "cash").AsSingle(), 1234567.5f);
    EXPECT_EQ(Member(*g, root, "dateLastPlayed").AsUInt64(), 638400000000000000ULL | 1ULL << 62);
    EXPECT_EQ(EnumValue(*g, Member(*g, root, "boosterType")), 3);
    // The last of nine floors: a wrong width in an earlier value would have shifted the bytes read
    // here.
    const auto& floor8 = Target(*g, g->Values(Target(*g, Member(*g, root, "slots")))[8]);
    EXPECT_EQ(Member(*g, floor8, "level").AsInt32(), 1 + 8 * 37);
    EXPECT_EQ(EnumValue(*g, Member(*g, floor8, "managerType")), 8 % 3);

    // The bare values cannot be told from records without knowing the class.
    auto blind = nrbf::Read(bytes);
    // Four bare bytes may be a float, an integer or part of a record, so the reader has to report
    // an error rather than guess.
    EXPECT_FALSE(blind.ok());
}

TEST(NrbfReader, SelfDescribingValuesStringsAndObjectArrays) {
    // Root: an object[] holding a typed Int32, a run of three nulls, a string, a second
    // reference to it and a single null; then a string[] and a binary array of Int16.
    Bytes b;
    // The length counts slots, not records: 1 typed value, 3 nulls from one run, a string, a
    // reference, a null and a last reference make 8.
    b.header().u8(16).i32(1).i32(8);
    b.u8(8).u8(8).i32(7);          // MemberPrimitiveTyped Int32 7
    b.u8(14).i32(3);               // ObjectNullMultiple 3
    // The length prefix counts bytes, so these five characters are stored with length 6.
    b.u8(6).i32(2).str("h\xC3\xA9llo");  // BinaryObjectString, UTF-8 kept as is
    b.ref(2).null();
    // Points forward: object 3 is defined by the next record, after the root array is complete, so
    // the reference cannot be resolved when it is read.
    b.ref(3);
    b.u8(17).i32(3).i32(1).ref(2);  // ArraySingleString of one
    b.end();
    auto g = nrbf::Read(b.b);
    ASSERT_TRUE(g.ok()) << g.error().message;
    EXPECT_EQ(g->objects[g->root].arrayKind, ArrayKind::SingleObject);
    auto root = g->Values(g->root);
    ASSERT_EQ(root.size(), 8u);
    EXPECT_TRUE(root[0].is(PrimitiveType::Int32));
    EXPECT_EQ(root[0].AsInt32(), 7);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(root[static_cast<std::size_t>(i)].isNull()) << i;
    const auto& text = Target(*g, root[4]);
    EXPECT_EQ(text.kind, ObjectKind::String);
    EXPECT_EQ(g->Text(text), "h\xC3\xA9llo");
    EXPECT_EQ(root[5].object, root[4].object);
    EXPECT_TRUE(root[6].isNull());
    const auto& strings = Target(*g, root[7]);
    EXPECT_EQ(strings.arrayKind, ArrayKind::SingleString);
    EXPECT_EQ(g->Values(strings)[0].object, root[4].object);
}

TEST(NrbfReader, EveryPrimitiveTypeRawAndTyped) {
    // A class with one member of each primitive type, then the same values as an object[]
    // of typed records.
    struct Case {
        PrimitiveType type;
        std::vector<std::uint8_t> raw;
        // Signed integers are sign-extended to 64 bits, so the SByte 0xFB becomes
        // 0xFFFFFFFFFFFFFFFB; unsigned values and floats have zeros above their own width.
        std::uint64_t bits;
    };
    // The widths are mixed, so reading one value with the wrong size spoils those after it. Char
    // has no fixed width: three UTF-8 bytes here become one 16-bit unit.
    const std::vector<Case> cases = {
        {PrimitiveType::Boolean, {1}, 1},
        {PrimitiveType::Byte, {0xFE}, 0xFE},
        {PrimitiveType::SByte, {0xFB}, static_cast<std::uint64_t>(-5)},
        {PrimitiveType::Char, {0xE2, 0x82, 0xAC}, 0x20AC},  // the euro sign in UTF-8
        {PrimitiveType::Int16, {0xFE, 0xFF}, static_cast<std::uint64_t>(-2)},
        {PrimitiveType::UInt16, {0xFE, 0xFF}, 0xFFFE},
        {PrimitiveType::Int32, {0xFF, 0xFF, 0xFF, 0x7F}, 0x7FFFFFFF},
        {PrimitiveType::UInt32, {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF},
        {PrimitiveType::Int64, {1, 0, 0, 0, 0, 0, 0, 0x80}, 0x8000000000000001ULL},
        {PrimitiveType::UInt64, {1, 2, 3, 4, 5, 6, 7, 8}, 0x0807060504030201ULL},
        {PrimitiveType::Single, {0x00, 0x00, 0x80, 0xBF}, engine::BitCast<std::uint32_t>(-1.0f)},
        {PrimitiveType::Double, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, engine::BitCast<std::uint64_t>(1.0)},
        {PrimitiveType::TimeSpan, {0x10, 0x27, 0, 0, 0, 0, 0, 0}, 10000},
        {PrimitiveType::DateTime, {0, 0, 0, 0, 0, 0, 0, 0x40}, 1ULL << 62},
    };
    Bytes typed;
    // One member more than the cases: the Decimal "money" is text, so it is added by hand and
    // checked apart.
    typed.header().library(2).u8(5).i32(1).str("AllTypes").i32(static_cast<int>(cases.size()) + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) typed.str("m" + std::to_string(i));
    typed.str("money");
    // Kind 0 marks a primitive member; <= takes in the extra Decimal.
    for (std::size_t i = 0; i <= cases.size(); ++i) typed.u8(0);
    for (const auto& c : cases) typed.u8(static_cast<int>(c.type));
    // Here 5 is the primitive code of Decimal, not a record type, and 2 is the library id that
    // closes the class description.
    typed.u8(5).i32(2);
    // Values follow one another with no codes between them; the class description alone tells
    // where each ends.
    for (const auto& c : cases) typed.b.insert(typed.b.end(), c.raw.begin(), c.raw.end());
    typed.str("-12.50").end();  // a Decimal is its text

    Bytes boxed;
    boxed.header().u8(16).i32(1).i32(static_cast<int>(cases.size()));
    for (const auto& c : cases) {
        boxed.u8(8).u8(static_cast<int>(c.type));
        boxed.b.insert(boxed.b.end(), c.raw.begin(), c.raw.end());
    }
    boxed.end();

    // The loop stops at cases.size(), which leaves out the additional Decimal of the first stream.
    for (const auto* stream : {&typed, &boxed}) {
        auto g = nrbf::Read(stream->b);
        ASSERT_TRUE(g.ok()) << g.error().message;
        auto values = g->Values(g->root);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            EXPECT_TRUE(values[i].is(cases[i].type)) << i;
            EXPECT_EQ(values[i].bits, cases[i].bits) << nrbf::PrimitiveTypeName(cases[i].type);
        }
        // Writing gives back the very bytes.
        EXPECT_EQ(nrbf::Write(*g), stream->b);
    }
    // For a Decimal, bits is the position of its text in texts, not the number itself.
    auto g = nrbf::Read(typed.b);
    EXPECT_EQ(g->texts.at(g->Values(g->root).back().bits), "-12.50");
}

TEST(NrbfReader, ForeignButValidShapes) {
    // Later instances with their full class record again, a library record met inside an
    // object (before the first value of a new library's class), system classes and a binary
    // array of primitives: all shapes other writers may use.
    Bytes b;
    b.header().library(7, "Other, Version=2.0.0.0");
    // A class description goes by columns: all the names, then all the kinds, then the extra type
    // data, then the library id.
    b.u8(5).i32(1).str("Pair").i32(4).str("left").str("right").str("when").str("counts");
    b.u8(4).u8(4).u8(3).u8(7);
    // Extra data in member order: a class needs its name and library id, a system class just its
    // name, and a primitive array its element code, 7 for Int16.
    b.str("Item").i32(7).str("Item").i32(7).str("System.Version").u8(7);
    b.i32(7);
    b.u8(5).i32(-2).str("Item").i32(1).str("a").u8(0).u8(8).i32(7).i32(11);  // in place
    // Stands between the values of "left" and "right" and must not be taken for a member value.
    b.library(9, "Late");
    b.intClass(-3, "Item", 1, 7).i32(12);  // the same class described again
    // A system class has no library id, so the value 4 follows directly after the Int32 code.
    b.u8(4).i32(-4).str("System.Version").i32(1).str("_Major").u8(0).u8(8).i32(4);
    b.ref(5);
    // Id 5, single-dimensional, rank 1, length 2, primitive elements of code 7, then two bytes for
    // each value.
    b.u8(7).i32(5).u8(0).i32(1).i32(2).u8(0).u8(7).i16(-1).i16(300);
    b.end();
    auto g = nrbf::Read(b.b);
    ASSERT_TRUE(g.ok()) << g.error().message;
    const auto& root = g->objects[g->root];
    // Library 9 counts although no class uses it.
    EXPECT_EQ(g->libraries.size(), 2u);
    EXPECT_EQ(Member(*g, Target(*g, Member(*g, root, "left")), "a").AsInt32(), 11);
    EXPECT_EQ(Member(*g, Target(*g, Member(*g, root, "right")), "a").AsInt32(), 12);
    const auto& version = Target(*g, Member(*g, root, "when"));
    EXPECT_FALSE(g->ClassOf(version).library.has_value());
    EXPECT_EQ(Member(*g, version, "_Major").AsInt32(), 4);
    const auto& counts = Target(*g, Member(*g, root, "counts"));
    EXPECT_EQ(g->ElementType(counts).binaryType, BinaryType::Primitive);
    auto elements = g->Values(counts);
    ASSERT_EQ(elements.size(), 2u);
    // The bytes FF FF must be sign-extended to give -1; 300 is 2C 01 and shows that both bytes are
    // used in the right order.
    EXPECT_EQ(elements[0].AsInt32(), -1);
    EXPECT_EQ(elements[1].AsInt32(), 300);
}

}  // namespace
