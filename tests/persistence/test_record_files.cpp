// The record files in the data directory: the first run, saves with their backups, and
// files that cannot be read, which are kept aside instead of being overwritten.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "economy/game_data.h"
#include "economy/ms.h"
#include "economy/player_manager.h"
#include "persistence/binary_serializer.h"
#include "persistence/data_manager.h"
#include "persistence/record_codec.h"
#include "persistence/record_files.h"
#include "persistence/record_fit.h"
#include "persistence/settings_game.h"
#include "platform/file_io.h"
#include "platform/float_text.h"
#include "platform/harness.h"
#include "tests/persistence/nrbf_test_bytes.h"
#include "tests/persistence/peer_dump.h"
#include "tests/persistence/sample_record.h"
#include "tests/support/web_limits.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

// Drives loading and saving end to end through real files: bytes are put in the harness's data
// directory, DataManager::Verify runs the start, and the checks look at the record in memory, the
// files left behind and the log. Saves are handed to file stores that may finish later, so paths
// usually come from File(), which waits for them first. The records are held statically, so a test
// that loads again calls Restart() to force a read from disk. Loops that repeat a start also empty
// the directory and clear the log, so that one case cannot satisfy the next one's checks.
std::vector<std::uint8_t> FileBytes(const fs::path& path) { return nrbf_test::ReadFile(path.string()); }

// Writes straight to the path, past the stores, replacing whatever the file held. Binary mode
// keeps the bytes untranslated, and the temporary stream closes at the end of the statement, so
// the file is complete when Put returns. An empty vector makes an empty file.
void Put(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Files kept aside under `name`.unreadable-<time>.
std::vector<fs::path> KeptAside(const fs::path& dir, const std::string& name) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // rfind from position 0 can match only at the start, so this is a prefix test. The full
        // ".unreadable-" in the prefix keeps files apart: a kept
        // "PlayerManager.backup.unreadable-..." is not counted for "PlayerManager".
        if (entry.path().filename().string().rfind(name + ".unreadable-", 0) == 0) found.push_back(entry.path());
    }
    return found;
}

// A headless engine with the shipped catalogue and no records held: each test starts as
// the game does, with whatever files it puts in the data directory first.
class RecordFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The instances outlive a test, so a record left by an earlier one in the same process
        // would otherwise be used instead of the files this test puts down.
        PlayerManager::SetInstance(nullptr);
        SettingsGame::SetInstance(nullptr);
        engine::Object::Create("MS")->AddComponent<MS>();
        engine::Object::Create("GameData")->AddComponent<GameData>();
        // The tests dereference GameData::instance without checking it. A fatal failure in SetUp
        // makes gtest skip the test body, and the message says why the catalogue was refused.
        ASSERT_NE(GameData::instance, nullptr) << GameData::lastRefusal();
    }
    // Runs before the fixture's members are destroyed, so the records are dropped while the
    // harness and the stores still exist.
    void TearDown() override {
        PlayerManager::SetInstance(nullptr);
        SettingsGame::SetInstance(nullptr);
    }
    // Forgets the records held in memory, as a new start of the game would.
    void Restart() {
        // Only memory is reset. The files and the catalogue stay, so the next Verify works from
        // what is on disk.
        PlayerManager::SetInstance(nullptr);
        SettingsGame::SetInstance(nullptr);
    }
    // A file of the data directory once the saves handed over so far are written.
    fs::path File(const std::string& name) const {
        // Without this wait a check could read the file as it was before the last save. It matters
        // for Put(File(...)) too, where a save still under way could land on top of the bytes just
        // placed.
        stores.Finish();
        return h.dataDir() / name;
    }

    // Declared before the harness, so it is constructed first and destroyed last: the stores exist
    // for the whole life of the engine.
    FileStores stores;
    engine::Harness h;
};

TEST_F(RecordFiles, FirstRunWritesThePlayerFileOnly) {
    DataManager::Verify();
    EXPECT_TRUE(fs::exists(File("PlayerManager")));
    EXPECT_FALSE(fs::exists(File("SettingsGame"))) << "the settings record is written when a setting changes";
    ASSERT_NE(SettingsGame::instance(), nullptr);
    // -1 stands until a language is set, so setting 0 below is a real change and must produce the
    // file.
    EXPECT_EQ(SettingsGame::instance()->localizedLanguage, -1);

    auto stored = save::DecodePlayer(FileBytes(File("PlayerManager")));
    ASSERT_TRUE(stored.ok()) << stored.error().message;
    EXPECT_EQ((*stored)->gold, 50.0f);
    // A fresh record has one slot for each floor of the catalogue.
    EXPECT_EQ((*stored)->slots.size(), GameData::instance->slots.size());
    // The reset's earliest date: ticks 0 of no kind.
    EXPECT_EQ((*stored)->dateLastPlayed.ticks, 0);
    EXPECT_EQ((*stored)->dateLastPlayed.kind, engine::DateTimeKind::Unspecified);

    SettingsGame::instance()->SetLocalizedLanguage(0);
    auto settings = save::DecodeSettings(FileBytes(File("SettingsGame")));
    ASSERT_TRUE(settings.ok());
    EXPECT_EQ((*settings)->localizedLanguage, 0);
}

TEST_F(RecordFiles, SaveToDiskStoresTheUtcTimeAndKeepsTheLastSaveAsBackup) {
    DataManager::Verify();
    PlayerManager& p = *PlayerManager::instance();
    p.cash = 111;
    p.OnSaveToDisk();
    // Moves the clock between the saves so that their dates differ, and the tick comparison below
    // can match only the second save.
    h.AdvanceClock(15);
    p.cash = 222;
    p.OnSaveToDisk();

    auto main = save::DecodePlayer(FileBytes(File("PlayerManager")));
    // A single backup is checked, one save behind the main file: Verify writes a fresh record, the
    // save of 111 follows it, and the save of 222 leaves 111 here.
    auto backup = save::DecodePlayer(FileBytes(File("PlayerManager.backup")));
    ASSERT_TRUE(main.ok() && backup.ok());
    EXPECT_EQ((*main)->cash, 222.0f);
    EXPECT_EQ((*backup)->cash, 111.0f);
    EXPECT_EQ((*main)->dateLastPlayed.kind, engine::DateTimeKind::Utc);
    EXPECT_EQ((*main)->dateLastPlayed.ticks, h.clock().UtcNowTicks());

    Restart();
    DataManager::Verify();
    EXPECT_EQ(PlayerManager::instance()->cash, 222.0f);
}

TEST_F(RecordFiles, TheStoresGoingAwayWaitForTheLastSave) {
    DataManager::Verify();
    // Gets Verify's own save out of the way, so that the saves made inside the block are the ones
    // its stores have to wait for at the closing brace.
    stores.Finish();
    {
        FileStores quitting;  // as the game's own go when main returns
        PlayerManager::instance()->cash = 4321;
        PlayerManager::instance()->OnSaveToDisk();
        SettingsGame::instance()->SetLocalizedLanguage(3);
    }
    // Reads from dataDir() directly on purpose. File() would call Finish() and hide a FileStores
    // destructor that returned before the writes were done.
    auto main = save::DecodePlayer(FileBytes(h.dataDir() / "PlayerManager"));
    auto settings = save::DecodeSettings(FileBytes(h.dataDir() / "SettingsGame"));
    ASSERT_TRUE(main.ok() && settings.ok());
    EXPECT_EQ((*main)->cash, 4321.0f);
    EXPECT_EQ((*settings)->localizedLanguage, 3);
}

TEST_F(RecordFiles, AnUnreadableFileIsKeptAsideAndTheBackupLoaded) {
    const auto good = save::EncodePlayer(*sample::Player(3));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Each entry fails differently: no bytes at all, a record cut off at 700 bytes, bytes that are
    // no record, and a well-formed record of the wrong class. All four must end the same way.
    const std::vector<Case> damage = {
        {"empty", {}},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + 700)},
        {"not a save", {'h', 'e', 'l', 'l', 'o'}},
        {"the settings record", save::EncodeSettings(SettingsGame())},
    };
    for (const auto& c : damage) {
        // Files kept aside in the previous round would otherwise push the count below past one.
        for (const auto& f : fs::directory_iterator(h.dataDir())) fs::remove(f.path());
        Restart();
        Put(File("PlayerManager.backup"), good);
        Put(File("PlayerManager"), c.bytes);
        h.log().Clear();

        DataManager::Verify();
        ASSERT_NE(PlayerManager::instance(), nullptr) << c.what;
        EXPECT_EQ(PlayerManager::instance()->cash, 1234567.5f) << c.what << ": the backup's record";
        auto aside = KeptAside(h.dataDir(), "PlayerManager");
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(FileBytes(aside[0]), c.bytes) << c.what << ": kept as it was";
        // The warning has to give the new name, or the player could not find the file that was
        // moved.
        EXPECT_TRUE(h.log().Contains(aside[0].filename().string(), LogLevel::Warning)) << c.what;
        EXPECT_TRUE(h.log().Contains("Cannot load PlayerManager", LogLevel::Warning)) << c.what;

        // The next save writes the file again and keeps the backup as it was.
        PlayerManager::instance()->Save();
        EXPECT_TRUE(save::DecodePlayer(FileBytes(File("PlayerManager"))).ok()) << c.what;
        // A save normally turns the previous main file into the backup. If the damaged file took
        // that path, it would overwrite the only good copy.
        EXPECT_EQ(FileBytes(File("PlayerManager.backup")), good) << c.what;
    }
}

TEST_F(RecordFiles, WithNeitherReadableTheGameStartsFresh) {
    Put(File("PlayerManager"), {0, 1, 2});
    Put(File("PlayerManager.backup"), {3, 4});
    // No backup is put beside the settings, so an unreadable file there leads straight to the
    // defaults, which have sound on.
    Put(File("SettingsGame"), {5});
    DataManager::Verify();
    ASSERT_NE(PlayerManager::instance(), nullptr);
    EXPECT_EQ(PlayerManager::instance()->gold, 50.0f);
    EXPECT_EQ(KeptAside(h.dataDir(), "PlayerManager").size(), 1u);
    // The backup is tried after the main file fails, and on failing it is kept under its own name,
    // so neither file's bytes are lost.
    EXPECT_EQ(KeptAside(h.dataDir(), "PlayerManager.backup").size(), 1u);
    EXPECT_EQ(KeptAside(h.dataDir(), "SettingsGame").size(), 1u);
    EXPECT_TRUE(save::DecodePlayer(FileBytes(File("PlayerManager"))).ok()) << "the fresh record is written";
    ASSERT_NE(SettingsGame::instance(), nullptr);
    EXPECT_TRUE(SettingsGame::instance()->isSound);
}

TEST_F(RecordFiles, TheStartRemovesTemporariesThatInterruptedSavesLeft) {
    // A temporary is recognised by a leading dot, the name of a file the game writes, then ".tmp-"
    // and a suffix. The first three match and add up to 5000 + 2 + 1 = 5003 bytes, the figure in
    // the log. The other three each break one part: no dot, an unknown name, and a known name with
    // ".old" added.
    Put(File(".PlayerManager.tmp-Ab12Cd"), std::vector<std::uint8_t>(5000, 7));
    Put(File(".prefs.tmp-000001"), {1, 2});
    Put(File(".notifications.json.tmp-q1W2e3"), {3});
    Put(File("notes.tmp-000001"), {1});
    Put(File(".notes.tmp-000001"), {1});  // another program's, in the same folder
    Put(File(".PlayerManager.old.tmp-000001"), {1});
    DataManager::Verify();
    EXPECT_FALSE(fs::exists(File(".PlayerManager.tmp-Ab12Cd")));
    EXPECT_FALSE(fs::exists(File(".prefs.tmp-000001")));
    EXPECT_FALSE(fs::exists(File(".notifications.json.tmp-q1W2e3")));
    EXPECT_TRUE(fs::exists(File("notes.tmp-000001"))) << "not a name our writes use";
    EXPECT_TRUE(fs::exists(File(".notes.tmp-000001"))) << "not a file of ours";
    EXPECT_TRUE(fs::exists(File(".PlayerManager.old.tmp-000001"))) << "not a file of ours";
    EXPECT_TRUE(h.log().Contains("Removed 3 temporary files (5003 bytes)", LogLevel::Plain));
}

// Opening a FIFO for reading normally blocks until a writer appears, so a load that opened the
// path without looking at its type would hang the start. A folder stands for the entries that
// cannot be read as a file at all.
TEST_F(RecordFiles, AFifoOrAFolderInTheSavesPlaceIsKeptAsideNotWaitedOn) {
    const auto good = save::EncodePlayer(*sample::Player(3));
    for (const bool fifo : {true, false}) {
        if (fifo && !testing_limits::kHasFifos) continue;  // the folder case still runs
        for (const auto& f : fs::directory_iterator(h.dataDir())) fs::remove_all(f.path());
        Restart();
        Put(File("PlayerManager.backup"), good);
        if (fifo) ASSERT_EQ(::mkfifo(File("PlayerManager").c_str(), 0600), 0);
        else fs::create_directory(File("PlayerManager"));
        h.log().Clear();
        DataManager::Verify();
        ASSERT_NE(PlayerManager::instance(), nullptr);
        EXPECT_EQ(PlayerManager::instance()->cash, 1234567.5f) << "the backup's record";
        EXPECT_TRUE(h.log().Contains("is not a regular file", LogLevel::Warning));
        // Counts by name only. Reading the bytes back, as the other tests do, would block on the
        // FIFO.
        EXPECT_EQ(KeptAside(h.dataDir(), "PlayerManager").size(), 1u);
        // Succeeds because moving the odd entry aside has freed the name.
        // AFailedSaveIsLoggedAndKeepsTheOldFile shows what happens when a directory still holds
        // it.
        PlayerManager::instance()->Save();
        EXPECT_TRUE(save::DecodePlayer(FileBytes(File("PlayerManager"))).ok());
    }
}

TEST_F(RecordFiles, LoadOfADamagedFileWarnsAndLeavesItAlone) {
    // The file store itself only reports; keeping aside is the record files' business.
    const auto good = nrbf_test::Golden("mono_player_3.nrbf");
    const auto truncated = std::vector<std::uint8_t>(good.begin(), good.begin() + 1000);
    Put(File("PlayerManager"), truncated);
    // Load is called directly, without Verify, so there is no fallback to a backup: the result is
    // null and the file stays where it is.
    EXPECT_EQ(BinarySerializer::Load<PlayerManager>("PlayerManager"), nullptr);
    EXPECT_TRUE(h.log().Contains("Cannot load PlayerManager: Truncated", LogLevel::Warning));
    EXPECT_EQ(FileBytes(File("PlayerManager")), truncated);
    EXPECT_EQ(BinarySerializer::Load<PlayerManager>("Missing"), nullptr);
    EXPECT_FALSE(h.log().Contains("Missing", LogLevel::Warning)) << "a missing file is no problem";
}

TEST_F(RecordFiles, AShorterRecordOverAnOldTailLoads) {
    Put(File("PlayerManager"), nrbf_test::Golden("mono_player_3_over_100.nrbf"));
    // The file holds a 3-floor record written over the start of a longer 100-floor one. The
    // decoder stops at the end of the first record, and comparing whole dumps shows that nothing
    // of the tail gets in. No fitting happens on this path, so the record still has its 3 floors.
    auto p = BinarySerializer::Load<PlayerManager>("PlayerManager");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(peer::Dump(*p), peer::Dump(*sample::Player(3)));
}

TEST_F(RecordFiles, AFailedSaveIsLoggedAndKeepsTheOldFile) {
    fs::create_directory(File("PlayerManager"));  // a directory cannot be replaced by a file
    // The false return and the logged error are the caller's two signs of failure. Unlike a start,
    // a save moves nothing aside to make room.
    EXPECT_FALSE(BinarySerializer::Save("PlayerManager", *sample::Player(1)));
    EXPECT_TRUE(h.log().Contains("Cannot save PlayerManager", LogLevel::Error));
    EXPECT_TRUE(fs::is_directory(File("PlayerManager")));
}

TEST_F(RecordFiles, SettingsAreWrittenWhenChanged) {
    DataManager::Verify();
    SettingsGame& s = *SettingsGame::instance();
    // Each setter stores the record itself, so no save call follows.
    s.FirstTimeSetter(false);
    s.SetIsSound(false);
    s.SetLocalizedLanguage(2);
    Restart();
    // Neither Verify nor File() has run since the setters: instance() loads the record on its own,
    // and that load must not overtake the writes just handed over.
    ASSERT_NE(SettingsGame::instance(), nullptr);
    EXPECT_FALSE(SettingsGame::instance()->isFirstTimeStatus);
    EXPECT_FALSE(SettingsGame::instance()->isSound);
    EXPECT_EQ(SettingsGame::instance()->localizedLanguage, 2);
}

TEST_F(RecordFiles, ALoadedRecordIsFittedToTheCatalogue) {
    const GameData& catalogue = *GameData::instance;
    const std::size_t floors = catalogue.slots.size();
    auto p = sample::Player(3);
    // 5000 names no floor of the catalogue. A slot's type must equal its index, so slot 1 gets
    // type 1 back.
    p->slots[1].type = static_cast<Slot::Type>(5000);
    Put(File("PlayerManager"), save::EncodePlayer(*p));
    DataManager::Verify();
    const PlayerManager& loaded = *PlayerManager::instance();
    EXPECT_EQ(loaded.slots.size(), floors);
    EXPECT_EQ(loaded.slots[1].type, static_cast<Slot::Type>(1));
    // The sample gives floor i the level 1 + 37 * i, here 75. Fitting adds the missing floors
    // behind the stored three and must not reset those.
    EXPECT_EQ(loaded.slots[2].level, 1 + 2 * 37) << "stored floors keep their values";
    EXPECT_EQ(loaded.slots[floors - 1].type, catalogue.slots[floors - 1].type);
    EXPECT_EQ(loaded.slotsCounter.size(), floors);
    EXPECT_EQ(loaded.buyButtonParamsToUnlock.size(), floors);
    EXPECT_EQ(loaded.managerIsBought.size(), catalogue.managers.size());
    // The last entry lies past what a 3-floor record stores, so its cost can only have come from
    // the catalogue.
    EXPECT_EQ(loaded.managersCost.back(), catalogue.managers.back().cost);
    EXPECT_EQ(loaded.buildingMapIsBought.size(), catalogue.buildingMapData.size());
    EXPECT_TRUE(h.log().Contains("did not fit the catalogue", LogLevel::Warning));
}

TEST_F(RecordFiles, ASaveLongerThanTheCatalogueAndShortFlagListsAreFittedExactly) {
    const GameData& catalogue = *GameData::instance;
    const std::size_t floors = catalogue.slots.size();
    // 150 floors whose extra ones name floors the catalogue has; 100 renovations.
    auto p = sample::Player(150);
    // The catalogue has 100 floors, so slot 100 gets type 0 and slot 149 type 49. Each extra type
    // is valid in itself, which means the surplus must be cut by position and not by looking for
    // unknown types.
    for (std::size_t i = floors; i < 150; ++i) p->slots[i].type = static_cast<Slot::Type>(i % floors);
    p->buyButtonParamsToUnlock.resize(floors);
    // Floor 0 bought its first piece and stored too short a piece list; floor 1 bought every
    // piece and stored too short a milestone list.
    p->slots[0].hasUnlockedElemenet.assign(1, true);
    // Each floor has one complete list and one short one, so completing the piece list and
    // completing the milestone list are tested apart.
    p->slots[0].hasRechedMilestone.assign(catalogue.slots[0].milestoneMultipliers.size(), false);
    p->slots[1].hasUnlockedElemenet.assign(static_cast<std::size_t>(catalogue.slots[1].numberOfInteriorElements()), true);
    p->slots[1].hasRechedMilestone.assign(1, false);
    Put(File("PlayerManager"), save::EncodePlayer(*p));
    DataManager::Verify();
    PlayerManager& loaded = *PlayerManager::instance();
    ASSERT_EQ(loaded.slots.size(), floors);
    EXPECT_EQ(loaded.slotsCounter.size(), floors);
    EXPECT_EQ(loaded.buyButtonParamsToUnlock.size(), floors);
    EXPECT_EQ(loaded.managerIsBought.size(), catalogue.managers.size());
    EXPECT_EQ(loaded.upgreadeIsBought.size(), catalogue.upgreades.size());
    EXPECT_EQ(loaded.buildingMapCost.size(), catalogue.buildingMapData.size());
    for (std::size_t i = 0; i < floors; ++i) {
        const SlotData& record = catalogue.slots[i];
        EXPECT_EQ(loaded.slots[i].hasUnlockedElemenet.size(), static_cast<std::size_t>(record.numberOfInteriorElements()));
        EXPECT_EQ(loaded.slots[i].hasRechedMilestone.size(), record.milestoneMultipliers.size());
    }
    EXPECT_TRUE(h.log().Contains("slots 150 entries -> 100", LogLevel::Warning));

    // The completed lists act as a new floor's: a milestone waits for its piece, and the
    // milestones past the stored list are still reached.
    for (Slot* s : {&loaded.slots[0], &loaded.slots[1]}) {
        // Going from level 1 to maxLevel in one step passes every milestone of the floor, so
        // whether a flag ends up set depends only on the pieces bought.
        s->level = 1;
        s->UpdateLevelBy(s->maxLevel() - 1);
    }
    EXPECT_TRUE(loaded.slots[0].hasRechedMilestone[0]) << "piece 0 was bought";
    // The entries added to floor 0's piece list must read as not bought. Filling them with true
    // would hand out this milestone.
    EXPECT_FALSE(loaded.slots[0].hasRechedMilestone[1]) << "piece 1 was not";
    EXPECT_TRUE(loaded.slots[1].hasRechedMilestone.back()) << "every piece was bought";
}

// Values that decode but break a rule of the catalogue: each is repaired to the nearest sound
// value, and the warning names the field and both values.
TEST_F(RecordFiles, DamagedValuesAreRepairedWithAWarningNamingFieldAndValue) {
    const GameData& catalogue = *GameData::instance;
    const int top = catalogue.slots[3].maxLevel;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        // damage breaks one field of a sound record before it is encoded, repaired judges the
        // record after the start, and logged is the "field old -> new" text the warning must
        // contain.
        std::function<void(PlayerManager&)> damage;
        std::function<bool(const PlayerManager&)> repaired;
        std::string logged;
    };
    // Sound here means more than in range. Type 7 is a real floor but wrong at index 3, and 3e38
    // is a finite float but too large for a multiplier. The replacement depends on the rule
    // broken: a level goes to the nearer end, 1 or the floor's top, a NaN, infinite or huge
    // multiplier goes to the neutral 1, and a cost reduction of -4 goes to 0.
    const std::vector<Case> cases = {
        {[](PlayerManager& p) { p.slots[3].type = static_cast<Slot::Type>(7); },
         [](const PlayerManager& p) { return p.slots[3].type == static_cast<Slot::Type>(3); }, "slots[3].type 7 -> 3"},
        {[](PlayerManager& p) { p.slots[3].level = INT32_MIN; }, [](const PlayerManager& p) { return p.slots[3].level == 1; },
         "slots[3].level -2147483648 -> 1"},
        {[](PlayerManager& p) { p.slots[3].level = 5000; },
         [top](const PlayerManager& p) { return p.slots[3].level == top; }, "slots[3].level 5000 -> " + std::to_string(top)},
        {[](PlayerManager& p) { p.slots[3].numberOfBuilding = 4; },
         [](const PlayerManager& p) { return p.slots[3].numberOfBuilding == 1; }, "slots[3].numberOfBuilding 4 -> 1"},
        {[](PlayerManager& p) { p.slots[3].managerType = static_cast<Slot::ManagerType>(9); },
         [](const PlayerManager& p) { return p.slots[3].managerType == Slot::ManagerType::None; },
         "slots[3].managerType 9 -> 0"},
        {[](PlayerManager& p) { p.slots[3].bulkLevelUpIndex = 1 << 20; },
         [](const PlayerManager& p) { return p.slots[3].bulkLevelUpIndex == 3; }, "slots[3].bulkLevelUpIndex 1048576 -> 3"},
        {[](PlayerManager& p) { p.boosterType = static_cast<BoosterType>(-8); },
         [](const PlayerManager& p) { return p.boosterType == BoosterType::none; }, "boosterType -8 -> 5"},
        {[nan](PlayerManager& p) { p.slots[3].upgradeProfitMultiplier = nan; },
         [](const PlayerManager& p) { return p.slots[3].upgradeProfitMultiplier == 1; },
         "slots[3].upgradeProfitMultiplier NaN -> 1"},
        {[](PlayerManager& p) { p.slots[3].contractProfitMultiplier = 3e38f; },
         [](const PlayerManager& p) { return p.slots[3].contractProfitMultiplier == 1; },
         "slots[3].contractProfitMultiplier 3E+38 -> 1"},
        {[inf](PlayerManager& p) { p.slots[3].adBoosterMultiplier = inf; },
         [](const PlayerManager& p) { return p.slots[3].adBoosterMultiplier == 1; },
         "slots[3].adBoosterMultiplier Infinity -> 1"},
        {[](PlayerManager& p) { p.slots[3].costReductionMultiplier = -4; },
         [](const PlayerManager& p) { return p.slots[3].costReductionMultiplier == 0; },
         "slots[3].costReductionMultiplier -4 -> 0"},
        {[](PlayerManager& p) { p.slots[3].numberOfLevelToUpgreadeBy = INT32_MAX; },
         [](const PlayerManager& p) { return p.slots[3].numberOfLevelToUpgreadeBy == -1; },
         "slots[3].numberOfLevelToUpgreadeBy 2147483647 -> -1"},
        {[nan](PlayerManager& p) { p.maxTimeOfflineEarning = nan; },
         [](const PlayerManager& p) { return p.maxTimeOfflineEarning == 3600; }, "maxTimeOfflineEarning NaN -> 3600"},
    };
    for (const Case& c : cases) {
        for (const auto& f : fs::directory_iterator(h.dataDir())) fs::remove(f.path());
        Restart();
        // Made anew for each case, so the field that damage changes is the only one out of order.
        PlayerManager p;  // a sound record, as a new game makes it
        c.damage(p);
        Put(File("PlayerManager"), save::EncodePlayer(p));
        h.log().Clear();
        DataManager::Verify();
        ASSERT_NE(PlayerManager::instance(), nullptr) << c.logged;
        EXPECT_TRUE(c.repaired(*PlayerManager::instance())) << c.logged;
        EXPECT_TRUE(h.log().Contains(c.logged, LogLevel::Warning)) << c.logged;
        // A repaired file is still in use. Setting it aside is for files that cannot be read or
        // whose record is refused as a whole.
        EXPECT_TRUE(KeptAside(h.dataDir(), "PlayerManager").empty()) << c.logged;
    }
}

TEST_F(RecordFiles, ARecordBeyondRepairIsKeptAsideAndTheBackupLoaded) {
    const auto good = save::EncodePlayer(*sample::Player(100));
    // These files decode without error, so it is the check of the values that refuses them. A
    // multiplier of NaN can fall back to 1, but no such neutral value exists for the player's
    // cash.
    for (const float cash : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        for (const auto& f : fs::directory_iterator(h.dataDir())) fs::remove(f.path());
        Restart();
        auto damaged = sample::Player(100);
        damaged->cash = cash;
        const auto bytes = save::EncodePlayer(*damaged);
        Put(File("PlayerManager"), bytes);
        Put(File("PlayerManager.backup"), good);
        h.log().Clear();
        DataManager::Verify();
        ASSERT_NE(PlayerManager::instance(), nullptr);
        EXPECT_EQ(PlayerManager::instance()->cash, 1234567.5f) << "the backup's record";
        EXPECT_TRUE(h.log().Contains("Cannot use PlayerManager: cash is " + engine::FloatToText(cash), LogLevel::Warning));
        const auto aside = KeptAside(h.dataDir(), "PlayerManager");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(FileBytes(aside[0]), bytes);
    }
    // With the backup beyond repair too, the game starts fresh.
    for (const auto& f : fs::directory_iterator(h.dataDir())) fs::remove(f.path());
    Restart();
    auto damaged = sample::Player(100);
    // Gold follows the same rule as cash. With the same bytes in both files there is nothing to
    // fall back on, and the 50 gold checked below is that of a new game.
    damaged->gold = std::numeric_limits<float>::infinity();
    Put(File("PlayerManager"), save::EncodePlayer(*damaged));
    Put(File("PlayerManager.backup"), save::EncodePlayer(*damaged));
    DataManager::Verify();
    ASSERT_NE(PlayerManager::instance(), nullptr);
    EXPECT_EQ(PlayerManager::instance()->gold, 50.0f);
}

// Bit flips of a played game's save: whatever decodes either loads sound (fitting it again
// changes nothing) and any change from the file's values is announced, or is kept aside with
// the backup loaded in its place.
TEST_F(RecordFiles, EveryDecodableBitFlipLoadsSoundAndAnnouncedOrIsKeptAside) {
    PlayerManager played;
    played.cash = 123456.75f;
    played.gold = 80;
    for (int i = 0; i < 12; ++i) {
        // Twelve floors are raised by 30, 28 and so on down to 8 levels, so the save holds varied
        // values for the flips to hit.
        played.slots[static_cast<std::size_t>(i)].SetUnlocked();
        played.slots[static_cast<std::size_t>(i)].UpdateLevelBy(30 - 2 * i);
    }
    played.BoughtManager(0);
    played.slots[0].AssignManager(Slot::ManagerType::AutoRun);
    played.slots[0].ManagerStopWorking();
    Slot& top = played.slots[12];  // at its top level nothing more can be priced
    top.SetUnlocked();
    top.UpdateLevelBy(top.maxLevel() - 1);
    top.CalculateCurrentCostValueAdvanced();
    // Prices are recomputed before encoding, so that loading the undamaged save and encoding it
    // again gives the same bytes. The comparisons with good below depend on that.
    played.ReloadData();
    const auto good = save::EncodePlayer(played);
    // The sound save itself loads without a word.
    Put(File("PlayerManager"), good);
    DataManager::Verify();
    // The baseline for the loop: if the sound save already drew this warning, finding it after a
    // flip would prove nothing.
    EXPECT_FALSE(h.log().Contains("did not fit the catalogue"));

    // A fixed seed gives the same 2048 flips on every run, so a failure reported as "flip n" can
    // be reproduced.
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    int decodable = 0, loadedAsIs = 0, repaired = 0, keptAside = 0;
    for (int n = 0; n < 2048; ++n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        auto bytes = good;
        // The byte and the bit come from different, higher parts of the state, because the low
        // bits of a generator that wraps at a power of two repeat quickly. If (state >> 20) % 8 is
        // 5, the mask is 0x20 and one bit changes.
        bytes[(state >> 33) % bytes.size()] ^= static_cast<std::uint8_t>(1u << ((state >> 20) % 8));
        auto decoded = save::DecodePlayer(bytes);
        // Flips that do not decode are passed over; AnUnreadableFileIsKeptAsideAndTheBackupLoaded
        // covers that path.
        if (!decoded) continue;
        ++decodable;
        for (const auto& f : fs::directory_iterator(h.dataDir())) fs::remove(f.path());
        Restart();
        Put(File("PlayerManager"), bytes);
        Put(File("PlayerManager.backup"), good);
        h.log().Clear();
        DataManager::Verify();
        PlayerManager& loaded = *PlayerManager::instance();
        if (!KeptAside(h.dataDir(), "PlayerManager").empty()) {
            ++keptAside;
            // Comparing encoded bytes checks every stored field at once: the backup must come
            // through the start unchanged.
            EXPECT_EQ(save::EncodePlayer(loaded), good) << "flip " << n << ": the backup";
            continue;
        }
        // Taken before the second fitting, which works on the loaded record in place and would
        // blur the comparison if it did change something.
        const auto asLoaded = save::EncodePlayer(loaded);
        // An empty list of repairs means the first fitting reached a stable result, with no repair
        // that calls for another.
        EXPECT_TRUE(save::FitToCatalogue(loaded, *GameData::instance).repairs.empty()) << "flip " << n;
        (*decoded)->ReloadData();  // prices always come from the catalogue
        // decoded never went through fitting, so equal bytes mean that the start changed nothing.
        // Any difference counts as a repair and must have been announced. Bytes also compare
        // correctly where a float is NaN, which never equals itself.
        if (asLoaded == save::EncodePlayer(**decoded)) {
            ++loadedAsIs;
        } else {
            ++repaired;
            EXPECT_TRUE(h.log().Contains("did not fit the catalogue", LogLevel::Warning)) << "flip " << n;
        }
    }
    // Guards against a run in which no flip reached the repair branch and its check never ran. The
    // other counts are only printed.
    EXPECT_GT(repaired, 0);
    std::printf("2048 bit flips: %d decodable, %d loaded as they are, %d repaired with a warning, %d kept aside\n",
                decodable, loadedAsIs, repaired, keptAside);
}

}  // namespace
