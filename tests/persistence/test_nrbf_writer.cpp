// The save-format writer: the platform serializer's record sequence, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "persistence/nrbf/reader.h"
#include "persistence/nrbf/writer.h"
#include "persistence/save_classes.h"
#include "tests/persistence/nrbf_test_bytes.h"

namespace {

using nrbf::Graph;
using nrbf::MemberType;
using nrbf::PrimitiveType;
using nrbf::Value;
using nrbf_test::Bytes;
using nrbf_test::Golden;

// These tests pin the writer to exact bytes. Some graphs come from reading golden files and must
// be written back unchanged; others are built by hand, by adding a library, then classes that
// refer to it, then objects of those classes, and finally setting the root and its values. The
// expected bytes are either a golden file or a stream spelled out record by record.
TEST(NrbfWriter, RewritesEveryPlatformFileByteForByte) {
    // Ids with gaps, class-with-id records for later floors, negative ids for in-place
    // values, null runs, shared objects and records without member types all come back as
    // the platform wrote them.
    for (const char* name :
         {"mono_player_3.nrbf", "mono_player_100.nrbf", "mono_player_1_fresh.nrbf", "mono_player_9_nulls.nrbf",
          "mono_player_4_shared.nrbf", "mono_player_9_untyped.nrbf", "mono_settings_defaults.nrbf",
          "mono_settings_changed.nrbf", "mono_settings_changed_untyped.nrbf"}) {
        auto bytes = Golden(name);
        ASSERT_FALSE(bytes.empty()) << name;
        // The known classes are passed for every file because some have no member types and could
        // not be read without them.
        auto g = nrbf::Read(bytes, {save::KnownClasses()});
        ASSERT_TRUE(g.ok()) << name << ": " << g.error().message;
        EXPECT_EQ(nrbf::Write(*g), bytes) << name;
    }
}

TEST(NrbfWriter, BuiltGraphMatchesThePlatformsSettingsFile) {
    Graph g;
    std::uint32_t lib = g.AddLibrary(std::string(save::kLibraryName));
    nrbf::ClassInfo settings{"SettingsGame", lib, {"isFirstTimeStatus", "localizedLanguage", "isSound"},
                             {MemberType::Primitive(PrimitiveType::Boolean), MemberType::Primitive(PrimitiveType::Int32),
                              MemberType::Primitive(PrimitiveType::Boolean)}};
    // The calls depend on each other's results: the class needs the library index, the object
    // needs the class index, and the root is an object index.
    g.root = g.AddClassObject(g.AddClass(settings));
    // Values gives a view into the graph, so the assignments below change the object itself.
    auto members = g.Values(g.root);
    members[0] = Value::Boolean(false);
    members[1] = Value::Int32(3);
    members[2] = Value::Boolean(false);
    EXPECT_EQ(nrbf::Write(g), Golden("mono_settings_changed.nrbf"));
}

TEST(NrbfWriter, RunsOfNullsUseTheShortestRecord) {
    struct Case {
        int run;
        std::vector<std::uint8_t> record;
    };
    // Record 13 keeps its count in one byte, so 255 is the longest run it can hold. At 256 the
    // writer must change to record 14 with a four-byte little-endian count; 1000 is 0x3E8 and so
    // begins E8, 3.
    for (const auto& c : std::initializer_list<Case>{{1, {10}},
                                                     {2, {13, 2}},
                                                     {255, {13, 255}},
                                                     {256, {14, 0, 1, 0, 0}},
                                                     {1000, {14, 0xE8, 3, 0, 0}}}) {
        Graph g;
        // New elements start out null, so setting only the last one leaves a run of exactly c.run
        // nulls before it.
        g.root = g.AddObjectArray(nrbf::ArrayKind::SingleObject, static_cast<std::size_t>(c.run) + 1);
        g.Values(g.root).back() = Value::Int32(5);
        Bytes want;
        want.header().u8(16).i32(1).i32(c.run + 1);
        want.b.insert(want.b.end(), c.record.begin(), c.record.end());
        want.u8(8).u8(8).i32(5).end();
        auto bytes = nrbf::Write(g);
        EXPECT_EQ(bytes, want.b) << c.run;
        auto back = nrbf::Read(bytes);
        ASSERT_TRUE(back.ok()) << back.error().message;
        EXPECT_EQ(back->objects[back->root].count, static_cast<std::uint32_t>(c.run) + 1);
    }
}

TEST(NrbfWriter, InPlaceValuesAreCopiedWhereverTheyAreUsed) {
    // One in-place enumeration value used by two members is written twice, each time with a
    // fresh negative id, the second as a class-with-id record.
    Graph g;
    std::uint32_t lib = g.AddLibrary("L");
    std::uint32_t e = g.AddClass({"E", lib, {"value__"}, {MemberType::Primitive(PrimitiveType::Int32)}});
    std::uint32_t r = g.AddClass({"R", lib, {"x", "y"}, {MemberType::Class("E", lib), MemberType::Class("E", lib)}});
    // The second argument marks the object as in-place: it is written inside the member that uses
    // it instead of as a separate record reached by reference.
    nrbf::ObjectIndex value = g.AddClassObject(e, true);
    g.Values(value)[0] = Value::Int32(4);
    g.root = g.AddClassObject(r);
    // Both members get the same object index. An ordinary object would be written once and
    // referenced the second time.
    g.Values(g.root)[0] = g.Values(g.root)[1] = Value::Object(value);
    Bytes want;
    want.header().library(2, "L");
    want.u8(5).i32(1).str("R").i32(2).str("x").str("y").u8(4).u8(4).str("E").i32(2).str("E").i32(2).i32(2);
    // Ids come from one sequence: 1 for the root, 2 for the library, then 3 and 4, negated for
    // in-place values. This first copy carries the full class description.
    want.u8(5).i32(-3).str("E").i32(1).str("value__").u8(0).u8(8).i32(2).i32(4);
    // Record 1 is a new object of a class already described: its own id -4, then -3, the id of the
    // object that carried the description, then only the value.
    want.u8(1).i32(-4).i32(-3).i32(4);
    want.end();
    EXPECT_EQ(nrbf::Write(g), want.b);
}

}  // namespace
