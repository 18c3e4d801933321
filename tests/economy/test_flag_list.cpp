// The records' flag lists: the same flags as a plain vector<bool> through every way a list
// grows, shrinks and is set, on both sides of the flags kept inside the list.
#include <vector>

#include <gtest/gtest.h>

#include "economy/flag_list.h"

namespace {

void ExpectSame(const FlagList& list, const std::vector<bool>& want, const char* step) {
    ASSERT_EQ(list.size(), want.size()) << step;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(list[i], want[i]) << step << " flag " << i;
    std::vector<bool> iterated(list.begin(), list.end());
    EXPECT_EQ(iterated, want) << step;
}

TEST(FlagList, KeepsTheFlagsOfAVectorOfBoolAcrossTheInlineWord) {
    FlagList list;
    std::vector<bool> want;
    auto both = [&](auto onList, auto onWant, const char* step) {
        onList(list);
        onWant(want);
        ExpectSame(list, want, step);
    };
    both([](FlagList& l) { l.assign(5, true); }, [](auto& w) { w.assign(5, true); }, "assign 5 on");
    both([](FlagList& l) { l.resize(130); }, [](auto& w) { w.resize(130); }, "grow past two words");
    both([](FlagList& l) { l.Set(63), l.Set(64), l.Set(129); },
         [](auto& w) { w[63] = w[64] = w[129] = true; }, "set at the word edges");
    both([](FlagList& l) { l.Set(2, false); }, [](auto& w) { w[2] = false; }, "clear one");
    both([](FlagList& l) { l.resize(64); }, [](auto& w) { w.resize(64); }, "cut to the inline word");
    // Flags cut off come back off when the list grows again.
    both([](FlagList& l) { l.resize(70); }, [](auto& w) { w.resize(70); }, "grow again");
    both([](FlagList& l) { l.resize(3); }, [](auto& w) { w.resize(3); }, "cut inside the word");
    both([](FlagList& l) { l.resize(66, true); }, [](auto& w) { w.resize(66, true); }, "grow with flags on");
    both([](FlagList& l) { l.push_back(false), l.push_back(true); },
         [](auto& w) { w.push_back(false), w.push_back(true); }, "push back");
    both([](FlagList& l) { l.clear(); }, [](auto& w) { w.clear(); }, "clear");
    EXPECT_TRUE(list.empty());
}

TEST(FlagList, AssignEachAndEqualityWordByWord) {
    for (std::size_t n : {0u, 1u, 63u, 64u, 65u, 200u}) {
        FlagList list;
        list.assign(300, true);  // longer, all on: nothing of it may survive
        list.AssignEach(n, [](std::size_t i) { return i % 3 == 1; });
        std::vector<bool> want(n);
        for (std::size_t i = 0; i < n; ++i) want[i] = i % 3 == 1;
        ExpectSame(list, want, "assign each");

        FlagList built;
        for (bool flag : want) built.push_back(flag);
        EXPECT_EQ(list, built) << n << " flags";
        if (n > 0) {
            built.Set(n - 1, !built.back());
            EXPECT_NE(list, built) << n << " flags, the last one differing";
        }
    }
    EXPECT_NE(FlagList({false}), FlagList({false, false})) << "lists of other lengths";
}

}  // namespace
