// Frame times of the game in a real window (540x960, and a tall one of 1080x1920), mid-game, over a minute of game time with its
// periodic saves in it (every 15 s): the first building's ten floors and the second's first
// five open at level 60 and run by managers, money coming in, the saves going to a scratch data folder
// through the game's own file stores. The frames are ticked back to back at 60 frames of
// game time a second (no pacing sleeps). Counters: the frames' p50, p99 and maximum in
// milliseconds, the longest frame in which a save happened, and a save's share on the main
// thread (the store's Save call: encode and hand over) at its median and worst, with the
// frames that drew something, the pixels they drew, and the pictures of what lies under a
// changing thing made and used per frame.
//
// Run under a virtual display with the software renderer, as CI draws:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/bench_desktop_frames
// Without a display it falls back to SDL's dummy video driver. The data folder is made under
// $TMPDIR (or /tmp): a real disk, so the saves' flushes cost what they cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "economy/player_manager.h"
#include "economy/player_store.h"
#include "flow/game_manager.h"
#include "popups/daily_reward_popup.h"
#include "popups/offline_earning.h"
#include "persistence/settings_game.h"
#include "platform/engine.h"
#include "platform/paths.h"
#include "platform/sdl/sdl_backend.h"
#include "scenes/builders.h"
#include "scenes/game_wiring.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void PrepareEnvironment() {
    ::setenv("SDL_RENDER_DRIVER", "software", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    }
}

// The installed player store with the time of each save on the caller's thread noted.
class TimedStore final : public PlayerStore {
public:
    TimedStore() : below_(PlayerStore::current()) { PlayerStore::Install(this); }
    ~TimedStore() override { PlayerStore::Uninstall(this); }
    bool Exists() override { return below_.Exists(); }
    std::unique_ptr<PlayerManager> Load() override { return below_.Load(); }
    void Save(const PlayerManager& record) override {
        const auto start = Clock::now();
        below_.Save(record);
        saves.push_back(Millis(Clock::now() - start));
    }
    std::string SaveProblem() override { return below_.SaveProblem(); }

    std::vector<double> saves;

private:
    PlayerStore& below_;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void BM_MidGameMinuteWithPeriodicSaves(benchmark::State& state) {
    PrepareEnvironment();
    std::string pattern =
        (std::filesystem::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "storeys-frames-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::filesystem::path dir = pattern;
    const std::filesystem::path dataBefore = Paths::DataDirectory();
    Paths::SetDataDirectory(dir);
    PlayerManager::SetInstance(nullptr);
    SettingsGame::SetInstance(nullptr);
    std::vector<double> frames, savingFrames, saves;
    double drawn = 0, pixels = 0, underlaysMade = 0, underlaysUsed = 0;
    {
        scenes::GameWiring wiring;
        SdlBackend backend;
        SdlOptions options;
        options.windowWidth = static_cast<int>(state.range(0));
        options.windowHeight = static_cast<int>(state.range(1));
        options.vsync = false;
        options.contentDir = Paths::ContentDirectory();
        if (!backend.Open(options)) {
            state.SkipWithError("no window could be opened");
            return;
        }
        {
            // A first session makes the record; it is then changed to a mid-game one.
            Engine first(&backend);
            scenes::RegisterScenes();
            first.LoadScene("Main");
            for (int i = 0; i < 240; ++i) first.Tick(1.0 / 60);
            PlayerManager& record = *PlayerManager::instance();
            for (int i = 0; i < 15; ++i) {
                record.GetSlot(i).SetUnlocked();
                record.GetSlot(i).level = 60;
                record.BoughtManager(i);
            }
            for (std::size_t b = 0; b < 2 && b < record.buildingMapIsBought.size(); ++b) record.buildingMapIsBought.Set(b);
            record.cash = 1e9f;
            record.OnSaveToDisk();
            SettingsGame::instance()->FirstTimeSetter(false);
        }
        // Started again as a returning player: past the introduction, the daily reward claimed
        // and the earnings while away collected.
        wiring.FinishSaves();
        PlayerManager::SetInstance(nullptr);
        SettingsGame::SetInstance(nullptr);
        Engine engine(&backend);
        scenes::RegisterScenes();
        engine.LoadScene("Main");
        for (int i = 0; i < 90; ++i) engine.Tick(1.0 / 60);
        GameManager& gm = *GameManager::instance;
        if (auto* daily = gm.dailyRewardPopup.get(); daily && daily->claimButton) daily->claimButton->Press();
        for (int i = 0; i < 60; ++i) engine.Tick(1.0 / 60);
        if (auto* welcome = gm.offlineEarningPopup.get()) welcome->ExitButtonPressed();  // collected
        for (int i = 0; i < 240; ++i) engine.Tick(1.0 / 60);  // every picture made once
        TimedStore timed;
        const RenderCounters before = backend.canvas().counters();
        for (auto _ : state) {
            frames.clear();
            savingFrames.clear();
            for (int frame = 0; frame < 60 * 60; ++frame) {
                const std::size_t savesBefore = timed.saves.size();
                const auto start = Clock::now();
                engine.Tick(1.0 / 60);
                const double ms = Millis(Clock::now() - start);
                frames.push_back(ms);
                if (timed.saves.size() != savesBefore) savingFrames.push_back(ms);
            }
        }
        if (const char* shot = std::getenv("FRAMES_SHOT")) backend.SaveScreenshot(shot);
        saves = timed.saves;
        drawn = static_cast<double>(backend.canvas().counters().framesDrawn - before.framesDrawn);
        pixels = static_cast<double>(backend.canvas().counters().pixelsDrawn - before.pixelsDrawn);
        underlaysMade = static_cast<double>(backend.canvas().counters().underlaysMade - before.underlaysMade);
        underlaysUsed = static_cast<double>(backend.canvas().counters().underlaysUsed - before.underlaysUsed);
        wiring.FinishSaves();
    }
    PlayerManager::SetInstance(nullptr);
    SettingsGame::SetInstance(nullptr);
    Paths::SetDataDirectory(dataBefore);
    std::filesystem::remove_all(dir);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["frames_drawn"] = drawn;
    state.counters["pixels_per_drawn_frame"] = drawn > 0 ? pixels / drawn : 0;
    state.counters["underlays_made_per_frame"] = drawn > 0 ? underlaysMade / drawn : 0;
    state.counters["underlays_used_per_frame"] = drawn > 0 ? underlaysUsed / drawn : 0;
    state.counters["p50_ms"] = Percentile(frames, 0.50);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["max_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    state.counters["saves"] = static_cast<double>(saves.size());
    state.counters["longest_saving_frame_ms"] =
        savingFrames.empty() ? 0 : *std::max_element(savingFrames.begin(), savingFrames.end());
    state.counters["save_main_thread_ms"] = Percentile(saves, 0.5);
    state.counters["save_main_thread_max_ms"] = saves.empty() ? 0 : *std::max_element(saves.begin(), saves.end());
}
BENCHMARK(BM_MidGameMinuteWithPeriodicSaves)->Args({540, 960})->Args({1080, 1920})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
