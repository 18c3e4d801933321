// The one-pass codec against the graph path: the same bytes out, the same records in, the
// layout the game writes read in one pass and every other file left to the graph reader,
// and damage refused with a typed error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "persistence/nrbf/reader.h"
#include "persistence/nrbf/writer.h"
#include "persistence/one_pass.h"
#include "persistence/record_codec.h"
#include "persistence/save_classes.h"
#include "tests/persistence/nrbf_test_bytes.h"
#include "tests/persistence/peer_dump.h"
#include "tests/persistence/sample_record.h"

namespace {

using nrbf_test::Golden;

std::string GraphDump(const std::vector<std::uint8_t>& bytes) {
    auto graph = nrbf::Read(bytes, {save::KnownClasses()});
    if (!graph) return "error: " + graph.error().message;
    auto p = save::PlayerFromGraph(*graph);
    return p ? peer::Dump(**p) : "error: " + p.error().message;
}

TEST(OnePass, WritesTheGraphWritersBytes) {
    std::vector<std::unique_ptr<PlayerManager>> records;
    for (int floors : {0, 1, 2, 3, 100}) records.push_back(sample::Player(floors));
    records.push_back(sample::Player(1, "fresh"));
    // Empty arrays, NaN and infinite floats, the largest date: values the layout must carry.
    auto odd = sample::Player(4);
    odd->slots[2].hasUnlockedElemenet.clear();
    odd->slots[3].hasRechedMilestone.assign(300, true);
    odd->upgreadesCost.clear();
    odd->buyButtonParamsToUnlock.clear();
    odd->cash = std::numeric_limits<float>::quiet_NaN();
    odd->gold = -std::numeric_limits<float>::infinity();
    odd->dateLastPlayed = {engine::kMaxTicks, engine::DateTimeKind::Local};
    records.push_back(std::move(odd));
    for (const auto& r : records) {
        const auto bytes = save::one_pass::WritePlayer(*r);
        EXPECT_EQ(bytes, nrbf::Write(save::PlayerToGraph(*r))) << r->slots.size() << " floors";
        auto back = save::one_pass::ReadPlayer(bytes);
        ASSERT_TRUE(back.ok()) << back.error().message;
        EXPECT_EQ(peer::Dump(**back), peer::Dump(*r));
    }
    SettingsGame changed;
    changed.localizedLanguage = 7;
    changed.isSound = false;
    EXPECT_EQ(save::one_pass::WriteSettings(changed), nrbf::Write(save::SettingsToGraph(changed)));
    auto settings = save::one_pass::ReadSettings(save::one_pass::WriteSettings(changed));
    ASSERT_TRUE(settings.ok()) << settings.error().message;
    EXPECT_EQ((*settings)->localizedLanguage, 7);
    EXPECT_FALSE((*settings)->isSound);
}

TEST(OnePass, ReadsThePlatformsLayoutAndLeavesEveryOtherFileToTheGraphReader) {
    struct Case {
        const char* golden;
        bool onePass;
    };
    for (const auto& c : std::initializer_list<Case>{{"mono_player_3.nrbf", true},
                                                    {"mono_player_100.nrbf", true},
                                                    {"mono_player_1_fresh.nrbf", true},
                                                    {"mono_player_3_over_100.nrbf", true},  // a tail after the end
                                                    {"mono_player_9_untyped.nrbf", false},
                                                    {"mono_player_9_nulls.nrbf", false},
                                                    {"mono_player_4_shared.nrbf", false},
                                                    {"mono_settings_defaults.nrbf", false}}) {
        const auto bytes = Golden(c.golden);
        auto fast = save::one_pass::ReadPlayer(bytes);
        EXPECT_EQ(fast.ok(), c.onePass) << c.golden << (fast ? "" : ": " + fast.error().message);
        if (fast) {
            EXPECT_EQ(peer::Dump(**fast), GraphDump(bytes)) << c.golden;
        }
        // Whichever reader takes it, the game reads the graph reader's record.
        auto decoded = save::DecodePlayer(bytes);
        EXPECT_EQ(decoded ? peer::Dump(**decoded) : "error: " + decoded.error().message, GraphDump(bytes)) << c.golden;
    }
    EXPECT_TRUE(save::one_pass::ReadSettings(Golden("mono_settings_changed.nrbf")).ok());
    EXPECT_FALSE(save::one_pass::ReadSettings(Golden("mono_settings_changed_untyped.nrbf")).ok());
    EXPECT_FALSE(save::one_pass::ReadSettings(Golden("mono_player_3.nrbf")).ok());
}

TEST(OnePass, DamageIsATypedErrorAndNeverAnotherRecord) {
    const auto good = Golden("mono_player_3.nrbf");
    ASSERT_TRUE(save::one_pass::ReadPlayer(good).ok());
    // Every cut ends inside the layout: the reader says so, wherever it falls.
    for (std::size_t length = 0; length < good.size(); ++length) {
        auto cut = save::one_pass::ReadPlayer({good.data(), length});
        ASSERT_FALSE(cut.ok()) << length;
        EXPECT_EQ(cut.error().code, nrbf::ErrorCode::Truncated) << length << ": " << cut.error().message;
    }
    // A changed byte is refused, or read as the graph reader reads it.
    for (std::size_t at = 0; at < good.size(); ++at) {
        auto damaged = good;
        damaged[at] ^= 0x41;
        auto fast = save::one_pass::ReadPlayer(damaged);
        if (!fast) {
            EXPECT_FALSE(fast.error().message.empty());
            continue;
        }
        EXPECT_EQ(peer::Dump(**fast), GraphDump(damaged)) << "byte " << at;
    }
    // A length beyond the bytes left is refused before anything is made for it: here the
    // array of units produced (ArraySinglePrimitive, id 4) claims 2^31 - 1 elements.
    auto huge = good;
    const std::uint8_t record[] = {15, 4, 0, 0, 0};
    auto it = std::search(huge.begin(), huge.end(), std::begin(record), std::end(record));
    ASSERT_NE(it, huge.end());
    std::fill(it + 5, it + 8, 0xFF);
    it[8] = 0x7F;
    auto refused = save::one_pass::ReadPlayer(huge);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, nrbf::ErrorCode::Truncated) << refused.error().message;
}

}  // namespace
