// Damaged and hostile save files: every one gives a typed error (or, for a harmless change,
// a graph), never a crash, a hang or an allocation the input cannot back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "persistence/nrbf/reader.h"
#include "persistence/nrbf/writer.h"
#include "persistence/record_codec.h"
#include "persistence/save_classes.h"
#include "tests/persistence/nrbf_test_bytes.h"

namespace {

using nrbf::ErrorCode;
using nrbf_test::Bytes;
using nrbf_test::Golden;

Bytes Header() { return Bytes().header().library(2); }

// A root class "R" with one member of type Class "S", whose value follows.
Bytes RootHoldingS() {
    return Header().u8(5).i32(1).str("R").i32(1).str("s").u8(4).str("S").i32(2).i32(2);
}

// `b` followed by `n` zero bytes.
Bytes Zeros(Bytes b, int n) {
    for (int i = 0; i < n; ++i) b.u8(0);
    return b;
}

TEST(NrbfDamage, EachProblemHasItsOwnError) {
    struct Case {
        const char* what;
        Bytes bytes;
        ErrorCode code;
    };
    const std::vector<Case> cases = {
        {"empty file", Bytes(), ErrorCode::Truncated},
        {"no header", Bytes().u8(5).i32(1), ErrorCode::BadHeader},
        {"format 2.0", Bytes().u8(0).i32(1).i32(-1).i32(2).i32(0), ErrorCode::BadHeader},
        {"no message end", Header().primitiveArray(1, 1, 8).i32(4), ErrorCode::Truncated},
        {"unknown record", Header().u8(99), ErrorCode::UnknownRecordType},
        {"method call record", Header().u8(21), ErrorCode::UnknownRecordType},
        {"reference at top level", Header().ref(1).end(), ErrorCode::UnexpectedRecord},
        {"second header", Header().header(), ErrorCode::UnexpectedRecord},
        {"message end inside an object", Header().u8(16).i32(1).i32(1).end(), ErrorCode::UnexpectedRecord},
        {"primitive code 4", Header().primitiveArray(1, 1, 4).u8(0).end(), ErrorCode::UnknownPrimitiveType},
        {"primitive code 0", Header().primitiveArray(1, 1, 0).u8(0).end(), ErrorCode::UnknownPrimitiveType},
        {"String as array element type", Header().primitiveArray(1, 1, 18).u8(0).end(), ErrorCode::UnknownPrimitiveType},
        {"unknown typed primitive", Header().u8(16).i32(1).i32(1).u8(8).u8(19).end(), ErrorCode::UnknownPrimitiveType},
        {"unknown member type", Header().u8(5).i32(1).str("R").i32(1).str("a").u8(8).i32(2).end(),
         ErrorCode::UnknownBinaryType},
        {"two-dimensional array", Header().u8(7).i32(1).u8(2).i32(2).i32(1).i32(1).u8(0).u8(8).end(),
         ErrorCode::UnsupportedArray},
        {"jagged array", Header().u8(7).i32(1).u8(1).i32(1).i32(1).u8(7).u8(8).end(), ErrorCode::UnsupportedArray},
        {"negative array length", Header().primitiveArray(1, -1, 8).end(), ErrorCode::BadLength},
        {"array longer than the file", Header().primitiveArray(1, 0x7FFFFFFF, 1).end(), ErrorCode::BadLength},
        // 2^29 Int64 values are 4 GiB: the size must not wrap in 32 bits.
        {"array size past 32 bits", Header().primitiveArray(1, 1 << 29, 9).i64(0).end(), ErrorCode::BadLength},
        {"object array longer than the file", Header().u8(16).i32(1).i32(1 << 30).end(), ErrorCode::BadLength},
        {"member count beyond the file", Header().u8(5).i32(1).str("R").i32(0x7FFFFFFF).end(), ErrorCode::BadLength},
        {"string length with a sixth byte", Header().u8(6).i32(1).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x7F),
         ErrorCode::BadString},
        {"string past the end", Header().u8(6).i32(1).u8(0x7F).str("short"), ErrorCode::Truncated},
        {"malformed UTF-8 Char", Header().primitiveArray(1, 1, 3).u8(0xFF).end(), ErrorCode::BadString},
        {"duplicate object id", Header().primitiveArray(1, 0, 8).primitiveArray(1, 0, 8).end(), ErrorCode::DuplicateId},
        {"duplicate library id", Header().library(2), ErrorCode::DuplicateId},
        {"reference to nothing", Header().u8(16).i32(1).i32(1).ref(42).end(), ErrorCode::MissingObject},
        {"root not in the file", Header().primitiveArray(7, 0, 8).end(), ErrorCode::MissingObject},
        {"class-with-id without metadata", Header().u8(1).i32(1).i32(9).end(), ErrorCode::MissingClass},
        // Its metadata id names an object that is there but is no class: a string.
        {"class-with-id pointing at a string", Header().u8(6).i32(1).str("s").u8(1).i32(2).i32(1).end(),
         ErrorCode::MissingClass},
        // Each member takes a name and a value: ten members cannot fit in fewer than twenty
        // bytes, even when ten would hold their names.
        {"member count beyond half the file",
         Zeros(Header().u8(5).i32(1).str("R").i32(10), 15), ErrorCode::BadLength},
        {"class in an undefined library", Bytes().header().intClass(1, "R", 1, 5).i32(0).end(), ErrorCode::MissingLibrary},
        {"member class in an undefined library",
         Header().u8(5).i32(1).str("R").i32(1).str("s").u8(4).str("S").i32(8).i32(2).null().end(),
         ErrorCode::MissingLibrary},
        {"null run past the array", Header().u8(16).i32(1).i32(2).u8(13).u8(3).end(), ErrorCode::BadLength},
        {"empty null run", Header().u8(16).i32(1).i32(2).u8(14).i32(0).end(), ErrorCode::BadLength},
        {"null run in a class", RootHoldingS().u8(13).u8(1).end(), ErrorCode::UnexpectedRecord},
        // An in-place value whose member refers back to itself cannot be copied in place.
        {"in-place value inside itself",
         RootHoldingS().u8(5).i32(-3).str("S").i32(1).str("self").u8(2).i32(2).ref(-3).end(), ErrorCode::Cycle},
    };
    for (const auto& c : cases) {
        auto g = nrbf::Read(c.bytes.b);
        ASSERT_FALSE(g.ok()) << c.what;
        EXPECT_EQ(g.error().code, c.code) << c.what << ": " << g.error().message;
        EXPECT_NE(g.error().message.find("at byte"), std::string::npos) << c.what;
    }
}

TEST(NrbfDamage, TruncationAtEveryByteOfARealSave) {
    for (const char* name : {"mono_player_3.nrbf", "mono_settings_changed.nrbf", "mono_player_9_untyped.nrbf"}) {
        auto bytes = Golden(name);
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            auto g = nrbf::Read(cut, {save::KnownClasses()});
            ASSERT_FALSE(g.ok()) << name << " cut to " << size;
            EXPECT_TRUE(g.error().code == ErrorCode::Truncated || g.error().code == ErrorCode::BadLength)
                << name << " cut to " << size << ": " << g.error().message;
        }
    }
}

TEST(NrbfDamage, BitFlipsGiveAnErrorOrAGraphTheWriterAndTheGameCanUse) {
    auto bytes = Golden("mono_player_100.nrbf");
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    int errors = 0;
    for (int i = 0; i < 3000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        auto damaged = bytes;
        // Flips in the first kilobyte hit the class records; the rest mostly hit values.
        std::size_t at = (state >> 33) % (i % 2 ? 1024 : damaged.size());
        damaged[at] ^= static_cast<std::uint8_t>(1u << ((state >> 20) % 8));
        // The game's own mapping takes whatever the reader gives it without harm.
        auto record = save::DecodePlayer(damaged);
        if (!record.ok()) {
            EXPECT_FALSE(record.error().message.empty());
        }
        auto g = nrbf::Read(damaged, {save::KnownClasses()});
        if (!g.ok()) {
            ++errors;
            EXPECT_FALSE(g.error().message.empty());
            continue;
        }
        // Whatever the reader accepts, the writer can write and the reader reads back.
        auto again = nrbf::Write(*g);
        auto back = nrbf::Read(again, {save::KnownClasses()});
        ASSERT_TRUE(back.ok()) << "flip at " << at << ": " << back.error().message;
        EXPECT_EQ(nrbf::Write(*back), again) << "flip at " << at;
    }
    EXPECT_GT(errors, 0);
}

TEST(NrbfDamage, DeepNestingNeedsNoStack) {
    // 200,000 in-place values, each holding the next: far deeper than any call stack.
    constexpr int kDepth = 200'000;
    Bytes b = Header();
    b.u8(5).i32(1).str("N").i32(1).str("next").u8(4).str("N").i32(2).i32(2);
    for (int i = 0; i < kDepth; ++i) b.u8(1).i32(-3 - i).i32(1);
    b.null().end();
    auto g = nrbf::Read(b.b);
    ASSERT_TRUE(g.ok()) << g.error().message;
    EXPECT_EQ(g->objects.size(), static_cast<std::size_t>(kDepth) + 1);
    EXPECT_EQ(nrbf::Write(*g), b.b);
}

}  // namespace
