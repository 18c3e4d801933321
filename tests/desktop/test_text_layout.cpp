// Line breaking of labels: wrapping at spaces, line feeds, colour runs and long words.
#include <gtest/gtest.h>

#include "platform/sdl/text_layout.h"

namespace engine {
namespace {

// Every character is 10 pixels wide, 12 in bold.
int Measure(std::string_view text, bool bold) { return static_cast<int>(text.size()) * (bold ? 12 : 10); }

std::vector<std::string> Lines(const TextLayout& layout) {
    std::vector<std::string> lines(layout.lineWidths.size());
    for (const TextPiece& p : layout.pieces) lines[p.line] += p.text;
    return lines;
}

TEST(TextLayout, BreaksAtSpacesWithinTheWidth) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"one two three", 0, {"one two three"}},        // no wrapping
             {"one two three", 130, {"one two three"}},      // fits exactly
             {"one two three", 129, {"one two", "three"}},
             {"one two three", 75, {"one two", "three"}},
             {"one two three", 40, {"one", "two", "three"}}, // "three" sticks out alone
             {"2x\nprofit", 0, {"2x", "profit"}},            // line feeds always break
             {"a\n\nb", 0, {"a", "", "b"}},
             {"extraordinarily long", 50, {"extraordinarily", "long"}},
             {"trailing   ", 0, {"trailing"}},
         }) {
        const TextLayout layout = LayOutText({{c.text, {}, false}}, c.width, Measure);
        EXPECT_EQ(Lines(layout), c.lines) << '"' << c.text << "\" at " << c.width;
    }
}

TEST(TextLayout, LineWidthsLeaveOutTrailingSpacesForAlignment) {
    const TextLayout layout = LayOutText({{"ab cd ef", {}, false}}, 55, Measure);
    ASSERT_EQ(layout.lineCount(), 2);
    EXPECT_EQ(layout.lineWidths[0], 50);  // "ab cd"
    EXPECT_EQ(layout.lineWidths[1], 20);  // "ef"
    EXPECT_EQ(layout.width, 50);
}

TEST(TextLayout, ColourRunsKeepTheirOwnPiecesAndPositions) {
    const std::vector<TextRun> runs{{"Earn ", {}, false}, {"$5", {0, 1, 0, 1}, true}, {" now", {}, false}};
    const TextLayout layout = LayOutText(runs, 0, Measure);
    ASSERT_EQ(layout.pieces.size(), 3u);
    EXPECT_EQ(layout.pieces[1].run, 1u);
    EXPECT_EQ(layout.pieces[1].x, 50);
    EXPECT_EQ(layout.pieces[1].width, 24);  // bold
    EXPECT_EQ(layout.pieces[2].x, 74);
    EXPECT_EQ(layout.width, 114);
}

TEST(TextLayout, AWordSplitByAColourChangeBreaksAsOneWord) {
    // "abc" + "def" (another colour) is one word of 60 pixels: it moves to the next line
    // whole rather than being cut between the colours.
    const std::vector<TextRun> runs{{"xx abc", {}, false}, {"def", {1, 0, 0, 1}, false}};
    const TextLayout layout = LayOutText(runs, 70, Measure);
    EXPECT_EQ(Lines(layout), (std::vector<std::string>{"xx", "abcdef"}));
}

TEST(TextLayout, EmptyTextHasNoLines) {
    EXPECT_EQ(LayOutText({}, 100, Measure).lineCount(), 0);
}

}  // namespace
}  // namespace engine
