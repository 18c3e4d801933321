// Frames of the widget gallery in a real window: a tower of 100 floor rows whose numbers
// change every frame, fading groups, progress bars, particle bursts. Reports the CPU time of
// a frame (input, update, layout, drawing, presenting) and what it costs at 60 frames a
// second, plus the text rasterisations and texture uploads per frame.
//
// Run under a virtual display with the software renderer, as CI draws:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/bench_desktop_gallery
// Without a display it falls back to SDL's dummy video driver.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

#include "apps/storeys/gallery.h"
#include "platform/engine.h"
#include "platform/paths.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/time.h"

namespace {

using namespace engine;

void PrepareEnvironment() {
    ::setenv("SDL_RENDER_DRIVER", "software", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    }
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// `scale` is the game's time scale: 1 keeps every number moving, 0 freezes the screen.
void RunGallery(benchmark::State& state, float scale) {
    PrepareEnvironment();
    SdlBackend backend;
    SdlOptions options;
    options.windowWidth = 540;
    options.windowHeight = 960;
    options.vsync = false;
    options.contentDir = Paths::ContentDirectory();
    if (!backend.Open(options)) {
        state.SkipWithError("no window could be opened");
        return;
    }
    Engine engine(&backend);
    gallery::RegisterGalleryScene();
    engine.LoadScene(gallery::kSceneName);
    for (int i = 0; i < 30; ++i) engine.Tick(1.0 / 60);  // every texture made once
    Time::SetTimeScale(scale);
    engine.Tick(1.0 / 60);
    const RenderCounters before = backend.canvas().counters();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) engine.Tick(1.0 / 60);
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const RenderCounters& after = backend.canvas().counters();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["core_percent_at_60fps"] = cpu / frames * 60 * 100;
    state.counters["texts_per_frame"] = static_cast<double>(after.textRasterisations - before.textRasterisations) / frames;
    state.counters["uploads_per_frame"] = static_cast<double>(after.textureUploads - before.textureUploads) / frames;
}

void BM_GalleryFrameNumbersChanging(benchmark::State& state) { RunGallery(state, 1); }
void BM_GalleryFrameSteady(benchmark::State& state) { RunGallery(state, 0); }

BENCHMARK(BM_GalleryFrameNumbersChanging)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_GalleryFrameSteady)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
