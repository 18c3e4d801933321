// Storeys on the desktop: the SDL window (or --headless), the scene, and script mode.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "apps/storeys/gallery.h"
#include "apps/storeys/options.h"
#include "apps/storeys/script.h"
#include "economy/game_data.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/file_io.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/time.h"
#include "popups/tutorial_manager.h"
#include "scenes/builders.h"
#include "scenes/game_wiring.h"
#include "services/notification_file.h"
#include "services/remote_config.h"
#include "services/sponsored_break.h"

namespace {

using namespace engine;

// Scripted and --seconds runs step the game in even frames, so they play the same every time.
constexpr double kFixedFrame = 1.0 / 60;

// A volatile sig_atomic_t is a kind of object that a signal handler may write, so the handler does
// no more than raise this flag. The loop in main reads it once a turn: Ctrl+C lets the current
// frame finish and still reaches the quit notification.
volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int) { g_stopSignal = 1; }

class DesktopHost final : public desktop::ScriptHost {
public:
    DesktopHost(desktop::ScriptedInput& input, SdlBackend* window, FakeClock* clock, std::filesystem::path shots)
        : input_(input), window_(window), clock_(clock), shots_(std::move(shots)) {}

    void QueueKey(Key key) override {
        // With a window the key goes through its event queue, as a real one would.
        if (window_ == nullptr || !window_->PushKey(key)) input_.QueueKey(key);
    }
    void QueueTap(Vec2 point) override { input_.QueueTap(point); }
    bool PadReady(std::string& error) override {
        if (window_ == nullptr) {
            error = "there are no pads without a window (--headless)";
            return false;
        }
        if (!window_->AttachVirtualPad()) {
            error = "SDL cannot make a virtual pad";
            return false;
        }
        return window_->virtualPadReady();
    }
    void PressPad(PadButton button) override { window_->PressVirtualPadButton(button); }
    void TiltPad(bool rightStick, float value) override {
        window_->TiltVirtualPad(rightStick, value);
    }
    bool SaveShot(const std::string& name, std::string& error) override {
        if (window_ == nullptr) {
            error = "there is no window to take a picture of (--headless)";
            return false;
        }
        const std::filesystem::path file = shots_ / (name + ".png");
        if (!window_->SaveScreenshot(file)) {
            error = "cannot write " + file.string();
            return false;
        }
        Log::Info("script: wrote " + file.string());
        return true;
    }
    void AdvanceClock(double seconds) override {
        if (clock_ != nullptr) clock_->Advance(seconds);
    }

private:
    desktop::ScriptedInput& input_;
    SdlBackend* window_;
    FakeClock* clock_;
    std::filesystem::path shots_;
};

// A fake device clock at `utcTicks`, with the machine's own offset to local time.
std::unique_ptr<FakeClock> MakeFakeClock(std::int64_t utcTicks) {
    SystemClock& system = SystemClock::Instance();
    const auto offset = static_cast<int>((system.LocalNowTicks() - system.UtcNowTicks()) / kTicksPerSecond);
    return std::make_unique<FakeClock>(utcTicks, (offset + 30) / 60 * 60);
}

// Both failures are logged here, so the caller needs only the empty result to stop. The file's
// name goes to the parser because its errors start with "file:line:".
std::optional<desktop::Script> LoadScript(const std::filesystem::path& file) {
    const auto text = ReadWholeFile(file);
    if (!text) {
        Log::Error("script: cannot read " + file.string());
        return std::nullopt;
    }
    std::string error;
    auto script = desktop::ParseScript(*text, file.string(), error);
    if (!script) Log::Error("script: " + error);
    return script;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = desktop::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "storeys: %s\n%s", error.c_str(), desktop::Usage().c_str());
        return 2;
    }
    if (options->help || options->version) {
        std::fputs((options->help ? desktop::Usage() : desktop::VersionText()).c_str(), stdout);
        return 0;
    }
    if (!options->dataDir.empty()) Paths::SetDataDirectory(options->dataDir);
    if (!options->contentDir.empty()) Paths::SetContentDirectory(options->contentDir);
    const Paths::ContentSearch content = Paths::FindContentDirectory();
    if (content.found.empty()) {
        std::fprintf(stderr, "storeys: %s\n", content.Failure().c_str());
        return 3;
    }
    Paths::SetContentDirectory(content.found);
    // The remote values' address: the option, else the environment, else the stored setting.
    if (!options->remoteConfigUrl.empty()) {
        RemoteConfig::SetUrl(options->remoteConfigUrl);
    } else if (const char* env = std::getenv("STOREYS_REMOTE_CONFIG"); env != nullptr && *env != '\0') {
        RemoteConfig::SetUrl(env);
    }
    Log::Info("content: " + content.found.string());
    // The file stores, the text lookup and the screen hooks, for the whole run; they go in
    // reverse order when main returns, after the engine.
    scenes::GameWiring wiring;
    scenes::SetDeveloperAids(options->developer);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    std::optional<desktop::Script> script;
    if (!options->script.empty() && !(script = LoadScript(options->script))) return 1;
    // The same numbers each run too (where the random bonus flies, and when): a script that
    // passed once passes again.
    if (script) Random::Seed(20250101);
    // Scripts run on a fake device clock, so they can move it (renovations, time away).
    std::unique_ptr<FakeClock> clock;
    if (options->clockStartUtcTicks || script) {
        clock = MakeFakeClock(options->clockStartUtcTicks.value_or(SystemClock::Instance().UtcNowTicks()));
        Clock::SetCurrent(clock.get());
    }

    HeadlessBackend headless;
    SdlBackend window;
    if (!options->headless) {
        SdlOptions sdl;
        sdl.windowWidth = options->windowWidth;
        sdl.windowHeight = options->windowHeight;
        sdl.contentDir = Paths::ContentDirectory();
        sdl.renderer = ParseRendererChoice(options->renderer).value_or(RendererChoice::Auto);
        if (!window.Open(sdl)) return 1;
    }
    Backend& base = options->headless ? static_cast<Backend&>(headless) : window;
    desktop::ScriptedInput input(base);
    DesktopHost host(input, options->headless ? nullptr : &window, clock.get(), options->screenshotDir);
    std::optional<desktop::ScriptRunner> runner;
    if (script) runner.emplace(std::move(*script), host);

    // Rewarded adverts and the banner are the game's own sponsored breaks.
    SponsoredBreakService adverts(options->adverts);
    engine::AdvertService::Install(&adverts);
    // Reminders go to notifications.json, which storeys-notify shows when they are due.
    FileNotificationScheduler notifications;
    NotificationScheduler::Install(&notifications);

    int exitCode = 0;
    {
        Engine engine(&input);
        scenes::RegisterScenes();
        gallery::RegisterGalleryScene();
        const std::string scene = options->scene.empty() ? std::string("Loading") : options->scene;
        engine.LoadScene(scene);
        if (engine.activeSceneName() != scene) return 2;

        const long fixedFrames = options->seconds ? std::lround(*options->seconds / kFixedFrame) : -1;
        long frames = 0;
        FramePacer pacer;
        while (!engine.quitRequested() && !g_stopSignal) {
            if (runner) {
                const auto status = runner->Advance(engine);
                if (status == desktop::ScriptRunner::Status::Failed) {
                    Log::Error("script: " + runner->error());
                    exitCode = 1;
                    break;
                }
                if (status == desktop::ScriptRunner::Status::Quit) break;
                if (status == desktop::ScriptRunner::Status::Finished) runner.reset();
            }
            if (runner || fixedFrames >= 0) {
                if (fixedFrames >= 0 && frames >= fixedFrames) break;
                engine.Tick(kFixedFrame);
                if (clock) clock->Advance(kFixedFrame);
                ++frames;
                continue;
            }
            const double before = Time::realtimeSinceStartup();
            engine.Tick();
            if (clock) clock->Advance(Time::realtimeSinceStartup() - before);
            if (options->headless) {
                const double wait = pacer.Next(headless.NowSeconds(), engine.targetFrameRate());
                if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            } else {
                window.PaceFrame(engine.targetFrameRate());
            }
        }
        if (options->headless) {
            engine.NotifyQuit();
        } else {
            window.NotifyQuitOnce(engine);
        }
    }
    RemoteConfig::Shutdown();
    NotificationScheduler::Uninstall(&notifications);
    engine::AdvertService::Uninstall(&adverts);
    Clock::SetCurrent(nullptr);
    // A catalogue or tutorial that failed its checks stopped the start-up: say so to the caller too.
    if (exitCode == 0 && (!GameData::lastRefusal().empty() || !TutorialManager::lastRefusal().empty())) exitCode = 3;
    return exitCode;
}
