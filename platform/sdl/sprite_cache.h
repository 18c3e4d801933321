// Sprites from content/art: SVG (or PNG) files drawn at exactly the pixel size they are shown
// at, so they stay crisp at any window size. Sprites listed in art/slices.txt are
// nine-sliced: their corners keep their size and their edges and middle stretch.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/render_counters.h"

namespace engine {

// Borders of a nine-sliced sprite, in the units of its file.
struct SpriteSlices {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// Reads slices.txt: one sprite a line, "name left top right bottom"; '#' starts a comment.
// A bad line is logged with its number and skipped.
std::unordered_map<std::string, SpriteSlices> ParseSlices(const std::string& text, const std::string& fileName);

// An SVG document rewritten so that it renders at exactly width x height pixels, stretched
// when the shape differs. Empty when the text has no <svg> element.
std::string SvgAtSize(const std::string& svg, int width, int height);

// A sprite at one size. Opaque sprites (no transparent pixel) can be drawn without blending.
struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    std::uint64_t serial = 0;  // tells this texture's contents from any other's
};

class SpriteCache {
public:
    SpriteCache(SDL_Renderer* renderer, std::filesystem::path artDir, RenderCounters& counters);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The sprite at w x h pixels; `unitsToPixels` sizes the corners of a sliced sprite. Valid
    // until the next Get or EndFrame. Null (logged once per name) when the file is missing or
    // unreadable. A tint other than white (0xRRGGBB) gives a copy with its colours multiplied
    // by it, kept like another size: drawn plainly it costs far less than a colour-modulated
    // copy in software, and differs from one by at most a level or two at antialiased edges.
    static constexpr std::uint32_t kUntinted = 0xFFFFFF;
    const SpriteTexture* Get(const std::string& name, int width, int height, float unitsToPixels,
                             std::uint32_t tint = kUntinted);
    // Width and height in the file's own units; 0 x 0 when it cannot be read.
    SDL_FPoint NaturalSize(const std::string& name);
    bool IsSliced(const std::string& name) const { return slices_.count(name) != 0; }

    // While gathering, Get makes the first size it lacks at once, as usual, and from then
    // on notes each one instead and answers null for it: a frame that needs many (a screen's
    // first drawing needs dozens) has them drawn together. DrawGathered draws the noted
    // pictures; it may run on several threads at once (each takes the next picture), and
    // beside other work that leaves this cache alone;
    // KeepGathered uploads them on the renderer's thread and stops gathering. The caller then
    // draws its frame again and finds every size made.
    void Gather();
    std::size_t gatheredCount() const { return wanted_.size(); }
    void DrawGathered();
    void KeepGathered();

    // Once per drawn frame: lets go of sizes not drawn lately.
    void EndFrame();
    // Drops every texture (device lost, low memory); files stay loaded.
    void ClearTextures();

private:
    struct Sized {
        int width, height, scaleKey;
        std::uint32_t tint;
        SpriteTexture sprite;
        std::uint64_t lastUsed;
    };
    struct File {
        bool loaded = false;
        bool svg = false;
        std::string text;                 // SVG source
        SDL_Surface* bitmap = nullptr;    // PNG pixels
        float width = 0, height = 0;
        const SpriteSlices* slices = nullptr;  // its borders when nine-sliced
        std::vector<Sized> sizes;
        const std::string* name = nullptr;     // its key in files_
    };
    // A name's file, remembered by where the asking string keeps its letters: the widgets ask
    // with the same strings every frame, and comparing beats hashing.
    struct Recent {
        const char* letters = nullptr;
        File* file = nullptr;
    };
    File& Find(const std::string& name);
    // A size asked for while gathering.
    struct Wanted {
        std::string name;
        File* file;
        int width, height, scaleKey;
        std::uint32_t tint;
        float unitsToPixels;
        SDL_Surface* picture = nullptr;
        bool opaque = false;
    };
    File& Load(const std::string& name);
    // The picture of one size; touches nothing but the file's read-only source, so sizes
    // can be drawn on several threads at once.
    static SDL_Surface* Picture(const File& file, int width, int height, float unitsToPixels, std::uint32_t tint);
    static SDL_Surface* Rasterise(const File& file, int width, int height);
    static SDL_Surface* RasteriseSliced(const File& file, const SpriteSlices& slices, int width, int height,
                                        float unitsToPixels);
    // Whether a picture has no transparent pixel (any thread).
    static bool Opaque(SDL_Surface* bitmap);
    // Uploads a picture as the texture of one size (consuming it); null, logged, on failure.
    const SpriteTexture* Keep(const std::string& name, File& file, SDL_Surface* bitmap, bool opaque, int width,
                              int height, int scaleKey, std::uint32_t tint);

    SDL_Renderer* renderer_;
    std::filesystem::path artDir_;
    RenderCounters& counters_;
    std::unordered_map<std::string, SpriteSlices> slices_;
    std::unordered_map<std::string, File> files_;  // never erased: Recent points into it
    static constexpr int kRecentBits = 10;
    std::array<Recent, std::size_t{1} << kRecentBits> recent_{};
    std::uint64_t frame_ = 0;
    bool gathering_ = false;
    int madeWhileGathering_ = 0;
    std::vector<Wanted> wanted_;
    std::atomic<std::size_t> nextWanted_{0};  // the next of wanted_ to draw
};

}  // namespace engine
