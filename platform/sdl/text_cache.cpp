// Label texture cache: layout, rasterisation and reuse.
#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/text_layout.h"

namespace engine {
namespace {

// Frames a texture may go undrawn before it is let go (a popup hidden for a few seconds
// keeps its texts).
constexpr std::uint64_t kKeepFrames = 600;
// Texts set at once in a frame before the rest are gathered (a frame whose cash figure
// changes sets it without a second walk).
constexpr int kMadeAtOnce = 2;

// Channels outside 0 to 1 are clamped before scaling, because casting an out-of-range number to
// Uint8 would wrap it. A channel of 0.5 gives 127.5, which rounds to 128.
SDL_Color ToSdl(const Color& c) {
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return SDL_Color{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Puts `src` over `dst` at (x, y); both are unpremultiplied ARGB8888. A plain blit would
// darken the edges of glyphs placed on a transparent bitmap.
void BlendOver(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    // Clips the copy to the part of `src` that lands on `dst`. With x = -3, x0 is 0 and the source
    // pointer starts 3 pixels into its row.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(dst->w, x + src->w), y1 = std::min(dst->h, y + src->h);
    for (int row = y0; row < y1; ++row) {
        const auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                        (row - y) * src->pitch) + (x0 - x);
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + row * dst->pitch) + x0;
        for (int col = x0; col < x1; ++col, ++s, ++d) {
            const Uint32 sa = *s >> 24;
            if (sa == 0) continue;
            const Uint32 da = *d >> 24;
            // An opaque source pixel hides what is below and an empty target has nothing to mix,
            // so both cases copy exactly and skip the rounding below.
            if (sa == 255 || da == 0) {
                *d = *s;
                continue;
            }
            // Alpha of the result, then each channel weighted by its share of it.
            const Uint32 keep = da * (255 - sa) / 255;
            // Never 0 here, since sa is at least 1, so the division in mix is sound. With sa = da
            // = 128, keep is 63 and oa is 191; a channel of 255 over 0 then becomes 255 * 128 /
            // 191 = 170.
            const Uint32 oa = sa + keep;
            auto mix = [&](int shift) {
                const Uint32 sc = (*s >> shift) & 255, dc = (*d >> shift) & 255;
                return ((sc * sa + dc * keep) / oa) << shift;
            };
            *d = (oa << 24) | mix(16) | mix(8) | mix(0);
        }
    }
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, FontSet& fonts, RenderCounters& counters)
    : renderer_(renderer), fonts_(fonts), counters_(counters) {}

TextCache::~TextCache() { Clear(); }

const TextTexture& TextCache::Get(const Label& label, int pixelSize, int wrapWidth) {
    Entry& e = entries_[Key{&label, pixelSize}];
    // The key holds only the label's address and the pixel size, so a new version or wrap width
    // reuses the entry and replaces its texture.
    if (e.label.get() != &label || e.version != label.version() || e.pixelSize != pixelSize ||
        e.wrapWidth != wrapWidth) {
        Release(e);
        // The entry is marked current before any picture exists. A text that yields none is
        // therefore not tried again until its label or wrap width changes.
        e.label = Ref<Label>(const_cast<Label*>(&label));
        e.version = label.version();
        e.pixelSize = pixelSize;
        e.wrapWidth = wrapWidth;
        // The counter moves only while gathering: the first two misses are drawn at once, and from
        // the third on they are queued and Get returns a text with no texture yet.
        if (gathering_ && ++madeWhileGathering_ > kMadeAtOnce) {
            wanted_.push_back({&e, label.runs(), label.alignment()});
        } else {
            Rasterise(label, e);
        }
    }
    e.lastUsed = frame_;
    return e.text;
}

void TextCache::Gather() {
    gathering_ = true;
    madeWhileGathering_ = 0;
}

void TextCache::DrawGathered() {
    // Makes surfaces only and leaves the renderer alone. Each w.entry points into entries_, so
    // those entries must stay there until KeepGathered has run.
    for (Wanted& w : wanted_) w.picture = Picture(w.runs, w.alignment, w.entry->pixelSize, w.entry->wrapWidth);
}

void TextCache::KeepGathered() {
    gathering_ = false;
    for (Wanted& w : wanted_) Upload(*w.entry, w.picture);
    wanted_.clear();
}

void TextCache::Rasterise(const Label& label, Entry& e) {
    Upload(e, Picture(label.runs(), label.alignment(), e.pixelSize, e.wrapWidth));
}

SDL_Surface* TextCache::Picture(const std::vector<TextRun>& runs, TextAlign alignment, int pixelSize,
                                int wrapWidth) {
    TTF_Font* regular = fonts_.Get(pixelSize, false);
    // The regular font sets the line height even for an all-bold label, so nothing can be drawn
    // without it.
    if (runs.empty() || regular == nullptr) return nullptr;
    auto measure = [this, pixelSize](std::string_view text, bool bold) {
        int w = 0;
        // The view need not end in a zero byte, which SDL_ttf requires, hence the temporary
        // string. A missing font measures as 0 wide, and its pieces are skipped when drawing.
        if (TTF_Font* f = fonts_.Get(pixelSize, bold)) TTF_SizeUTF8(f, std::string(text).c_str(), &w, nullptr);
        return w;
    };
    const TextLayout layout = LayOutText(runs, wrapWidth, measure);
    if (layout.lineCount() == 0) return nullptr;
    const int lineSkip = TTF_FontLineSkip(regular);
    const int width = std::max(1, layout.width), height = std::max(1, layout.lineCount() * lineSkip);
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas == nullptr) return nullptr;
    SDL_FillRect(canvas, nullptr, 0);
    const float share = HorizontalShare(alignment);
    for (const TextPiece& piece : layout.pieces) {
        const TextRun& run = runs[piece.run];
        TTF_Font* font = fonts_.Get(pixelSize, run.bold);
        if (font == nullptr) continue;
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, piece.text.c_str(), ToSdl(run.color));
        if (glyphs == nullptr) continue;
        if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(glyphs);
            glyphs = converted;
            if (glyphs == nullptr) continue;
        }
        // Spare width left of the line: a 60-pixel line in a 100-pixel bitmap with a share of 0.5
        // starts at 20.
        const int lineStart = static_cast<int>(std::lround((width - layout.lineWidths[piece.line]) * share));
        BlendOver(glyphs, canvas, lineStart + piece.x, piece.line * lineSkip);
        SDL_FreeSurface(glyphs);
    }
    return canvas;
}

void TextCache::Upload(Entry& e, SDL_Surface* canvas) {
    if (canvas == nullptr) return;
    ++counters_.textRasterisations;
    e.text.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
    const int width = canvas->w, height = canvas->h;
    SDL_FreeSurface(canvas);
    if (e.text.texture == nullptr) return;
    // The count has just gone up, so a redrawn text gets a new serial even if its texture lands at
    // an old address.
    e.text.serial = ++counters_.textureUploads;
    SDL_SetTextureBlendMode(e.text.texture, SDL_BLENDMODE_BLEND);
    e.text.width = width;
    e.text.height = height;
}

void TextCache::Release(Entry& e) {
    if (e.text.texture != nullptr) SDL_DestroyTexture(e.text.texture);
    e.text = TextTexture{};
}

void TextCache::EndFrame() {
    ++frame_;
    // Sweeps every 60th frame only, so an entry can outlast kKeepFrames a little: one last used in
    // frame 10 goes at frame 660.
    if (frame_ % 60 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.label || frame_ - it->second.lastUsed > kKeepFrames) {
            Release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextCache::Clear() {
    for (auto& [label, e] : entries_) Release(e);
    entries_.clear();
}

}  // namespace engine
