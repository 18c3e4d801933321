// JSON read without exceptions: every reader of the game shares one nesting limit, counted
// on the bytes before a document is built, so a hostile file cannot exhaust a stack later.
#include <gtest/gtest.h>

#include <string>

#include "platform/json_text.h"

namespace engine {
namespace {

std::string Nested(int depth, char open, char close) {
    return std::string(static_cast<std::size_t>(depth), open) + std::string(static_cast<std::size_t>(depth), close);
}

TEST(JsonText, DocumentsNestedDeeperThanTheLimitAreRefusedWithWhere) {
    struct Case {
        std::string text;
        bool accepted;
    };
    std::string objects;
    for (int i = 0; i < kMaxJsonDepth; ++i) objects += "{\"a\":";
    objects += "1" + std::string(kMaxJsonDepth, '}');
    const Case cases[] = {
        {Nested(kMaxJsonDepth, '[', ']'), true},
        {Nested(kMaxJsonDepth + 1, '[', ']'), false},
        {objects, true},
        {"[" + objects + "]", false},
        {Nested(100'000, '[', ']'), false},
        // Brackets inside strings, escaped quotes among them, are text, not nesting.
        {"{\"k\": \"" + Nested(500, '[', ']') + "\\\"" + Nested(500, '{', '}') + "\"}", true},
        {"[\"\\\\\"" + Nested(kMaxJsonDepth, '[', ']') + "]", false},
    };
    for (const Case& c : cases) {
        std::string problem;
        const auto document = ParseJson(c.text, problem);
        EXPECT_EQ(document.has_value(), c.accepted) << c.text.substr(0, 80) << ": " << problem;
        EXPECT_EQ(ParseJson(c.text).is_discarded(), !c.accepted) << c.text.substr(0, 80);
        if (!c.accepted) {
            EXPECT_NE(problem.find("nested more than 64 levels deep at line 1, column "), std::string::npos) << problem;
        }
    }
}

}  // namespace
}  // namespace engine
