// The desktop program's command line: every option parses and has its line in --help.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "apps/storeys/options.h"
#include "platform/file_io.h"

namespace desktop {
namespace {

// Hands argument lists to ParseOptions and checks the options it returns or the message it leaves
// in the error string. The first test holds three texts together that nothing else here joins: the
// parser, the Usage() output and the manual page in the source tree. Its table is written by hand,
// so a new option is covered once it has a row here. The other two tests look at the parsed values
// and at the exact wording of two refusals.
TEST(CommandLine, EveryOptionParsesAndHelpGivesItOneLine) {
    const std::vector<std::vector<std::string>> options = {
        {"--data-dir", "saves"}, {"--content-dir", "content"}, {"--script", "play.script"},
        {"--screenshot-dir", "shots"}, {"--clock-start", "2025-01-01T12:00:00Z"}, {"--headless"},
        {"--seconds", "2"}, {"--window-size", "540x960"}, {"--scene", "Main"}, {"--renderer", "software"},
        {"--adverts", "none"}, {"--developer"}, {"--remote-config", "https://example.com/rc.json"},
        {"--verbose"}, {"--version"}, {"--help"}};
    const std::string usage = Usage();
    const std::string manual = engine::ReadWholeFile(std::filesystem::path(STOREYS_SOURCE_DIR) / "packaging" / "storeys.6").value_or("");
    ASSERT_FALSE(manual.empty());
    for (const auto& option : options) {
        std::vector<std::string> args = option;
        // This row becomes {"--headless", "--seconds", "2"}; the other rows are parsed on their
        // own.
        if (option[0] == "--seconds") args.insert(args.begin(), "--headless");
        std::string error;
        EXPECT_TRUE(ParseOptions(args, error)) << option[0] << ": " << error;

        int lines = 0;
        std::istringstream in(usage);
        for (std::string line; std::getline(in, line);) {
            // A match at position 0 means the line starts with the option. The space after the
            // name keeps a longer option with the same beginning from counting, as well as a
            // mention inside another option's text.
            if (line.rfind("  " + option[0] + " ", 0) == 0) ++lines;
        }
        EXPECT_EQ(lines, 1) << option[0] << " in\n" << usage;

        // The manual page lists it too (roff writes its dashes as "\-").
        std::string roff;
        // "--data-dir" becomes "\-\-data\-dir" before the search.
        for (const char c : option[0]) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find(roff), std::string::npos) << option[0] << " is not in packaging/storeys.6";
    }
}

TEST(CommandLine, VersionIsAskedForAndNamesTheGame) {
    std::string error;
    const auto options = ParseOptions({"--version"}, error);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->version);
    EXPECT_FALSE(options->help);
    const std::string text = VersionText();
    EXPECT_EQ(text.rfind("storeys ", 0), 0u) << text;
    // Only the length is compared: more than the 9 characters of "storeys \n" must come back.
    EXPECT_GT(text.size(), std::string("storeys \n").size()) << "a version number follows the name";
}

TEST(CommandLine, TheAdvertModeIsReadyByDefaultAndOneOfFourNames) {
    std::string error;
    auto o = ParseOptions({}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->adverts, SponsoredBreakService::Mode::ready);
    o = ParseOptions({"--adverts", "fail-show"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->adverts, SponsoredBreakService::Mode::failShow);
    EXPECT_FALSE(ParseOptions({"--adverts", "sometimes"}, error));
    EXPECT_EQ(error, "--adverts: 'sometimes' is not one of ready, none, fail-load, fail-show");
    EXPECT_FALSE(ParseOptions({"--adverts"}, error));
    EXPECT_EQ(error, "--adverts needs a value");
}

}  // namespace
}  // namespace desktop
