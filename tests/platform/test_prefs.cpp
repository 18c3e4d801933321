// The preference store: values survive a reload, any text key survives the file, and a
// damaged file costs only its bad lines.
#include "platform/prefs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each test points Paths at a directory of its own under the system's temporary folder and resets
// the static store, which then loads its file on first use. Values go in through PlayerPrefs,
// Reload() drops what is in memory, and the next read has to come from the file. Damaged content
// is put on disk before that first read, with a LogCapture already open, because the warnings are
// raised while loading. The store and the data directory are process-wide, so TearDown undoes
// both.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart. Tests within one
        // process share the path, which is why leftovers are removed before and after each.
        dir = fs::temp_directory_path() / ("storeys-prefs-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        Paths::SetDataDirectory(dir);
        // The reset has to follow SetDataDirectory: a store that has already loaded stays with its
        // old file until it is reset.
        PlayerPrefs::ResetForTests();
    }
    void TearDown() override {
        PlayerPrefs::ResetForTests();
        Paths::SetDataDirectory({});
        fs::remove_all(dir);
    }
    // What a fresh start of the game would read.
    void Reload() { PlayerPrefs::ResetForTests(); }
    fs::path file() const { return dir / "prefs"; }

    fs::path dir;
};

TEST_F(PlayerPrefsTest, MissingFileReadsAsEmptyWithoutWarnings) {
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::HasKey("ManagersPopup"));
    EXPECT_EQ(PlayerPrefs::GetInt("ManagersPopup"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("ManagersPopup", 7), 7);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(fs::exists(file()));  // reading alone writes nothing
}

TEST_F(PlayerPrefsTest, ChangesAreOnDiskAtOnceAndSurviveAReload) {
    PlayerPrefs::SetInt("ManagersPopup", 1);
    // INT_MIN needs care in a text format: its magnitude, 2147483648, is one more than an int can
    // hold, so reading the digits first and negating afterwards would overflow.
    PlayerPrefs::SetInt("negative", INT_MIN);
    PlayerPrefs::SetInt("largest", INT_MAX);
    PlayerPrefs::SetInt("changed", 1);
    PlayerPrefs::SetInt("changed", 2);
    PlayerPrefs::SetInt("gone", 5);
    PlayerPrefs::DeleteKey("gone");
    PlayerPrefs::DeleteKey("never there");
    Reload();  // no Save(): each change was written when made
    EXPECT_EQ(PlayerPrefs::GetInt("ManagersPopup"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("negative"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("largest"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetInt("changed"), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_TRUE(PlayerPrefs::HasKey("changed"));

    PlayerPrefs::DeleteAll();
    Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("ManagersPopup"));
    EXPECT_EQ(ReadWholeFile(file()), "");
}

TEST_F(PlayerPrefsTest, AnyTextKeySurvivesTheFile) {
    using namespace std::string_literals;
    // The keys attack the file format itself: '=' separates key and value, '%' starts an escape
    // and a line break ends an entry. The s suffix keeps the whole of "nul\0inside", which as a
    // plain C string would end at the zero byte. The last key is not valid UTF-8.
    const std::string keys[] = {""s, "a=b"s, "=="s, "100%"s, "%41"s, "line\nbreak"s, "tab\tand\rreturn"s,
                                "nul\0inside"s, " padded "s, "ünïcødé"s, "\x7f\xff"s};
    // Values start at 1 and differ per key, so two keys that collapsed into one entry would show
    // up, and a lost key would read as the fallback -1.
    for (std::size_t i = 0; i < std::size(keys); ++i) PlayerPrefs::SetInt(keys[i], static_cast<int>(i) + 1);
    Reload();
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(PlayerPrefs::GetInt(keys[i], -1), static_cast<int>(i) + 1) << i;
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("A"));  // "%41" stayed itself and did not become "A"
}

TEST_F(PlayerPrefsTest, DamagedLinesAreSkippedWithAWarningAndGoodOnesKept) {
    fs::create_directories(dir);
    ASSERT_TRUE(WriteFileAtomically(file(),
                                    "good=1\n"
                                    "no separator\n"
                                    "number=12abc\n"
                                    "toolarge=2147483648\n"
                                    "empty=\n"
                                    "bad%zzescape=3\n"
                                    "cut%4=3\n"
                                    "\n"
                                    "also=-2\r\n"
                                    "last=4"));  // no final newline
    // The capture must be open before the first GetInt, since that call loads the file and logs
    // the warnings.
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("last"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("also"), -2) << "a line ending in CR LF is read";
    for (const char* key : {"number", "toolarge", "empty"}) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    for (const char* line : {" line 2:", " line 3:", " line 4:", " line 5:", " line 6:", " line 7:"}) {
        EXPECT_TRUE(log.Contains(file().string() + line, LogLevel::Warning)) << line;
    }
    EXPECT_EQ(log.lines().size(), 6u);

    PlayerPrefs::SetInt("new", 9);  // the rewrite keeps the good lines only
    Reload();
    // A second load without warnings shows that the damaged lines are gone from the file, not
    // merely ignored again.
    LogCapture quiet;
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("new"), 9);
    EXPECT_TRUE(quiet.lines().empty());
}

TEST_F(PlayerPrefsTest, BinaryGarbageNeverCrashes) {
    fs::create_directories(dir);
    std::string garbage;
    // 7919 is odd, so its multiples modulo 256 run through all 256 byte values before repeating;
    // 4096 bytes hold each value 16 times, line breaks, '=' and '%' included.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) & 0xFF);
    ASSERT_TRUE(WriteFileAtomically(file(), garbage));
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("anything", 3), 3);
    EXPECT_TRUE(log.Contains(file().string(), LogLevel::Warning));
}

TEST_F(PlayerPrefsTest, AFifoInTheFilesPlaceIsRefusedAtOnce) {
    // A plain open of a FIFO waits for a writer for ever.
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("ManagersPopup", 5), 5);
    EXPECT_TRUE(log.Contains("prefs: " + file().string() + " is not a regular file", LogLevel::Warning));
}

TEST_F(PlayerPrefsTest, FailedWriteIsLoggedAndKeptInMemoryUntilSaveSucceeds) {
    // A folder in the file's place makes every write fail.
    fs::create_directories(file() / "blocker");
    LogCapture log;
    PlayerPrefs::SetInt("ManagersPopup", 1);
    EXPECT_TRUE(log.Contains("prefs: cannot save " + file().string(), LogLevel::Warning));
    EXPECT_EQ(PlayerPrefs::GetInt("ManagersPopup"), 1);

    // With the folder gone the path is free again. Save() writes the value that was only in
    // memory, and the reload proves that it reached the disk.
    fs::remove_all(file());
    PlayerPrefs::Save();
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("ManagersPopup"), 1);
}

TEST_F(PlayerPrefsTest, ResetReadsTheCurrentDataDirectory) {
    PlayerPrefs::SetInt("where", 1);
    const fs::path other = dir / "other";
    Paths::SetDataDirectory(other);
    PlayerPrefs::SetInt("where", 2);  // still the file that was loaded
    Reload();
    // The reset took up the new directory, where no preference file exists.
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
    Paths::SetDataDirectory(dir);
    Reload();
    // The 2 went to the first file although Paths already named the other directory when it was
    // set.
    EXPECT_EQ(PlayerPrefs::GetInt("where"), 2);
}

}  // namespace
}  // namespace engine
