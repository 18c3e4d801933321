// Whole-file reads and atomic replacement: the target is the old bytes or the new, never half.
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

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

TEST_F(FileIoTest, ReadOfMissingOrNonRegularFileIsEmptyHanded) {
    EXPECT_EQ(ReadWholeFile(dir / "missing"), std::nullopt);
    EXPECT_EQ(ReadWholeFile(dir), std::nullopt);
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

}  // namespace
}  // namespace engine
