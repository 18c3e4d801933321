// Draws the widget trees onto an SDL renderer: images, tinted sprites, labels, particle
// bursts, fade-group alpha multiplied down the tree, scroll views clipped to their
// viewport, and the pressed and dimmed looks of buttons. Works on a window's renderer or
// on a software renderer over a bitmap (tests, tools).
#pragma once

#include <SDL2/SDL.h>

#include <filesystem>
#include <vector>

#include "platform/object.h"
#include "platform/sdl/canvas_fit.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/render_counters.h"
#include "platform/sdl/sprite_cache.h"
#include "platform/sdl/text_cache.h"
#include "platform/ui.h"

namespace engine {

class CanvasRenderer {
public:
    // The renderer is not owned. Needs TTF_Init and IMG_Init done.
    CanvasRenderer(SDL_Renderer* renderer, const std::filesystem::path& artDir);
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // Clears the output and draws the scene tree, then the persistent tree, each in child
    // order, fitted to the renderer's output size. Does not present.
    void Draw(const Object& sceneRoot, const Object& persistentRoot);

    const CanvasFit& fit() const { return fit_; }
    const RenderCounters& counters() const { return counters_; }
    // Lets go of every texture (low memory, device reset); they are made again when drawn.
    void DropTextures();

    SpriteCache& sprites() { return sprites_; }
    TextCache& texts() { return texts_; }

private:
    struct Style {
        float alpha = 1;
        float shade = 1;     // colour multiplier of a pressed or dimmed button's subtree
        float offsetY = 0;   // canvas units a pressed button's subtree moves down
        bool clipped = false;
    };
    void DrawObject(const Object& o, const Rect& parentRect, Style style);
    void DrawImage(const Image& image, const Rect& rect, const Style& s);
    void DrawSprite(const std::string& sprite, Color tint, const Rect& rect, const Style& s, bool keepAspect);
    void DrawLabel(const Label& label, const Rect& rect, const Style& s);
    void DrawParticles(const ParticleEffect& effect, const Rect& rect, const Style& s);
    void PushClip(const PixelRect& r);
    void PopClip();
    PixelRect Pixels(const Rect& r, const Style& s) const;
    bool Visible(const PixelRect& r) const;

    SDL_Renderer* renderer_;
    RenderCounters counters_;
    FontSet fonts_;
    SpriteCache sprites_;
    TextCache texts_;
    CanvasFit fit_;
    std::vector<PixelRect> clips_;
};

}  // namespace engine
