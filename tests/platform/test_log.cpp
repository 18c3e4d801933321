// The log keeps a terminal safe: what a damaged file puts into a message is escaped.
#include "platform/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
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

namespace engine {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each run starts a fresh file; the two before it are kept beside it, older ones dropped,
// and a run that writes past the limit moves on to a fresh file too.
TEST(LogFile, EachRunStartsAFreshFileAndKeepsTheTwoBefore) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("storeys-log-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "storeys.log";
    Log::SetVerbose(false);  // the plain lines of this test stay off the terminal
    for (const char* run : {"first run", "second run", "third run", "fourth run"}) {
        ASSERT_TRUE(Log::OpenFile(file));
        Log::Info(run);
        Log::Warning(std::string(run) + " warns");
        Log::CloseFile();
    }
    Log::SetVerbose(true);
    const std::string now = ReadAll(file);
    EXPECT_NE(now.find("fourth run\n"), std::string::npos) << now;
    EXPECT_NE(now.find("warning: fourth run warns\n"), std::string::npos) << now;
    EXPECT_TRUE(std::regex_search(now, std::regex(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ fourth run\n)"))) << now;
    EXPECT_NE(ReadAll(dir / "storeys.log.1").find("third run"), std::string::npos);
    EXPECT_NE(ReadAll(dir / "storeys.log.2").find("second run"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "storeys.log.3"));

    ASSERT_TRUE(Log::OpenFile(file));
    Log::SetVerbose(false);
    const std::string line(1000, 'x');
    for (std::uintmax_t written = 0; written < Log::kLogFileLimit + 2000; written += line.size()) Log::Info(line);
    Log::Info("after the limit");
    Log::SetVerbose(true);
    Log::CloseFile();
    EXPECT_LT(std::filesystem::file_size(file), Log::kLogFileLimit / 10);
    EXPECT_NE(ReadAll(file).find("after the limit"), std::string::npos);
    EXPECT_GE(std::filesystem::file_size(dir / "storeys.log.1"), Log::kLogFileLimit);

    // A file that cannot be written says why and the log goes on without it.
    std::string error;
    EXPECT_FALSE(Log::OpenFile(dir / "missing" / "storeys.log", &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
