// Whole-file reads and atomic replacement: the target is the old bytes or the new, never half.
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include "platform/log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("storeys-fileio-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Names in the folder other than the ones a test made itself: left-over temporaries.
    std::size_t EntryCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    fs::path dir;
};

TEST_F(FileIoTest, WriteReplacesTheWholeFileAndLeavesNoTemporary) {
    const fs::path file = dir / "PlayerManager";
    std::string binary("\x00\x01\xff\n\r", 5);
    binary += std::string(200'000, 'x');  // more than one read buffer
    for (const std::string& bytes : {std::string("a longer first version\n"), std::string("short"),
                                     std::string(), binary}) {
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(file, bytes, &error)) << error;
        EXPECT_EQ(ReadWholeFile(file), bytes);
        EXPECT_EQ(EntryCount(), 1u);
    }
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileIoTest, ReadOfMissingOrNonRegularFileIsEmptyHandedAndSaysWhy) {
    // The FIFO returns at once: a plain open would wait for a writer for ever.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_TRUE(WriteFileAtomically(dir / "big", std::string(100, 'x')));
    struct Case {
        fs::path path;
        std::string problem;
    };
    for (const Case& c : std::vector<Case>{{dir / "missing", "cannot be opened: No such file"},
                                           {dir, "is not a regular file"},
                                           {dir / "fifo", "is not a regular file"},
                                           {"/dev/null", "is not a regular file"}}) {
        std::string problem;
        EXPECT_EQ(ReadWholeFile(c.path, &problem), std::nullopt) << c.path;
        EXPECT_EQ(problem.rfind(c.path.string() + " " + c.problem, 0), 0u) << problem;
        EXPECT_EQ(ReadWholeFile(c.path), std::nullopt) << "the problem is optional";
    }
    std::string problem;
    EXPECT_EQ(ReadWholeFile(dir / "big", &problem, 99), std::nullopt);
    EXPECT_NE(problem.find("is 100 bytes, more than the 99 expected"), std::string::npos) << problem;
    EXPECT_EQ(ReadWholeFile(dir / "big", &problem, 100), std::string(100, 'x'));
}

TEST_F(FileIoTest, StaleTemporariesOfAnInterruptedWriteAreRemovedAndNothingElse) {
    for (const char* name : {".PlayerManager.tmp-a1B2c3", ".prefs.tmp-XYZ123", ".SettingsGame.backup.tmp-000000"}) {
        ASSERT_TRUE(WriteFileAtomically(dir / "keep", std::string(10, 'x')));
        fs::rename(dir / "keep", dir / name);
    }
    // Another program's temporary in the same folder (".x", ".notes.txt") is not ours.
    const char* kept[] = {"PlayerManager", ".PlayerManager.tmp-short", "PlayerManager.tmp-a1B2c3", ".tmp-abcdef",
                          ".x.tmp-abcdefg", ".x.tmp-abcdef", ".notes.txt.tmp-Q1w2E3"};
    for (const char* name : kept) ASSERT_TRUE(WriteFileAtomically(dir / name, "y"));
    fs::create_directory(dir / ".folder.tmp-abcdef");
    const RemovedFiles removed =
        RemoveStaleTemporaries(dir, {"PlayerManager", "prefs", "SettingsGame.backup", "folder", "tmp-abcdef"});
    EXPECT_EQ(removed.files, 3);
    EXPECT_EQ(removed.bytes, 30u);
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / ".folder.tmp-abcdef"));
    EXPECT_EQ(EntryCount(), std::size(kept) + 1);
    EXPECT_EQ(RemoveStaleTemporaries(dir / "missing", {"PlayerManager"}).files, 0);
}

TEST_F(FileIoTest, FailedWriteKeepsTheOldTargetAndRemovesTheTemporary) {
    // The rename fails when the target is a non-empty folder: everything before it succeeded.
    const fs::path target = dir / "SettingsGame";
    fs::create_directories(target / "inside");
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(target, "new bytes", &error));
    EXPECT_NE(error.find(target.string()), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_EQ(EntryCount(), 1u);

    // A missing folder fails before anything is written; the error pointer is optional.
    EXPECT_FALSE(WriteFileAtomically(dir / "no-such-folder" / "file", "x"));
    EXPECT_FALSE(WriteFileAtomically(dir / "no-such-folder" / "file", "x", &error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FileIoTest, CopyReplacesTheTargetAndFailsCleanlyWithoutASource) {
    const fs::path save = dir / "PlayerManager";
    const fs::path backup = dir / "PlayerManager.bak";
    ASSERT_TRUE(WriteFileAtomically(save, "current save"));
    ASSERT_TRUE(WriteFileAtomically(backup, "older backup"));
    std::string error;
    ASSERT_TRUE(CopyFileAtomically(save, backup, &error)) << error;
    EXPECT_EQ(ReadWholeFile(backup), "current save");
    EXPECT_EQ(ReadWholeFile(save), "current save");

    EXPECT_FALSE(CopyFileAtomically(dir / "missing", backup, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_EQ(ReadWholeFile(backup), "current save");
    EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(FileIoTest, WriterLeavesEachFileWithTheNewestBytesAndLogsAFailureNamingIt) {
    const fs::path schedule = dir / "notifications.json", other = dir / "other";
    LogCapture log;
    {
        FileWriter writer;
        for (int i = 0; i < 50; ++i) writer.Write(schedule, "version " + std::to_string(i));
        writer.Write(other, "one");
        writer.Write(dir / "no-such-folder" / "file", "lost");
        writer.Finish();
        EXPECT_EQ(ReadWholeFile(schedule), "version 49");
        EXPECT_EQ(ReadWholeFile(other), "one");
        EXPECT_TRUE(log.Contains("no-such-folder", LogLevel::Warning));

        // What is handed over just before the writer goes is written all the same.
        writer.Write(schedule, "last");
    }
    EXPECT_EQ(ReadWholeFile(schedule), "last");
    EXPECT_EQ(EntryCount(), 2u) << "no temporary is left behind";
}

TEST_F(FileIoTest, ACleanUpOfStaleTemporariesLeavesTheWritersOwnAlone) {
    // The start-up clean-up can meet a temporary that a writer thread is filling.
    const fs::path file = dir / "notifications.json";
    const std::string bytes(256 * 1024, 'n');
    LogCapture log;
    FileWriter writer;
    for (int round = 0; round < 100; ++round) {
        writer.Write(file, bytes + std::to_string(round));
        for (int sweep = 0; sweep < 20; ++sweep) RemoveStaleTemporaries(dir, {"notifications.json"});
        writer.Finish();
    }
    EXPECT_FALSE(log.Contains("Cannot write", LogLevel::Warning));
    EXPECT_EQ(ReadWholeFile(file), bytes + "99");
}

}  // namespace
}  // namespace engine
