// Start-up, the coalesced refresh, the periodic save, pause, resume and quit of the real
// main scene.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "economy/player_manager.h"
#include "floors/buy_slot_panel.h"
#include "floors/slot_panel.h"
#include "flow/game_manager.h"
#include "persistence/settings_game.h"
#include "platform/engine.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "popups/daily_reward_popup.h"
#include "popups/offline_earning.h"
#include "popups/tutorial_manager.h"
#include "tests/flow/game_run.h"

using engine::DateTime;

namespace {

// Runs the main scene through GameRun, stepping frames or seconds, and checks what is left in the
// scene, the log and the save files. Tests of a later start give two runs one data directory, in
// separate scopes so that the first is torn down before the second loads. Time away is made by
// moving the harness clock, not by waiting. The two helpers here read the animators to tell what
// is showing, and give false when the object is missing.
bool OverlayShowing(GameRun& run) {
    engine::Object* overlay = run.gm().firstTimeCanvas.get();
    return overlay && overlay->activeInHierarchy() && overlay->GetComponent<engine::Animator>()->GetBool("Show");
}

// Reads the state the animator is in rather than a parameter, so the answer stays false until Show
// has been entered.
bool OfflinePopupShown(GameRun& run) {
    auto* popup = run.gm().offlineEarningPopup.get();
    return popup && popup->object().GetComponent<engine::Animator>()->currentState() == "Show";
}

}  // namespace

TEST(StartUp, FirstRunWritesBothFilesShowsTheWelcomeAndOffersNothing) {
    GameRun run;
    run.h.Step();
    EXPECT_TRUE(run.fileExists("PlayerManager"));
    EXPECT_TRUE(run.fileExists("SettingsGame"));
    EXPECT_EQ(SettingsGame::instance()->localizedLanguage, 0);
    EXPECT_FALSE(SettingsGame::instance()->isFirstTimeStatus) << "the first-run flag is cleared and saved";
    EXPECT_TRUE(OverlayShowing(run));
    EXPECT_FALSE(OfflinePopupShown(run));
    EXPECT_FALSE(run.gm().panels.empty()) << "the floor list is built";

    // The welcome animation hands over to the main screen and starts the tutorial.
    run.h.StepSeconds(3.5f);
    auto* main = run.gm().mainCanvas->GetComponent<engine::FadeGroup>();
    EXPECT_TRUE(main->fullyOpen());
    EXPECT_EQ(TutorialManager::playedSteps(), std::vector<int>{0});

    run.h.Step();
    const auto log = engine::ReadWholeFile(run.h.dataDir() / "analytics.jsonl");
    ASSERT_TRUE(log.has_value());
    EXPECT_NE(log->find("\"LoadGame\""), std::string::npos);
}

TEST(StartUp, ALaterRunOffersTheIncomeOfSelfRunningFloorsFromTheirTimeAway) {
    const auto dir = std::filesystem::temp_directory_path() / ("storeys-later-run-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    float expected = 0;
    {
        GameRun first({.dataDir = dir});
        first.h.Step();
        // A floor with a manager runs by itself, which is what gives the second run an income to
        // offer.
        first.record().BoughtManager(0);
        first.record().OnSaveToDisk();
        // Taken while the first record still exists. The offer is a tenth of the income for the
        // longest time that counts, so 20 a second would give 2 for each unit of that time. The
        // absence set below must reach that limit for the sums to agree.
        expected = first.record().totalCashPerSecond() * 0.1f * first.record().maxTimeOfflineEarning;
    }
    {
        engine::Harness::Options later{.dataDir = dir};
        // A new FakeClock supplies the starting time, and 2 * 3600 puts this run 7200 s after it.
        later.clockUtcTicks = engine::FakeClock().UtcNowTicks() + 2 * 3600 * engine::kTicksPerSecond;
        GameRun second(later);
        second.h.Step();
        // The daily reward comes first; the income while away waits for its claim.
        second.h.StepSeconds(0.3f);
        ASSERT_TRUE(second.gm().dailyRewardPopup->claimButton->Press());
        second.h.StepSeconds(0.5f);
        ASSERT_TRUE(OfflinePopupShown(second));
        EXPECT_FLOAT_EQ(second.gm().offlineEarningPopup->GetCalculatedOfflineEarningValue(), expected);
        // The first run has cleared the first-run flag in the shared directory, so the welcome
        // must stay away.
        EXPECT_FALSE(OverlayShowing(second));
    }
    std::filesystem::remove_all(dir);
}

TEST(StartUp, FloorsOfOtherBuildingsWaitForNothingAndTheirRowsAreThereWhenTurnedTo) {
    // The shown building's rows come first and the others' a building a frame; neither the
    // floors behind those rows nor a turn to their building may notice.
    const auto dir = std::filesystem::temp_directory_path() / ("storeys-later-rows-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // Indices 10 to 19 belong to the second building, so both floors lie outside the one shown at
    // the start.
    constexpr int kManaged = 12, kIdle = 13;  // floors of the second building
    {
        GameRun first({.dataDir = dir});
        first.h.Step();
        for (int index : {kManaged, kIdle}) first.record().GetSlot(index).isUnlocked = true;
        first.record().BoughtManager(kManaged);
        first.record().GetSlot(kIdle).isProducing = true;  // a cycle cut off by the quit
        first.record().OnSaveToDisk();
    }
    {
        GameRun second({.dataDir = dir});
        // One frame is deliberate: with more, the other buildings' rows could all be built before
        // the turn below asks for them.
        second.h.Step();
        EXPECT_TRUE(second.record().GetSlot(kManaged).managerIsWorking());
        // The cut-off cycle is not taken up again, since this floor has no manager to run it.
        EXPECT_FALSE(second.record().GetSlot(kIdle).isProducing);
        // Buildings count from 1 here, so 2 turns to indices 10 to 19.
        second.gm().TurnSlotPanel(2);
        for (int index = 10; index < 20; ++index) {
            const FloorListEntry& entry = second.gm().panels[static_cast<std::size_t>(index)];
            EXPECT_EQ(entry.isFloorRow(), index == kManaged || index == kIdle) << index;
            // An empty entry has no panel of either kind, so this has to stop the test before one
            // is dereferenced below.
            ASSERT_FALSE(entry.empty()) << index;
            const engine::Object& row = entry.isFloorRow() ? entry.slotPanel->object() : entry.buySlotPanel->object();
            EXPECT_TRUE(row.activeSelf()) << index;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(FrameLoop, ManyRefreshRequestsInAFrameGiveOneRefresh) {
    GameRun run;
    run.h.Step(2);
    // Read after two frames, so that refreshes done in them are not counted as answers to the
    // requests below.
    const int before = run.gm().refreshesDone;
    run.gm().OnUpdateUI();
    run.gm().OnUpdateUI();
    run.h.Step();
    EXPECT_EQ(run.gm().refreshesDone, before + 1);
}

TEST(Lifecycle, PauseSavesAtOnceAndThePeriodicSaveRestartsFifteenSecondsAfterResume) {
    GameRun run;
    run.h.Step();
    // These 5 s run on the periodic timer before the pause. A timer that carried on instead of
    // restarting would save 10 s after the resume and fail the 14.9 s check.
    run.h.StepSeconds(5);
    // Pending saves are finished before the file is read, so a write still under way cannot be
    // mistaken for no write.
    const auto saved = [&] {
        run.wiring.FinishSaves();
        return engine::ReadWholeFile(run.h.dataDir() / "PlayerManager");
    };
    run.record().IncrementCashBy(123);
    run.h.engine().NotifyPause(true);
    const auto atPause = saved();
    EXPECT_FALSE(run.gm().periodicSaveRunning());

    run.h.engine().NotifyPause(false);
    EXPECT_TRUE(run.gm().periodicSaveRunning());
    // Changes the record after the pause save; without a difference the comparisons below could
    // not tell a new save from the old one.
    run.record().IncrementCashBy(1);
    run.h.StepSeconds(14.9f);
    EXPECT_EQ(saved(), atPause) << "nothing written before 15 s";
    // 14.9 + 0.2 makes 15.1 s since the resume, just past the interval.
    run.h.StepSeconds(0.2f);
    EXPECT_NE(saved(), atPause);
}

TEST(Lifecycle, ReturnFromAnAdvertOffersNothingButSavesOnEveryFifteenSeconds) {
    GameRun run;
    run.h.Step();
    run.h.engine().NotifyPause(true);
    // Set before the resume, which uses it up. If it stayed set, a later ordinary pause would be
    // taken for an advert.
    GameManager::pauseBeacuseADS = true;
    // Two hours away with a managed floor is what earns an offer in the later-run test, so the
    // flag is what must hold it back here.
    run.h.AdvanceClock(2 * 3600);
    run.record().BoughtManager(0);
    run.h.engine().NotifyPause(false);
    EXPECT_FALSE(GameManager::pauseBeacuseADS);
    EXPECT_TRUE(run.gm().periodicSaveRunning()) << "what is played after the advert is saved too";
    run.h.Step();
    EXPECT_FALSE(OfflinePopupShown(run));
}

TEST(Lifecycle, ASecondControllerDestroysItselfAndQuitSavesTheQuittingTime) {
    GameRun run;
    run.h.Step();
    GameManager* first = GameManager::instance;
    // The first controller outlives this load, so the new scene brings a second one that has to
    // give way.
    run.h.engine().LoadScene("Main");
    run.h.Step(2);
    EXPECT_EQ(GameManager::instance, first);
    // Both roots are searched into one list, because a surviving controller may sit under either;
    // the count holds only if the second call adds to the first.
    std::vector<GameManager*> all;
    run.h.engine().persistentRoot().GetComponentsInChildren(all, true);
    run.h.engine().sceneRoot().GetComponentsInChildren(all, true);
    EXPECT_EQ(all.size(), 1u);

    // Moves the time on, so a date left from an earlier save would not match.
    run.h.AdvanceClock(600);
    run.h.engine().NotifyQuit();
    // Dropping the record in memory makes the next line obtain one afresh instead of reading the
    // object the quit has just handled.
    PlayerManager::SetInstance(nullptr);
    EXPECT_EQ(PlayerManager::instance()->dateLastPlayed.ticks, engine::DateTime::UtcNow().ticks);
}

TEST(StartUp, ANewGameRunsItsFirstMinuteWithoutAWarningOrAnError) {
    GameRun run;
    run.h.StepSeconds(60);
    for (const auto& line : run.h.log().lines()) {
        EXPECT_EQ(line.level, engine::LogLevel::Plain) << line.text;
    }
}

TEST(StartUp, ACatalogueThatFailsItsChecksStopsTheGameBeforeAnyRecordIsMadeOrWritten) {
    namespace fs = std::filesystem;
    const fs::path content = fs::temp_directory_path() / ("storeys-bad-content-" + std::to_string(::getpid()));
    const fs::path data = fs::temp_directory_path() / ("storeys-bad-content-data-" + std::to_string(::getpid()));
    fs::remove_all(content);
    fs::remove_all(data);
    fs::create_directories(content);
    // The language files are copied unchanged, which leaves the catalogue as the one thing wrong
    // with this content.
    fs::copy(engine::Paths::ContentDirectory() / "lang", content / "lang", fs::copy_options::recursive);
    auto catalogue = nlohmann::json::parse(*engine::ReadWholeFile(engine::Paths::ContentDirectory() / "catalogue.json"));
    catalogue["slots"][3]["costMultiplier"] = 0.5;  // prices that fall with every level
    ASSERT_TRUE(engine::WriteFileAtomically(content / "catalogue.json", catalogue.dump()));
    {
        // Runs on the good content, before the directory is switched, to leave a valid save for
        // the second case below.
        GameRun first(engine::Harness::Options{.dataDir = data});
        first.h.Step(3);
        first.h.engine().NotifyQuit();
    }
    // With the backup gone, any backup found later was made by a refused start.
    fs::remove(data / "PlayerManager.backup");
    const auto saved = engine::ReadWholeFile(data / "PlayerManager");
    ASSERT_TRUE(saved);

    // The content directory is shared by the whole process, so it is switched after the good run
    // and reset at the end. The checks in between are all non-fatal, so a failed one cannot skip
    // the reset and leave later tests on the bad catalogue.
    engine::Paths::SetContentDirectory(content);
    // Without a save, no record may appear; with one, the file must keep the very bytes it had, so
    // even a new date in it would fail.
    for (const bool withSave : {false, true}) {
        GameRun run(withSave ? engine::Harness::Options{.dataDir = data} : engine::Harness::Options{});
        run.h.Step(3);
        EXPECT_TRUE(run.h.engine().quitRequested());
        EXPECT_TRUE(run.h.log().Contains("cannot start", engine::LogLevel::Error));
        EXPECT_TRUE(run.h.log().Contains("costMultiplier"));
        // Quitting a refused start writes nothing: no new record, no new date of last play.
        run.h.engine().NotifyQuit();
        EXPECT_EQ(run.fileExists("PlayerManager"), withSave);
        EXPECT_FALSE(run.fileExists("PlayerManager.backup"));
        if (withSave) {
            EXPECT_EQ(engine::ReadWholeFile(data / "PlayerManager"), saved);
        }
    }
    engine::Paths::SetContentDirectory({});
    fs::remove_all(content);
    fs::remove_all(data);
}
