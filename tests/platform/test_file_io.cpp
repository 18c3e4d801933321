// Whole-file reads and atomic replacement: the target is the old bytes or the new, never half.
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include "platform/log.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder named after the process id. SetUp removes it first as well, in
// case an earlier run ended before its TearDown.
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
        // Counts hidden names and folders too, but does not look inside folders. Tests compare it
        // with the number of entries they made, so one left-over temporary shows up as one too
        // many.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    fs::path dir;
};

TEST_F(FileIoTest, WriteReplacesTheWholeFileAndLeavesNoTemporary) {
    const fs::path file = dir / "PlayerManager";
    // The explicit length keeps the zero byte at the start; built from the pointer alone, the
    // string would end there and be empty.
    std::string binary("\x00\x01\xff\n\r", 5);
    binary += std::string(200'000, 'x');  // more than one read buffer
    // The order matters: a short text after a longer one would show an old tail if the file were
    // overwritten in place, and the empty one must give a file that exists with nothing in it.
    for (const std::string& bytes : {std::string("a longer first version\n"), std::string("short"),
                                     std::string(), binary}) {
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(file, bytes, &error)) << error;
        EXPECT_EQ(ReadWholeFile(file), bytes);
        EXPECT_EQ(EntryCount(), 1u);
    }
    // Masked to the permission bits, the mode must be exactly owner read and write, with nothing
    // for group or others.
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
    // The read must be refused for what the path is, not for what it holds: a name that does not
    // exist, a folder, a pipe and a character device.
    for (const Case& c : std::vector<Case>{{dir / "missing", "cannot be opened: No such file"},
                                           {dir, "is not a regular file"},
                                           {dir / "fifo", "is not a regular file"},
                                           {"/dev/null", "is not a regular file"}}) {
        std::string problem;
        EXPECT_EQ(ReadWholeFile(c.path, &problem), std::nullopt) << c.path;
        // A search limited to position 0 that returns 0 means "starts with", so the message must
        // open with the path and then the reason.
        EXPECT_EQ(problem.rfind(c.path.string() + " " + c.problem, 0), 0u) << problem;
        EXPECT_EQ(ReadWholeFile(c.path), std::nullopt) << "the problem is optional";
    }
    std::string problem;
    // The limit is inclusive: with 100 bytes in the file, 99 refuses it and 100 accepts it. A
    // refusal returns nullopt, not the first 99 bytes.
    EXPECT_EQ(ReadWholeFile(dir / "big", &problem, 99), std::nullopt);
    EXPECT_NE(problem.find("is 100 bytes, more than the 99 expected"), std::string::npos) << problem;
    EXPECT_EQ(ReadWholeFile(dir / "big", &problem, 100), std::string(100, 'x'));
}

TEST_F(FileIoTest, StaleTemporariesOfAnInterruptedWriteAreRemovedAndNothingElse) {
    // A temporary's name is a dot, a name, ".tmp-" and exactly six characters. The name itself may
    // contain dots, as the third one does.
    for (const char* name : {".PlayerManager.tmp-a1B2c3", ".prefs.tmp-XYZ123", ".SettingsGame.backup.tmp-000000"}) {
        // Written as "keep" and then renamed, so "keep" is gone after each turn and three files of
        // 10 bytes remain for the clean-up to count.
        ASSERT_TRUE(WriteFileAtomically(dir / "keep", std::string(10, 'x')));
        fs::rename(dir / "keep", dir / name);
    }
    // Each name misses the pattern in one way: no mark at all, five characters at the end, no
    // leading dot, nothing between the dot and the mark, seven characters at the end.
    const char* kept[] = {"PlayerManager", ".PlayerManager.tmp-short", "PlayerManager.tmp-a1B2c3", ".tmp-abcdef",
                          ".x.tmp-abcdefg"};
    for (const char* name : kept) ASSERT_TRUE(WriteFileAtomically(dir / name, "y"));
    // The name fits the pattern in full, but it belongs to a folder, and only files may be
    // removed.
    fs::create_directory(dir / ".folder.tmp-abcdef");
    const RemovedFiles removed = RemoveStaleTemporaries(dir);
    EXPECT_EQ(removed.files, 3);
    EXPECT_EQ(removed.bytes, 30u);
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / ".folder.tmp-abcdef"));
    // The five kept files and the folder, six entries, are all that is left.
    EXPECT_EQ(EntryCount(), std::size(kept) + 1);
    EXPECT_EQ(RemoveStaleTemporaries(dir / "missing").files, 0);
}

// A rename onto a non-empty folder is refused by the system, so the failure comes at the last
// step, when the temporary is already full and has to be cleaned up. The one entry counted is the
// target itself.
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

// The backup already exists with other text, so the copy has to replace it. The second copy fails
// for want of a source and must leave the backup with what the first one put there.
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

// Fifty quick writes to one path may be merged, so the test asks for the newest bytes and not for
// fifty writes. The failing write stands after the others in the queue and must be logged without
// costing them anything.
TEST_F(FileIoTest, WriterLeavesEachFileWithTheNewestBytesAndLogsAFailureNamingIt) {
    const fs::path schedule = dir / "notifications.json", other = dir / "other";
    // Declared before the writer, so it is still capturing when the writer's destructor finishes
    // its last work.
    LogCapture log;
    {
        FileWriter writer;
        for (int i = 0; i < 50; ++i) writer.Write(schedule, "version " + std::to_string(i));
        writer.Write(other, "one");
        writer.Write(dir / "no-such-folder" / "file", "lost");
        // The files and the log can be checked after this call because it waits for the writes
        // handed over so far.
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
    // A quarter of a megabyte takes a while to write, which gives the sweeps a chance to meet a
    // half-filled temporary.
    const std::string bytes(256 * 1024, 'n');
    LogCapture log;
    FileWriter writer;
    // Whether a sweep meets the temporary is a matter of timing, hence the many rounds. Finish
    // comes after the sweeps; before them, the writer would have nothing under way to be
    // disturbed.
    for (int round = 0; round < 100; ++round) {
        writer.Write(file, bytes + std::to_string(round));
        for (int sweep = 0; sweep < 20; ++sweep) RemoveStaleTemporaries(dir);
        writer.Finish();
    }
    // A temporary taken away from the writer would make its rename fail, which would appear here
    // as a warning.
    EXPECT_FALSE(log.Contains("Cannot write", LogLevel::Warning));
    EXPECT_EQ(ReadWholeFile(file), bytes + "99");
}

TEST_F(FileIoTest, AReplacementKeepsTheFileItReplacesAsTheBackup) {
    const fs::path file = dir / "PlayerManager", backup = dir / "PlayerManager.backup";
    std::string error, problem;
    // Starts as true so that the false expected below must have been set by the call.
    bool backedUp = true;
    ASSERT_TRUE(ReplaceKeepingBackup(file, backup, "first", &error, &problem, &backedUp)) << error;
    EXPECT_FALSE(backedUp) << "nothing to keep on the first write";
    EXPECT_FALSE(fs::exists(backup));
    for (const std::string next : {"second", "third, a longer one", ""}) {
        // Read before the replacement, since afterwards these bytes should be found in the backup
        // alone.
        const std::string before = *ReadWholeFile(file);
        ASSERT_TRUE(ReplaceKeepingBackup(file, backup, next, &error, &problem, &backedUp)) << error;
        EXPECT_TRUE(backedUp && problem.empty()) << problem;
        EXPECT_EQ(ReadWholeFile(file), next);
        EXPECT_EQ(ReadWholeFile(backup), before);
        // The link count is the number of names a file has. During a replacement the old file can
        // have two for a moment; afterwards both files must be back to one.
        EXPECT_EQ(fs::hard_link_count(file), 1u);
        EXPECT_EQ(fs::hard_link_count(backup), 1u) << "the backup shares nothing with the new file";
        EXPECT_EQ(EntryCount(), 2u) << "no temporary is left behind";
    }
}

// Two kinds of trouble with different outcomes: if the new file cannot be put in place the call
// fails and the old backup stays, but if just the backup cannot be made the call succeeds and
// reports the reason separately.
TEST_F(FileIoTest, AFailedReplacementChangesNeitherFileAndABackupInTheWayDoesNotStopIt) {
    const fs::path file = dir / "SettingsGame", backup = dir / "SettingsGame.backup";
    // The new file cannot take the place of a non-empty folder.
    fs::create_directories(file / "inside");
    ASSERT_TRUE(WriteFileAtomically(backup, "older"));
    std::string error, problem;
    // The backup must still hold "older": a write that fails must not have used up the earlier
    // backup.
    EXPECT_FALSE(ReplaceKeepingBackup(file, backup, "new", &error, &problem));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    EXPECT_EQ(ReadWholeFile(backup), "older");
    EXPECT_EQ(EntryCount(), 2u);
    EXPECT_FALSE(ReplaceKeepingBackup(dir / "no-such-folder" / "file", backup, "x", &error));
    EXPECT_EQ(ReadWholeFile(backup), "older");

    // A folder where the backup goes: the write is made, and says why there is no backup.
    fs::remove_all(file);
    fs::remove(backup);
    ASSERT_TRUE(WriteFileAtomically(file, "old"));
    // A non-empty folder cannot be replaced by a file, so the backup step has to fail while the
    // way for the file itself is clear.
    fs::create_directories(backup / "inside");
    bool backedUp = true;
    ASSERT_TRUE(ReplaceKeepingBackup(file, backup, "new", &error, &problem, &backedUp)) << error;
    EXPECT_FALSE(backedUp);
    EXPECT_NE(problem.find(backup.string()), std::string::npos) << problem;
    EXPECT_EQ(ReadWholeFile(file), "new");
    EXPECT_EQ(EntryCount(), 2u) << "no temporary is left behind";
}

// A write with a backup cannot be merged with the next one, because each replaced version has to
// pass through the backup. So 20 saves and one failure give 21 outcomes, in the order they were
// handed over.
TEST_F(FileIoTest, WriterReportsEachOutcomeOnTheOwnersThreadAndKeepsEveryBackedUpWrite) {
    const fs::path file = dir / "PlayerManager", backup = dir / "PlayerManager.backup";
    // The list and the flag are declared before the writer because its destructor still calls the
    // callback. No lock is needed as long as the callback runs on the owner's thread, which the
    // flag checks.
    std::vector<FileWriter::Outcome> heard;
    const auto owner = std::this_thread::get_id();
    bool onOwner = true;
    {
        FileWriter writer([&](const FileWriter::Outcome& outcome) {
            onOwner = onOwner && std::this_thread::get_id() == owner;
            heard.push_back(outcome);
        });
        for (int i = 0; i < 20; ++i) writer.Write(file, "save " + std::to_string(i), backup);
        writer.Write(dir / "no-such-folder" / "file", "lost", backup);
        writer.Finish();
        // Asserted, not expected, because the lines below index into the list.
        ASSERT_EQ(heard.size(), 21u) << "backed-up writes are not merged";
        EXPECT_EQ(ReadWholeFile(file), "save 19");
        EXPECT_EQ(ReadWholeFile(backup), "save 18");
        // The first save finds no file to keep, so it is written without a backup; from the second
        // on there is one.
        EXPECT_TRUE(heard[0].written && !heard[0].backedUp);
        EXPECT_TRUE(heard[19].written && heard[19].backedUp);
        EXPECT_FALSE(heard[20].written);
        EXPECT_NE(heard[20].error.find("no-such-folder"), std::string::npos) << heard[20].error;
        // Handed over as the owner goes: written, and heard of, all the same.
        writer.Write(file, "at quit", backup);
    }
    EXPECT_TRUE(onOwner);
    ASSERT_EQ(heard.size(), 22u);
    EXPECT_EQ(ReadWholeFile(file), "at quit");
    // The failed write named the same backup but left it alone, so the backup goes from "save 18"
    // to "save 19" when "at quit" replaces that save.
    EXPECT_EQ(ReadWholeFile(backup), "save 19");
}

// A process saving on its writer thread is killed at a random moment, again and again: the
// file is always one whole save and the backup a whole earlier one (or the same), never
// missing.
TEST_F(FileIoTest, AKillAtAnyMomentLeavesTheFileAndItsBackupWhole) {
    const fs::path file = dir / "PlayerManager", backup = dir / "PlayerManager.backup";
    const std::string padding(40'000, 'p');  // a save's size, so a kill can land mid-write
    // A save is its number followed by the padding, and the number is returned if the whole
    // padding is at the end. "12" with one p too few is 40,001 bytes long, but its last 40,000
    // begin with the 2, so it gives -1, as does anything shorter than the padding.
    auto version = [&](const std::string& bytes) -> long {
        if (bytes.size() < padding.size() || bytes.compare(bytes.size() - padding.size(), padding.size(), padding) != 0) {
            return -1;
        }
        return std::stol(bytes.substr(0, bytes.size() - padding.size()));
    };
    // Puts a whole save numbered 0 in place, so the file must exist from the first kill onwards.
    ASSERT_TRUE(WriteFileAtomically(file, "0" + padding));
    // The fixed seed repeats the delays from run to run, though not the exact point at which a
    // kill lands.
    std::mt19937 random(12345);
    long last = 0;
    // The last round waits for a save to land before the kill, so the test has seen the
    // child write on however busy a machine.
    constexpr int kRounds = 25;
    for (int round = 0; round <= kRounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Made after the fork because a thread of the parent would not exist in the child. The
            // child never leaves the loop below, so it cannot run on into the rest of the test or
            // its TearDown.
            FileWriter writer([](const FileWriter::Outcome&) {});
            // Numbers go on from the last save the parent saw, so a lower one in the file would
            // mean that an older save came back.
            for (long n = last + 1;; ++n) {
                writer.Write(file, std::to_string(n) + padding, backup);
                writer.Collect();
                if (n % 4 == 0) writer.Finish();  // also kill it while it idles
            }
        }
        if (round < kRounds) {
            // Waits between 500 and 20,499 microseconds, so kills fall from start-up to well into
            // a run of saves.
            std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 20'000));
        } else {
            // Gives up after 10,000 waits of a millisecond, so a child that never saves ends in
            // the final check and not in a hang.
            for (int wait = 0; wait < 10'000; ++wait) {
                const auto now = ReadWholeFile(file);
                if (now && version(*now) > last) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        ::kill(child, SIGKILL);
        int status = 0;
        // Besides collecting the child, this makes sure it is gone before the files are read, so
        // nothing changes between the two reads.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const auto main = ReadWholeFile(file);
        const auto kept = ReadWholeFile(backup);
        ASSERT_TRUE(main.has_value()) << "round " << round << ": the file went missing";
        const long now = version(*main);
        ASSERT_GE(now, last) << "round " << round << ": the file is not a whole save, or an older one";
        // The backup may be absent while no replacement has been made yet, so it is checked when
        // it is there.
        if (kept) {
            const long before = version(*kept);
            ASSERT_GE(before, 0) << "round " << round << ": the backup is not a whole save";
            // Equal when the kill came after the old file took its second name.
            EXPECT_LE(before, now) << "round " << round;
        }
        last = now;
        // A kill in mid-write can leave a temporary. It is swept as a restart would do, after
        // which the file and its backup are the most that may remain.
        RemoveStaleTemporaries(dir);
        EXPECT_LE(EntryCount(), 2u) << "round " << round;
    }
    EXPECT_GT(last, 0) << "the child never saved";
}

}  // namespace
}  // namespace engine
