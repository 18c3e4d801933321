// The log keeps a terminal safe: what a damaged file puts into a message is escaped.
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Log, ControlCharactersAndBrokenUtf8AreEscapedAndTextKept) {
    struct Case {
        std::string text, want;
    };
    for (const Case& c : std::vector<Case>{
             {"plain text, 100 % [ok]", "plain text, 100 % [ok]"},
             {"\x1b]0;owned\x07title", "\\x1b]0;owned\\x07title"},  // sets a terminal's title
             {"two\nlines\r\tand\x7f", "two\\x0alines\\x0d\\x09and\\x7f"},
             {std::string("nul\0byte", 8), "nul\\x00byte"},
             {"B\xc3\xbcro \xe2\x80\x94 \xf0\x9f\x8f\xa2", "B\xc3\xbcro \xe2\x80\x94 \xf0\x9f\x8f\xa2"},  // kept
             {"csi \xc2\x9b" "2J", "csi \\xc2\\x9b2J"},                   // C1 control in UTF-8
             {"cut \xe2\x80", "cut \\xe2\\x80"},
             {"\xff\xc0\x80\xed\xa0\x80", "\\xff\\xc0\\x80\\xed\\xa0\\x80"},  // never UTF-8, overlong, surrogate
         }) {
        EXPECT_EQ(Printable(c.text), c.want) << c.want;
        LogCapture log;
        Log::Warning(c.text);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, c.want);
    }
}

}  // namespace
}  // namespace engine
