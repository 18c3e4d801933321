// Sprite loading, sizing, nine-slicing and the texture cache.
#include "platform/sdl/sprite_cache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <sstream>
#include <thread>

#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/sdl/canvas_fit.h"

namespace engine {
namespace {

// A size not asked for in more than this many frames loses its texture. EndFrame looks only on
// each 60th frame, so the texture goes 601 to 660 frames after its last use.
constexpr std::uint64_t kKeepFrames = 600;
// Sizes made at once in a frame before the rest are gathered: a frame that changes one
// picture draws it without a second walk.
constexpr int kMadeAtOnce = 1;
// Threads that draw a gathered batch: enough to cut a screen's first drawing to a fraction,
// few enough to leave the machine's other work its cores.

// The value of attribute `name` inside one tag, or empty.
std::string Attribute(const std::string& tag, const std::string& name) {
    std::size_t at = 0;
    while ((at = tag.find(name + "=", at)) != std::string::npos) {
        // The name must follow white space or open the string, so a search for "width" passes over
        // "stroke-width=".
        const bool wordStart = at == 0 || tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t';
        const std::size_t quote = at + name.size() + 1;
        if (wordStart && quote < tag.size() && (tag[quote] == '"' || tag[quote] == '\'')) {
            const std::size_t end = tag.find(tag[quote], quote + 1);
            if (end == std::string::npos) return {};
            return tag.substr(quote + 1, end - quote - 1);
        }
        // A match that is no attribute is stepped over, and the search goes on behind it.
        at += name.size();
    }
    return {};
}

// The tag with attribute `name` taken out.
std::string WithoutAttribute(std::string tag, const std::string& name) {
    std::size_t at = 0;
    while ((at = tag.find(name + "=", at)) != std::string::npos) {
        const bool wordStart = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t');
        const std::size_t quote = at + name.size() + 1;
        if (wordStart && quote < tag.size() && (tag[quote] == '"' || tag[quote] == '\'')) {
            const std::size_t end = tag.find(tag[quote], quote + 1);
            if (end == std::string::npos) return tag;
            // Takes out the white space before the name too, through the closing quote. For `
            // width="40"`, at is 1 and end is 10, so 11 characters go from index 0. The search
            // then resumes at the same index, where a following attribute has moved up.
            tag.erase(at - 1, end - at + 2);
            continue;
        }
        at += name.size();
    }
    return tag;
}

// Finds the opening svg tag: start is at its '<' and end at its '>', so substr(start, end - start)
// leaves the '>' out. The positions mean something only when it returns true.
bool FindSvgTag(const std::string& svg, std::size_t& start, std::size_t& end) {
    start = svg.find("<svg");
    if (start == std::string::npos) return false;
    end = svg.find('>', start);
    return end != std::string::npos;
}

// A fully transparent 32-bit bitmap that the caller must free, or null when SDL cannot make one.
// Tint and AllOpaque read pixels as 32-bit words with alpha in the top byte, so the pictures here
// all share this format.
SDL_Surface* NewBitmap(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s != nullptr) SDL_FillRect(s, nullptr, 0);
    return s;
}

// Stops at the first pixel whose alpha is below 255. Rows are stepped by pitch, which counts bytes
// and may exceed the width times four. The caller holds the surface's lock.
bool AllOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] >> 24) != 0xFF) return false;
        }
    }
    return true;
}

// Multiplies each pixel's colour by the tint, rounding as a colour-modulated copy does.
void Tint(SDL_Surface* s, std::uint32_t tint) {
    const Uint32 mr = (tint >> 16) & 0xFF, mg = (tint >> 8) & 0xFF, mb = tint & 0xFF;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const Uint32 p = row[x];
            // Integer division drops the fraction: 200 tinted by 128 gives 25600 / 255 = 100. A
            // tint channel of 255 leaves the colour as it was, and the pixel keeps its own alpha.
            const Uint32 r = ((p >> 16) & 0xFF) * mr / 255, g = ((p >> 8) & 0xFF) * mg / 255, b = (p & 0xFF) * mb / 255;
            row[x] = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_UnlockSurface(s);
}

// Copies (stretching) a part of `src` onto a part of `dst`, replacing what was there.
void CopyPart(SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to) {
    // Empty parts are normal: a border of 0, or a middle squeezed away by its corners, gives a
    // width or height of 0.
    if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return;
    if (from.w == to.w && from.h == to.h) {
        SDL_BlitSurface(src, &from, dst, &to);
    } else {
        SDL_BlitScaled(src, &from, dst, &to);
    }
}

}  // namespace

// Reads one sprite per line and drops everything from '#' on, so blank and comment lines are
// passed over silently. A faulty line costs only itself, with a warning that gives its number, and
// when a name comes twice the later line wins.
std::unordered_map<std::string, SpriteSlices> ParseSlices(const std::string& text, const std::string& fileName) {
    std::unordered_map<std::string, SpriteSlices> slices;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string name;
        if (!(fields >> name)) continue;
        SpriteSlices s;
        std::string extra;
        if (!(fields >> s.left >> s.top >> s.right >> s.bottom) || (fields >> extra) || s.left < 0 || s.top < 0 ||
            s.right < 0 || s.bottom < 0) {
            Log::Warning(fileName + ":" + std::to_string(number) +
                         ": expected \"name left top right bottom\" with four borders of 0 or more; line skipped");
            continue;
        }
        slices[name] = s;
    }
    return slices;
}

// Rewrites the opening tag so that the drawing fills exactly width x height pixels, stretched if
// its shape differs. A 40 x 20 drawing asked for at 80 x 80 gets the view box "0 0 40 20" if it
// has none, then the new size. Returns an empty string when there is no svg tag.
std::string SvgAtSize(const std::string& svg, int width, int height) {
    std::size_t start = 0, end = 0;
    if (!FindSvgTag(svg, start, end)) return {};
    std::string tag = svg.substr(start, end - start);
    const bool selfClosing = !tag.empty() && tag.back() == '/';
    // The slash comes off so that new attributes land inside the tag, and it goes back on at the
    // end.
    if (selfClosing) tag.pop_back();
    // Without a view box the drawing's own width and height are its coordinate space.
    if (Attribute(tag, "viewBox").empty()) {
        const std::string w = Attribute(tag, "width"), h = Attribute(tag, "height");
        if (!w.empty() && !h.empty()) tag += " viewBox=\"0 0 " + w + " " + h + "\"";
    }
    // This must follow the view box step, which still needs the old width and height. Removing
    // them first also keeps the tag from carrying an attribute twice.
    for (const char* name : {"width", "height", "preserveAspectRatio"}) tag = WithoutAttribute(tag, name);
    tag += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" preserveAspectRatio=\"none\"";
    if (selfClosing) tag += '/';
    return svg.substr(0, start) + tag + svg.substr(end);
}

// The slices are read before any sprite is loaded, because Load keeps pointers into slices_; the
// table must not change after this. Without slices.txt no sprite is sliced.
SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path artDir, RenderCounters& counters)
    : renderer_(renderer), artDir_(std::move(artDir)), counters_(counters) {
    const std::filesystem::path slicesFile = artDir_ / "slices.txt";
    std::error_code ec;
    if (std::filesystem::exists(slicesFile, ec)) {
        if (auto text = ReadWholeFile(slicesFile)) slices_ = ParseSlices(*text, slicesFile.string());
    }
}

// The textures belong to the renderer, so the cache must be destroyed before it.
SpriteCache::~SpriteCache() {
    ClearTextures();
    for (auto& [name, f] : files_) {
        if (f.bitmap != nullptr) SDL_FreeSurface(f.bitmap);
    }
}

// A short cut past the lookup by text: the top bits of the mixed address pick a slot in a small
// table. The slot counts only if the address and the text both match, since memory can be reused
// for another name. The slots point at entries of files_, so those must stay where they are and
// not be erased.
SpriteCache::File& SpriteCache::Find(const std::string& name) {
    // Fibonacci hashing of the address: the strings of one screen spread over the table.
    const std::uint64_t mixed = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name.data())) *
                                0x9E3779B97F4A7C15ull;
    Recent& r = recent_[mixed >> (64 - kRecentBits)];
    if (r.letters == name.data() && *r.file->name == name) return *r.file;
    File& f = Load(name);
    r = Recent{name.data(), &f};
    return f;
}

// Tries each name once. A failure leaves its entry with loaded false, so later calls return it
// without touching the disk or logging again. An SVG is preferred to a PNG of the same name.
SpriteCache::File& SpriteCache::Load(const std::string& name) {
    auto [it, added] = files_.try_emplace(name);
    File& f = it->second;
    if (!added) return f;
    f.name = &it->first;
    if (const auto slice = slices_.find(name); slice != slices_.end()) f.slices = &slice->second;
    const std::filesystem::path svgPath = artDir_ / (name + ".svg");
    const std::filesystem::path pngPath = artDir_ / (name + ".png");
    std::error_code ec;
    if (std::filesystem::exists(svgPath, ec)) {
        auto text = ReadWholeFile(svgPath);
        std::size_t start = 0, end = 0;
        if (!text || !FindSvgTag(*text, start, end)) {
            Log::Warning("art: " + svgPath.string() + " is not an SVG drawing; sprite not drawn");
            return f;
        }
        const std::string tag = text->substr(start, end - start);
        std::string w = Attribute(tag, "width"), h = Attribute(tag, "height");
        // Without both attributes the size comes from the last two numbers of the view box: "0 0
        // 24 32" gives 24 x 32.
        if (w.empty() || h.empty()) {
            std::istringstream box(Attribute(tag, "viewBox"));
            float x = 0, y = 0, bw = 0, bh = 0;
            if (box >> x >> y >> bw >> bh) {
                w = std::to_string(bw);
                h = std::to_string(bh);
            }
        }
        f.width = std::strtof(w.c_str(), nullptr);
        f.height = std::strtof(h.c_str(), nullptr);
        // Written as a negation so that a NaN is refused along with zero and negative sizes.
        if (!(f.width > 0 && f.height > 0)) {
            Log::Warning("art: " + svgPath.string() + " has no width and height; sprite not drawn");
            return f;
        }
        f.svg = true;
        f.text = std::move(*text);
        f.loaded = true;
    } else if (std::filesystem::exists(pngPath, ec)) {
        SDL_Surface* png = IMG_Load(pngPath.c_str());
        if (png != nullptr) {
            f.bitmap = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(png);
        }
        if (f.bitmap == nullptr) {
            Log::Warning("art: cannot read " + pngPath.string() + ": " + IMG_GetError());
            return f;
        }
        f.width = static_cast<float>(f.bitmap->w);
        f.height = static_cast<float>(f.bitmap->h);
        f.loaded = true;
    } else {
        Log::Warning("art: no sprite '" + name + "' (" + svgPath.string() + " or .png)");
    }
    return f;
}

// The size in the sprite's own units, loading it on first request; 0 x 0 for a sprite that cannot
// be drawn.
SDL_FPoint SpriteCache::NaturalSize(const std::string& name) {
    const File& f = Find(name);
    return f.loaded ? SDL_FPoint{f.width, f.height} : SDL_FPoint{0, 0};
}

// Makes the pixels for one size without the renderer and without changing the cache, which is what
// lets DrawGathered call it from several threads. The caller owns the result, which is null on
// failure.
SDL_Surface* SpriteCache::Picture(const File& f, int width, int height, float unitsToPixels, std::uint32_t tint) {
    SDL_Surface* picture = f.slices == nullptr ? Rasterise(f, width, height)
                                               : RasteriseSliced(f, *f.slices, width, height, unitsToPixels);
    if (picture != nullptr && tint != kUntinted) Tint(picture, tint);
    return picture;
}

SDL_Surface* SpriteCache::Rasterise(const File& f, int width, int height) {
    if (!f.svg) {
        SDL_Surface* out = NewBitmap(width, height);
        // The stretch needs source and target in the same 32-bit format, which Load and NewBitmap
        // both provide.
        if (out != nullptr) SDL_SoftStretchLinear(f.bitmap, nullptr, out, nullptr);
        return out;
    }
    // An SVG is drawn anew from its text at each size, so it stays sharp. The stream reads
    // straight from this string without copying it, so the string must outlive the stream.
    const std::string sized = SvgAtSize(f.text, width, height);
    SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()));
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (raw == nullptr) return nullptr;
    SDL_Surface* out = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return out;
}

SDL_Surface* SpriteCache::RasteriseSliced(const File& f, const SpriteSlices& s, int width, int height,
                                          float unitsToPixels) {
    // Corners at the canvas scale, smaller when the rectangle cannot hold two of them.
    float k = unitsToPixels;
    // With 20-unit borders, 2 pixels per unit and a width of 60, k falls from 2 to 60 / 40 = 1.5.
    // Each corner is then 30 pixels wide and the two just fit.
    if (s.left + s.right > 0) k = std::min(k, width / (s.left + s.right));
    if (s.top + s.bottom > 0) k = std::min(k, height / (s.top + s.bottom));
    const int sw = std::max(1, static_cast<int>(std::lround(f.width * k)));
    const int sh = std::max(1, static_cast<int>(std::lround(f.height * k)));
    SDL_Surface* whole = Rasterise(f, sw, sh);
    if (whole == nullptr) return nullptr;
    SDL_Surface* out = NewBitmap(width, height);
    if (out == nullptr) {
        SDL_FreeSurface(whole);
        return nullptr;
    }
    // The parts must replace the target's pixels, alpha included; blending them onto the
    // transparent bitmap would darken soft edges.
    SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
    auto px = [k](float units) { return static_cast<int>(std::lround(units * k)); };
    // The second border gets at most what the first leaves, so rounding cannot make the source
    // parts overlap or turn negative.
    const int l = std::min(px(s.left), sw), r = std::min(px(s.right), sw - l);
    const int t = std::min(px(s.top), sh), b = std::min(px(s.bottom), sh - t);
    // A sprite 50 units wide with 20-unit borders at k = 2 is 100 pixels wide and is cut at 0, 40,
    // 60, 100. For a width of 200 the target cuts are 0, 40, 160, 200: corners are copied
    // unchanged and the 20-pixel middle stretches to 120.
    const int srcX[4] = {0, l, sw - r, sw}, srcY[4] = {0, t, sh - b, sh};
    const int dstX[4] = {0, l, width - r, width}, dstY[4] = {0, t, height - b, height};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            CopyPart(whole, {srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]}, out,
                     {dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]});
        }
    }
    SDL_FreeSurface(whole);
    return out;
}

// Returns the texture for this exact size, scale and tint, making it on a miss. Null means draw
// nothing now: the size is empty, the sprite failed, or the picture was noted for the batch. Use
// the result before EndFrame, which may destroy textures.
const SpriteTexture* SpriteCache::Get(const std::string& name, int width, int height, float unitsToPixels,
                                      std::uint32_t tint) {
    if (width <= 0 || height <= 0) return nullptr;
    File& f = Find(name);
    if (!f.loaded) return nullptr;
    // Only sliced sprites depend on the scale (through their corners).
    const int scaleKey = f.slices == nullptr ? 0 : RoundToInt(unitsToPixels * 1000);
    for (Sized& s : f.sizes) {
        if (s.width == width && s.height == height && s.scaleKey == scaleKey && s.tint == tint) {
            s.lastUsed = frame_;
            return &s.sprite;
        }
    }
    // While gathering, the first miss is still made at once and later ones are only noted, each
    // combination once however often it is asked for. The caller has to draw again after
    // KeepGathered to see them.
    if (gathering_ && ++madeWhileGathering_ > kMadeAtOnce) {
        const bool noted = std::any_of(wanted_.begin(), wanted_.end(), [&](const Wanted& w) {
            return w.file == &f && w.width == width && w.height == height && w.scaleKey == scaleKey && w.tint == tint;
        });
        if (!noted) wanted_.push_back({name, &f, width, height, scaleKey, tint, unitsToPixels});
        return nullptr;
    }
    ++counters_.spriteRasterisations;
    SDL_Surface* picture = Picture(f, width, height, unitsToPixels, tint);
    return Keep(name, f, picture, Opaque(picture), width, height, scaleKey, tint);
}

// Starts a batch. The order is Gather, the walk that calls Get, DrawGathered on one or more
// threads, then KeepGathered once they have all returned.
void SpriteCache::Gather() {
    gathering_ = true;
    madeWhileGathering_ = 0;
    nextWanted_ = 0;
}

// Each thread takes the next free index until the list runs out, so no picture is drawn twice.
// With three pictures and two threads, indices 0, 1 and 2 are handed out once and each thread
// stops on 3 or above. The list must not grow meanwhile.
void SpriteCache::DrawGathered() {
    // The files' sources are only read meanwhile; each picture has a slot of its own.
    for (std::size_t i; (i = nextWanted_.fetch_add(1)) < wanted_.size();) {
        Wanted& w = wanted_[i];
        w.picture = Picture(*w.file, w.width, w.height, w.unitsToPixels, w.tint);
        w.opaque = Opaque(w.picture);
    }
}

// Turns the finished bitmaps into textures, so it belongs on the renderer's thread. The counter is
// raised here rather than in DrawGathered, where threads would share it.
void SpriteCache::KeepGathered() {
    gathering_ = false;
    for (Wanted& w : wanted_) {
        ++counters_.spriteRasterisations;
        // A file that failed at another size of this batch is left out like any failed one.
        if (!w.file->loaded) {
            // Keep would have freed the bitmap; as it is not called, that falls to this line.
            if (w.picture != nullptr) SDL_FreeSurface(w.picture);
            continue;
        }
        Keep(w.name, *w.file, w.picture, w.opaque, w.width, w.height, w.scaleKey, w.tint);
    }
    wanted_.clear();
}

// A missing bitmap counts as not opaque, so callers can pass a failed picture straight on to Keep.
bool SpriteCache::Opaque(SDL_Surface* bitmap) {
    if (bitmap == nullptr) return false;
    SDL_LockSurface(bitmap);
    const bool opaque = AllOpaque(bitmap);
    SDL_UnlockSurface(bitmap);
    return opaque;
}

// Takes over the bitmap and frees it whether or not the upload works. A null bitmap ends in the
// same failure branch as a failed upload.
const SpriteTexture* SpriteCache::Keep(const std::string& name, File& f, SDL_Surface* bitmap, bool opaque, int width,
                                       int height, int scaleKey, std::uint32_t tint) {
    SpriteTexture sprite;
    sprite.opaque = opaque;
    if (bitmap != nullptr) {
        sprite.texture = SDL_CreateTextureFromSurface(renderer_, bitmap);
        SDL_FreeSurface(bitmap);
    }
    if (sprite.texture == nullptr) {
        Log::Warning("art: cannot draw '" + name + "' at " + std::to_string(width) + "x" + std::to_string(height) +
                     ": " + SDL_GetError());
        // Get checks this flag before it looks through the sizes, so sizes already made are no
        // longer returned either.
        f.loaded = false;  // logged once; the sprite is left out from now on
        return nullptr;
    }
    sprite.serial = ++counters_.textureUploads;
    SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sprite.texture, SDL_ScaleModeLinear);
    f.sizes.push_back({width, height, scaleKey, tint, sprite, frame_});
    return &f.sizes.back().sprite;
}

// Call once per frame, after drawing, since the frame count is the clock for lastUsed. A size last
// used in frame 10 is kept at frame 600, being 590 old, and dropped at 660.
void SpriteCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto& [name, f] : files_) {
        std::erase_if(f.sizes, [this](const Sized& s) {
            if (frame_ - s.lastUsed <= kKeepFrames) return false;
            SDL_DestroyTexture(s.sprite.texture);
            return true;
        });
    }
}

// Drops the textures but keeps the loaded sources, so the next Get makes its picture again without
// reading the disk. The lists are emptied too, or Get would hand out destroyed textures.
void SpriteCache::ClearTextures() {
    for (auto& [name, f] : files_) {
        for (Sized& s : f.sizes) SDL_DestroyTexture(s.sprite.texture);
        f.sizes.clear();
    }
}

}  // namespace engine
