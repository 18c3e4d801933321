// Label textures: a label's text is set into a bitmap and uploaded once, and made again only
// when something it depends on changes (text, colour, size, style, alignment or the width it
// wraps at). A label drawn at several pixel sizes in turn (a counter that pulses) keeps a
// texture for each size it was drawn at lately.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/ref.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/render_counters.h"
#include "platform/ui.h"

namespace engine {

struct TextTexture {
    SDL_Texture* texture = nullptr;  // null for empty text
    int width = 0, height = 0;
    std::uint64_t serial = 0;  // tells this texture's contents from any other's
};

class TextCache {
public:
    TextCache(SDL_Renderer* renderer, FontSet& fonts, RenderCounters& counters);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The label's texture with its font at `pixelSize` and lines of at most `wrapWidth`
    // pixels (0: no wrapping). The pointer stays valid until the next Get or EndFrame.
    const TextTexture& Get(const Label& label, int pixelSize, int wrapWidth);
    // While gathering, Get sets the first few texts it lacks at once, as usual, and from then
    // on notes each one instead and answers an empty texture for it. DrawGathered sets the
    // noted texts on the calling thread (any one thread, while nothing else uses the fonts);
    // KeepGathered uploads them on the renderer's thread and stops gathering.
    void Gather();
    std::size_t gatheredCount() const { return wanted_.size(); }
    void DrawGathered();
    void KeepGathered();

    // Once per drawn frame: lets go of textures whose label is gone or was not drawn lately.
    void EndFrame();
    void Clear();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Ref<Label> label;  // tells a destroyed label from a new one at the same address
        std::uint64_t version = 0;
        int pixelSize = 0;
        int wrapWidth = 0;
        TextTexture text;
        std::uint64_t lastUsed = 0;
    };
    // A text noted while gathering, with what setting it needs copied from its label.
    struct Wanted {
        Entry* entry;
        std::vector<TextRun> runs;
        TextAlign alignment;
        SDL_Surface* picture = nullptr;
    };
    // One texture per label and pixel size.
    struct Key {
        const Label* label;
        int pixelSize;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const Label*>()(k.label) * 31u + static_cast<std::size_t>(k.pixelSize);
        }
    };
    void Rasterise(const Label& label, Entry& entry);
    // The text set into a bitmap, or null when there is nothing to draw.
    SDL_Surface* Picture(const std::vector<TextRun>& runs, TextAlign alignment, int pixelSize, int wrapWidth);
    // Uploads a bitmap as the entry's texture (consuming it).
    void Upload(Entry& entry, SDL_Surface* picture);
    static void Release(Entry& entry);

    SDL_Renderer* renderer_;
    FontSet& fonts_;
    RenderCounters& counters_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::uint64_t frame_ = 0;
    bool gathering_ = false;
    int madeWhileGathering_ = 0;
    std::vector<Wanted> wanted_;
};

}  // namespace engine
