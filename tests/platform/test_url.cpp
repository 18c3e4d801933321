// Opening web addresses: only plain http(s) addresses reach the opener.
#include "platform/url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"

namespace engine {
namespace {

// Puts a recording opener in place of a real one: it notes the address it is given and answers
// with `openerAnswer`, so a test sees both what got through and what came back.
class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUrlOpener([this](std::string_view url) {
            opened.emplace_back(url);
            return openerAnswer;
        });
    }
    // The opener holds `this`, so it has to be removed before the fixture is destroyed.
    void TearDown() override { SetUrlOpener({}); }

    std::vector<std::string> opened;
    bool openerAnswer = true;
};

TEST_F(OpenUrlTest, HttpAndHttpsAddressesReachTheOpenerUnchanged) {
    for (const char* url : {"https://example.com", "http://example.com/path?q=1&r=a b#frag",
                            "HTTPS://Example.com/", "https://bücher.example/ä"}) {
        opened.clear();
        EXPECT_TRUE(OpenURL(url)) << url;
        ASSERT_EQ(opened.size(), 1u) << url;
        EXPECT_EQ(opened[0], url);
    }
    openerAnswer = false;
    EXPECT_FALSE(OpenURL("https://example.com"));  // the opener's own failure is passed on

    // An empty opener stands for having no window. Unlike a refusal by the opener, this also logs
    // a warning.
    SetUrlOpener({});
    LogCapture log;
    EXPECT_FALSE(OpenURL("https://example.com")) << "without a window nothing can open it";
    EXPECT_TRUE(log.Contains("no window", LogLevel::Warning));
}

TEST_F(OpenUrlTest, OtherAddressesAreRefusedWithAWarning) {
    using namespace std::string_literals;
    for (const std::string& url : {""s, "example.com"s, "file:///etc/passwd"s, "javascript:alert(1)"s,
                                   "ftp://example.com"s, "https://"s, "https:///path"s, "http:/example.com"s,
                                   " https://example.com"s, "--help https://example.com"s,
                                   "https://example.com/\nrm -rf"s, "https://example.com/\x7f"s,
                                   "https://example.com/\0x"s}) {
        // A fresh capture for each address, so an earlier warning cannot satisfy the check.
        LogCapture log;
        EXPECT_FALSE(OpenURL(url)) << url;
        EXPECT_TRUE(log.Contains("OpenURL: refused", LogLevel::Warning)) << url;
    }
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace engine
