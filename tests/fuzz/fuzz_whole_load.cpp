// libFuzzer entry point for the whole load: bytes decoded into a player record, the record
// fitted to the shipped catalogue, then the floor list built over it and the main screen
// refreshed and stepped, headless, under the sanitizers. Whatever a file holds, the game
// must refuse it or show it without undefined behaviour. The other files the game reads from
// outside go the same way: an input that does not start with a save's zero byte is, by its
// first byte, a fetched remote document (stored, read back at a start), the reminders file
// (shown and written back by the notifier) or the leaderboard's runs file (a run added, the
// leaderboard shown). Built with clang's -fsanitize=fuzzer (target fuzz_whole_load, preset
// "fuzz"); the replay program runs the same function over the corpus with any compiler.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <memory>
#include <span>

#include "economy/game_data.h"
#include "economy/player_manager.h"
#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/file_io.h"
#include "persistence/record_codec.h"
#include "persistence/record_fit.h"
#include "persistence/settings_game.h"
#include "platform/harness.h"
#include "popups/leaderboard_popup.h"
#include "scenes/builders.h"
#include "services/local_ranking.h"
#include "services/notification_file.h"
#include "services/remote_config.h"

namespace {

// The main scene, started once with a new game; each input replaces its record.
struct World {
    engine::Harness h;
    World() {
        scenes::RegisterScenes();
        h.engine().LoadScene("Main");
        h.Step(3);
        if (GameManager::instance == nullptr || GameData::instance == nullptr) {
            std::fprintf(stderr, "whole-load fuzz: the main scene did not start\n");
            std::abort();
        }
    }

    void Show(std::unique_ptr<PlayerManager> record) {
        GameManager& gm = *GameManager::instance;
        gm.DestroySlotPanels();
        h.Step(1);  // the old rows go before the floors they show
        PlayerManager::SetInstance(std::move(record));
        PlayerManager::instance()->ReloadData();
        gm.CreateSlotPanels();
        gm.UpdateUI();
        h.Step(2);
        h.log().Clear();
    }
};

World& TheWorld() {
    static World world;
    return world;
}

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "whole-load fuzz: %s\n", what);
    std::abort();
}

void Put(const std::filesystem::path& file, std::string_view text) {
    if (!engine::WriteFileAtomically(file, text)) Broken("cannot write the input's file");
}

// A fetched document: what the game keeps of it is flat, and once stored it is read back at
// the next start without a word against it.
void RemoteDocument(World& world, std::string_view text) {
    std::string problem;
    if (const auto values = RemoteConfig::ReadDocument(text, problem)) {
        for (const auto& value : *values) {
            if (!value.is_boolean()) Broken("a kept remote value is not a boolean");
        }
    }
    const auto file = world.h.dataDir() / RemoteConfig::kFileName;
    Put(file, text);
    RemoteConfig::Load();
    RemoteConfig::GetBool("Banner");
    RemoteConfig::ActivateAsync();
    world.h.log().Clear();
    RemoteConfig::Load();
    if (world.h.log().Contains("starting without stored values")) Broken("the game refused what it stored itself");
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + ".damaged");
}

// The reminders file as the notifier meets it: every entry it can read is due and shown, and
// what it writes back is a schedule it reads again, empty.
void Reminders(World& world, std::string_view text) {
    const auto file = world.h.dataDir() / notification_file::kFileName;
    Put(file, text);
    std::string problem;
    const engine::DateTime end{engine::kMaxTicks, engine::DateTimeKind::Utc};
    const int shown = notification_file::ShowDue(file, end, [](const ScheduledNotification&) { return true; }, &problem);
    if (shown >= 0) {
        bool unreadable = false;
        if (!notification_file::Read(file, &problem, &unreadable).empty() || unreadable) {
            Broken("the notifier left a schedule with due entries or one it cannot read");
        }
    }
    std::filesystem::remove(file);
}

// The runs file: its runs print and read back the same, a run can be added over it, and the
// leaderboard shows what is there.
void Runs(World& world, std::string_view text) {
    const auto file = world.h.dataDir() / LocalRanking::kFileName;
    Put(file, text);
    std::string error;
    if (const auto runs = LocalRanking::Parse(text, error)) {
        std::string again;
        const auto back = LocalRanking::Parse(LocalRanking::Format(*runs), again);
        if (!back || *back != *runs) Broken("runs do not read back as they were written");
    }
    RankingSource::current().RecordRunAtContractSigning(*PlayerManager::instance());
    if (auto* board = engine::Engine::Get().FindObjectOfType<LeaderboardPopup>(true)) {
        board->Show();
        world.h.Step(2);
        board->Hide();
        world.h.Step(2);
    }
    std::filesystem::remove(file);
    std::filesystem::remove(world.h.dataDir() / LocalRanking::kDamagedFileName);
    world.h.log().Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = TheWorld();
    if (size > 0 && data[0] != 0) {
        const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
        switch (data[0] % 3) {
            case 0: RemoteDocument(world, text); break;
            case 1: Reminders(world, text); break;
            default: Runs(world, text); break;
        }
        return 0;
    }
    auto record = save::DecodePlayer(std::span<const std::uint8_t>(data, size));
    if (!record) return 0;
    const save::RecordFit fit = save::FitToCatalogue(**record, *GameData::instance);
    if (!fit.usable()) return 0;
    world.Show(std::move(*record));
    return 0;
}
