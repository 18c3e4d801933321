// Draws the widget trees onto an SDL renderer: images, tinted sprites, labels, particle
// bursts, fade-group alpha multiplied down the tree, scroll views clipped to their
// viewport, and the pressed and dimmed looks of buttons. Works on a window's renderer or
// on a software renderer over a bitmap (tests, tools).
//
// Each frame the trees become a list of draw commands (a fill or a texture copy, with its
// rectangle, clip, colour and blending). Only what differs from the last frame's list is
// drawn again: the rectangles of changed, new, gone and reordered commands, each redrawn
// from the last opaque command that covers it, clipped to it, in child order. A frame
// where nothing differs draws nothing.
//
// What lies under a command that changes from frame to frame (a row's wall and bar track
// under its moving bar, a popup's panel under a pulsing glow) is drawn once into a texture
// and copied back while it stays the same. Under a mover (a drone crossing the rows) that
// picture reaches ahead along its way, so one picture serves many of its steps.
//
// The walk itself keeps what it can: a subtree in which nothing has changed since the last
// frame (no widget field set to a new value, nothing shown, hidden, added or moved; see
// Object::NoteDrawChange), drawn within the same rectangle, look and clip, gives the same
// commands as then, and they are copied from the last frame's list instead of walked again.
// So a cloud drifting over a still tower costs the cloud and the objects above it. Now and
// then every object is walked, which also keeps every picture on screen in use.
//
// A translucent fill over the whole canvas (a popup's backdrop) that stays the same from
// one frame to the next is drawn once into a texture together with everything below it;
// while it stays, that picture stands in for what lies behind it, which therefore holds
// still. Stacked popups each add a picture on top of the one below.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/object.h"
#include "platform/sdl/canvas_fit.h"
#include "platform/sdl/drawing_crew.h"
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
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // Brings the picture up to date with the scene tree, then the persistent tree, each in
    // child order, fitted to the renderer's output size. Does not present. False when
    // nothing had changed and nothing was drawn.
    bool Draw(const Object& sceneRoot, const Object& persistentRoot);
    // The output rectangles the last Draw that drew anything changed (the whole output after
    // a full redraw); what a present needs to send.
    const std::vector<PixelRect>& damage() const { return damage_; }
    bool lastDrawWasFull() const { return lastFull_; }
    // The next Draw redraws everything (the output lost its pixels, the window was
    // uncovered).
    void Invalidate() { invalidated_ = true; }
    // Like Invalidate, and the pictures behind popups are made again from what lies there now.
    void Refresh();
    // When drawing goes to a texture of its own (renderers whose output does not keep its
    // pixels between presents), copies it onto the output; otherwise does nothing.
    void Show();
    // Reads output pixels of the current picture as ABGR8888.
    bool ReadPixels(const PixelRect& area, void* pixels, int pitch);

    // Draws everything every frame, as if nothing were remembered, walking every object and
    // leaving the objects' notes alone (a reference for tests and measurements).
    void SetAlwaysFull(bool always) { alwaysFull_ = always; }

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
        bool interactable = true;  // no fade group above refuses interaction
        // A button above cannot be pressed. Its shade is dimmed then, so a drawing memo that
        // matches on the shade also matches on this.
        bool disabledAbove = false;
    };
    // One fill (texture null) or texture copy. `owner` and `part` name what it draws, to
    // match it with the last frame's command for the same thing.
    struct Command {
        const void* owner = nullptr;
        std::uint32_t part = 0;
        SDL_Texture* texture = nullptr;
        std::uint64_t serial = 0;  // the texture's contents
        PixelRect src, dst, clip, visible;
        Uint8 r = 0, g = 0, b = 0, a = 255;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        bool scaled = false;  // a copy drawn at another size than its source's
        bool flipped = false;  // a copy drawn mirrored left to right
        bool SameLook(const Command& o) const;
    };
    // A popup backdrop's picture: everything up to and including the backdrop fill.
    struct Backdrop {
        Command fill;
        SDL_Texture* texture = nullptr;
        std::uint64_t serial = 0;
    };

    // What lies under the first changing command in `rect`: those commands as drawn into
    // the underlay texture.
    struct Underlay {
        PixelRect rect;
        const void* owner = nullptr;  // the changing command it lies under
        std::uint32_t part = 0;
        std::vector<Command> below;
    };

    // Where an object's parent's commands begin in the last frame's walk (kNoCounterpart:
    // nothing of it can be kept) and in this one's, and the walks that placed its children.
    struct Parent {
        std::size_t oldBegin = ~std::size_t{0};
        std::size_t newBegin = 0;
        std::uint64_t oldContent = 0;  // the walk that last drew the parent's subtree afresh
        std::uint64_t walk = 0;        // this walk
        const Object* object = nullptr;  // null: the top of a tree
    };
    // Turns both trees into this frame's commands; `keep`: copying what has not changed
    // from the last frame's walk.
    void WalkTrees(const Object& sceneRoot, const Object& persistentRoot, const PixelRect& canvasPixels, bool keep);
    // Emits an object's commands and its subtree's; false when something in it draws
    // differently from frame to frame by itself (a particle burst).
    bool DrawObject(const Object& o, const Rect& parentRect, Style style, const Parent& parent);
    bool DrawContent(const Object& o, const Rect& parentRect, Style style, const Parent& inside);
    // What an object is drawn within, as its notes keep it.
    Object::DrawMemo::Within Within(const Rect& parentRect, const Style& s) const;
    void DrawImage(const Image& image, const Rect& rect, const Style& s);
    void DrawSprite(const void* owner, const std::string& sprite, Color tint, const Rect& rect, const Style& s,
                    bool keepAspect, bool flipped = false);
    void DrawLabel(const Label& label, const Rect& rect, const Style& s);
    void DrawParticles(const ParticleEffect& effect, const Rect& rect, const Style& s);
    void Emit(const Command& command);
    void PushClip(const PixelRect& r);
    void PopClip();
    PixelRect Pixels(const Rect& r, const Style& s) const;
    bool Visible(const PixelRect& r) const;

    void UseBackdrops(bool fresh);
    void DropBackdrops(std::size_t from);
    void FindDamage();
    void AddDamage(const PixelRect& r);
    void GrowAroundScaledCopies();
    void Render(const std::vector<Command>& list, const std::vector<PixelRect>& areas);
    // Draws the area of the frame's commands, taking what lies under its changing commands
    // from the underlay texture where it can.
    void RenderArea(const PixelRect& area);
    std::size_t CoverOf(const std::vector<Command>& list, const PixelRect& area) const;
    // The commands from `from` to (not including) the first changed one that touch `area`,
    // and the index of that changed one (commands_.size() when none).
    std::size_t SplitAt(std::size_t from, const PixelRect& area, std::vector<Command>& below) const;
    bool UseUnderlay();
    // `rect` grown ahead of command `index` when it moved since the last frame at the same size.
    PixelRect AheadOf(std::size_t index, const PixelRect& rect) const;
    bool Unsteady(const void* owner) const;
    void MarkUnsteady(const void* owner);
    SDL_Texture* MakePicture(int w, int h);
    void Issue(const Command& c, const PixelRect& area);
    bool UseTarget(int w, int h);

    SDL_Renderer* renderer_;
    RenderCounters counters_;
    FontSet fonts_;
    SpriteCache sprites_;
    TextCache texts_;
    bool highContrast_ = false;       // the player's choice
    std::uint64_t displayVersion_ = 0;  // of the text size and contrast drawn
    // A frame's gathered pictures are drawn together: the texts by one job, the sprites by up
    // to four, on threads kept from frame to frame (the caller is one of them).
    static constexpr std::size_t kSpriteMakers = 4;
    DrawingCrew crew_{kSpriteMakers};
    std::vector<std::function<void()>> drawingJobs_;
    CanvasFit fit_;
    std::vector<PixelRect> clips_;

    std::vector<Command> commands_, previous_;
    // The walks' own lists, before a backdrop's picture stands in for what lies behind it.
    std::vector<Command> walked_, previousWalked_;
    std::vector<std::size_t> previousDimAt_;
    std::uint64_t walker_ = 0;      // this renderer's mark on the objects' notes, new when they all lapse
    std::uint64_t lastWalk_ = 0;    // the walk that made previousWalked_
    std::uint64_t drawnAt_ = 0;     // the change count this frame's walk draws at
    std::uint64_t walksSinceFresh_ = 0;
    bool freshWalk_ = true;         // the next walk keeps nothing
    std::vector<Command> dims_, previousDims_;  // this and last frame's backdrop fills
    std::vector<std::size_t> dimAt_;            // where this frame's are in commands_
    std::vector<Backdrop> backdrops_;
    std::vector<PixelRect> damage_;
    std::vector<bool> changed_;           // commands_ that differ from the last frame's
    static constexpr std::size_t kNoCounterpart = ~std::size_t{0};
    std::vector<std::size_t> counterpart_;  // where each of commands_ is in previous_, if there
    std::vector<PixelRect> covers_;       // opaque unchanged commands above the one looked at
    std::vector<PixelRect> pieces_;       // the uncovered parts of a change, kept between frames
    std::vector<Underlay> underlays_;
    // Changing commands whose underlay lately went stale or was drawn over by another's, and
    // until which drawn frame they get none: one drawn for a single frame only costs more.
    struct UnsteadyOwner {
        const void* owner;
        std::uint64_t until;
    };
    std::vector<UnsteadyOwner> unsteady_;
    std::vector<Command> scratch_;
    SDL_Texture* underlay_ = nullptr;
    int underlayW_ = 0, underlayH_ = 0;
    Uint32 pictureFormat_ = SDL_PIXELFORMAT_ARGB8888;  // the output's, so copies change no pixel
    std::uint64_t nextSerial_ = std::uint64_t{1} << 62;  // backdrop pictures, apart from the caches' serials
    bool invalidated_ = true;
    bool refresh_ = false;
    bool keptShowing_ = false;  // the last frame kept the output's picture while its pictures were made
    bool alwaysFull_ = false;
    bool lastFull_ = false;
    bool keepsPixels_ = true;         // the output holds its pixels between frames
    bool targetsSupported_ = false;
    SDL_Texture* target_ = nullptr;   // where drawing goes when the output does not
    int targetW_ = 0, targetH_ = 0;
    PixelRect lastClip_{-1, -1, -1, -1};
};

}  // namespace engine
