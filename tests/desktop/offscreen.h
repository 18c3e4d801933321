// A software renderer over a bitmap for drawing tests: no window or display needed.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <memory>
#include <optional>
#include <utility>

#include "platform/engine.h"
#include "platform/paths.h"
#include "platform/sdl/canvas_renderer.h"

namespace desktop_test {

struct Rgba {
    int r, g, b, a;
};

class Offscreen {
public:
    explicit Offscreen(int width = 540, int height = 960) {
        TTF_Init();
        IMG_Init(IMG_INIT_PNG);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        canvas_ = std::make_unique<engine::CanvasRenderer>(renderer_, engine::Paths::ContentDirectory() / "art");
    }
    ~Offscreen() {
        canvas_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        IMG_Quit();
        TTF_Quit();
    }
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    void Draw(engine::Engine& engine) { canvas_->Draw(engine.sceneRoot(), engine.persistentRoot()); }
    engine::CanvasRenderer& canvas() { return *canvas_; }
    // Writes the bitmap as a PNG file.
    bool SavePng(const char* file) const { return IMG_SavePNG(surface_, file) == 0; }
    SDL_Renderer* renderer() { return renderer_; }
    const engine::RenderCounters& counters() const { return canvas_->counters(); }

    // The first output position (x, y) whose colour differs from the other bitmap's, or
    // nullopt when every pixel is the same.
    std::optional<std::pair<int, int>> FirstDifference(const Offscreen& other) const {
        for (int y = 0; y < surface_->h; ++y) {
            const auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch);
            const auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(other.surface_->pixels) +
                                                            y * other.surface_->pitch);
            for (int x = 0; x < surface_->w; ++x) {
                if ((a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF)) return std::pair{x, y};
            }
        }
        return std::nullopt;
    }

    // The pixel at an output position.
    Rgba At(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        const Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(p, surface_->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }
    // The pixel under a canvas point (the output is scaled from 1080 x 1920).
    Rgba AtCanvas(float x, float y) const {
        const engine::CanvasFit& fit = canvas_->fit();
        return At(static_cast<int>(fit.offsetX + x * fit.scale), static_cast<int>(fit.offsetY + y * fit.scale));
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::CanvasRenderer> canvas_;
};

}  // namespace desktop_test
