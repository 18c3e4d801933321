// Drawing of the widget trees: a list of draw commands each frame, compared with the last
// frame's, and only the difference drawn.
#include "platform/sdl/canvas_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <unordered_map>

#include "platform/display_options.h"
#include "platform/sdl/text_layout.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace engine {
namespace {

constexpr SDL_Color kLetterbox{0x1B, 0x1D, 0x24, 0xFF};
// How a button shows that it cannot be used, and that the finger is on it.
constexpr float kDimmedShade = 0.55f;
// How opaque the plate under a text is in high contrast: enough that what lies below shows
// through faintly, never enough to weaken the text against it.
constexpr float kContrastPlateAlpha = 0.88f;
// The luminance as far in contrast from white as from black: sqrt(1.05 * 0.05) - 0.05.
constexpr float kContrastMiddle = 0.179f;

// The relative luminance of a colour, as contrast ratios take it.
float RelativeLuminance(Color c) {
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
constexpr float kPressedShade = 0.82f;
constexpr float kPressedDrop = 5;
constexpr float kParticleSize = 56;
constexpr float kParticleGravity = 900;
// Damaged rectangles kept apart before the closest ones are merged; rectangles whose
// union wastes fewer pixels than this are merged at once.
constexpr std::size_t kMaxAreas = 24;
constexpr long kMergeSlack = 2048;
constexpr std::size_t kMaxBackdrops = 4;
constexpr std::size_t kMaxUnderlays = 64;
// Drawn frames a changing command whose underlay went stale goes without one.
constexpr std::uint64_t kUnsteadyFrames = 30;
// Opaque commands that may hide a change beneath them: the larger ones, up to this many.
constexpr long kLeastCover = 64 * 64;
constexpr std::size_t kMaxCovers = 128;
// New pictures in one frame that make it a new screen's first (its output keeps the last
// picture while they are made).
constexpr std::size_t kScreenfulOfPictures = 16;
// Every so many walks nothing is kept: each picture on screen is asked for again, so the
// caches, which let go of what has not been asked for in 600 frames, keep it.
constexpr std::uint64_t kFreshWalkEvery = 240;

// Walks and renderers are numbered across all renderers, so one's notes on an object never
// pass for another's.
std::atomic<std::uint64_t> walkNumbers{0};

Uint8 Channel(float v) { return static_cast<Uint8>(RoundToInt(std::clamp(v, 0.0f, 1.0f) * 255)); }

SDL_Rect ToSdl(const PixelRect& r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

long Area(const PixelRect& r) { return static_cast<long>(r.w) * r.h; }

// The smallest rectangle holding both. An empty argument would still stretch the result to its
// position, so callers pass rectangles already known to have some area.
PixelRect Union(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Rectangles that merely share an edge do not overlap: their intersection has zero width or
// height.
bool Overlaps(const PixelRect& a, const PixelRect& b) { return !IsEmpty(Intersect(a, b)); }

// The parts of `r` outside every one of `covers`, as rectangles; false when they would be
// too many to be worth keeping apart (then `r` stands for them).
bool Uncovered(const PixelRect& r, const std::vector<PixelRect>& covers, std::vector<PixelRect>& pieces) {
    constexpr std::size_t kMaxPieces = 16;
    pieces.assign(1, r);
    for (const PixelRect& c : covers) {
        for (std::size_t i = pieces.size(); i-- > 0;) {
            const PixelRect p = pieces[i];
            const PixelRect cut = Intersect(p, c);
            if (IsEmpty(cut)) continue;
            pieces[i] = pieces.back();
            pieces.pop_back();
            if (cut.y > p.y) pieces.push_back({p.x, p.y, p.w, cut.y - p.y});
            if (cut.y + cut.h < p.y + p.h) pieces.push_back({p.x, cut.y + cut.h, p.w, p.y + p.h - cut.y - cut.h});
            if (cut.x > p.x) pieces.push_back({p.x, cut.y, cut.x - p.x, cut.h});
            if (cut.x + cut.w < p.x + p.w) pieces.push_back({cut.x + cut.w, cut.y, p.x + p.w - cut.x - cut.w, cut.h});
        }
        if (pieces.empty()) return true;
        if (pieces.size() > kMaxPieces) return false;
    }
    return true;
}

// A repeatable number in [0, 1) for particle i of burst n.
float Hash01(int n, int i) {
    // Unsigned arithmetic wraps by definition, so large or negative inputs are fine. The result
    // keeps 24 bits, which a float holds exactly; the largest is 16777215 / 16777216, still below
    // 1.
    std::uint32_t h = static_cast<std::uint32_t>(n) * 747796405u + static_cast<std::uint32_t>(i) * 2891336453u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// The widget kinds the drawing walk looks for, a bit each, in the order it takes them.
constexpr unsigned kRectKind = 1, kImageKind = 2, kLabelKind = 4, kGroupKind = 8, kButtonKind = 16, kTintKind = 32,
                   kEffectKind = 64, kScrollKind = 128, kMarkKind = 256;

unsigned KindsByCasting(Component* c) {
    return (Component::As<RectTransform>(c) ? kRectKind : 0) | (Component::As<Image>(c) ? kImageKind : 0) |
           (Component::As<Label>(c) ? kLabelKind : 0) | (Component::As<FadeGroup>(c) ? kGroupKind : 0) |
           (Component::As<Button>(c) ? kButtonKind : 0) | (Component::As<SpriteTint>(c) ? kTintKind : 0) |
           (Component::As<ParticleEffect>(c) ? kEffectKind : 0) | (Component::As<ScrollView>(c) ? kScrollKind : 0) |
           (Component::As<DisabledMark>(c) ? kMarkKind : 0);
}

// Which of those kinds a component is, learnt once per class (drawing runs on one thread).
unsigned WidgetKinds(Component* c) {
    static std::array<std::uint16_t, component_detail::kMaxTypeIds> known{};  // 0: not yet learnt
    const ComponentTypeId id = c->typeId();
    if (id == 0 || id >= known.size()) return KindsByCasting(c);
    constexpr std::uint16_t kLearnt = 0x8000;
    if (known[id] == 0) known[id] = static_cast<std::uint16_t>(kLearnt | KindsByCasting(c));
    return known[id] & ~kLearnt;
}

// Identifies a command across frames. The owner pointer is not enough by itself, since one
// particle effect emits a command for each spark and tells them apart by part.
struct OwnerKey {
    const void* owner;
    std::uint32_t part;
    bool operator==(const OwnerKey&) const = default;
};
struct OwnerHash {
    std::size_t operator()(const OwnerKey& k) const {
        return std::hash<const void*>()(k.owner) * 31u + k.part;
    }
};

}  // namespace

// Compares what decides the painted pixels. Owner and part are identity and are compared by the
// callers; visible follows from dst and clip. The serial tells apart two pictures that happen to
// have the same texture pointer, as when one is destroyed and another takes its address.
bool CanvasRenderer::Command::SameLook(const Command& o) const {
    return texture == o.texture && serial == o.serial && src == o.src && dst == o.dst && clip == o.clip &&
           r == o.r && g == o.g && b == o.b && a == o.a && blend == o.blend && flipped == o.flipped;
}

CanvasRenderer::CanvasRenderer(SDL_Renderer* renderer, const std::filesystem::path& artDir)
    : renderer_(renderer), sprites_(renderer, artDir, counters_), texts_(renderer, fonts_, counters_) {
    SDL_RendererInfo info{};
    // SDL's software renderer draws into the window's (or the bitmap's) own pixels, which
    // stay from one frame to the next; other renderers' pictures are gone after a present.
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name != nullptr) {
        keepsPixels_ = std::strcmp(info.name, "software") == 0;
    }
    targetsSupported_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
    // Pictures drawn in the window's own format blend exactly as the window does.
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_); window != nullptr && keepsPixels_) {
        const Uint32 format = SDL_GetWindowPixelFormat(window);
        if (format != SDL_PIXELFORMAT_UNKNOWN) pictureFormat_ = format;
    }
}

CanvasRenderer::~CanvasRenderer() {
    DropBackdrops(0);
    if (target_ != nullptr) SDL_DestroyTexture(target_);
    if (underlay_ != nullptr) SDL_DestroyTexture(underlay_);
}

// The caller owns the texture and must handle null. Its contents are undefined until painted, so
// the callers render into it before copying from it.
SDL_Texture* CanvasRenderer::MakePicture(int w, int h) {
    return SDL_CreateTexture(renderer_, pictureFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
}

// Makes sure a texture of the output's size exists to keep the frame in, and returns whether to
// draw into it. A renderer that keeps its own pixels needs none. A new texture holds nothing
// usable, hence the invalidation. If creation fails, targetsSupported_ goes false, which also
// turns off backdrops and underlays.
bool CanvasRenderer::UseTarget(int w, int h) {
    if (keepsPixels_ || !targetsSupported_) return false;
    if (target_ != nullptr && targetW_ == w && targetH_ == h) return true;
    if (target_ != nullptr) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    targetW_ = w;
    targetH_ = h;
    invalidated_ = true;
    if (target_ == nullptr) targetsSupported_ = false;  // every frame is drawn whole instead
    return target_ != nullptr;
}

bool CanvasRenderer::Draw(const Object& sceneRoot, const Object& persistentRoot) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const CanvasFit fit = CanvasFit::For(w, h);
    if (fit.outputWidth != fit_.outputWidth || fit.outputHeight != fit_.outputHeight || fit.scale != fit_.scale ||
        fit.offsetX != fit_.offsetX || fit.offsetY != fit_.offsetY) {
        invalidated_ = true;
    }
    fit_ = fit;
    // Another text size or contrast changes every label: drawn whole again.
    if (const std::uint64_t v = DisplayOptions::version(); v != displayVersion_) {
        displayVersion_ = v;
        highContrast_ = DisplayOptions::highContrast();
        Refresh();
    }
    const bool toTarget = UseTarget(w, h);
    const PixelRect canvasPixels = fit_.canvasPixels();

    previous_.swap(commands_);
    previousWalked_.swap(walked_);
    previousDims_.swap(dims_);
    previousDimAt_.swap(dimAt_);
    if (invalidated_ || refresh_ || alwaysFull_ || ++walksSinceFresh_ >= kFreshWalkEvery) freshWalk_ = true;
    // A frame that needs many new pictures (a screen's first) gathers them, has them drawn
    // off this thread, all at once, and walks the trees again.
    sprites_.Gather();
    texts_.Gather();
    WalkTrees(sceneRoot, persistentRoot, canvasPixels, !freshWalk_);
    const std::size_t gathered = sprites_.gatheredCount() + texts_.gatheredCount();
    const bool again = gathered > 0;
    if (again) {
        // Texts on one thread of their own (the fonts are not shared), sprites on several.
        drawingJobs_.clear();
        if (texts_.gatheredCount() > 0) drawingJobs_.emplace_back([this] { texts_.DrawGathered(); });
        const std::size_t makers = std::min(kSpriteMakers, sprites_.gatheredCount());
        for (std::size_t i = 0; i < makers; ++i) drawingJobs_.emplace_back([this] { sprites_.DrawGathered(); });
        crew_.Run(drawingJobs_);
    }
    sprites_.KeepGathered();
    texts_.KeepGathered();
    // Making a screenful of pictures and drawing them all would be one long frame: the output
    // keeps what it shows for this one, and the next draws with every picture made. Never
    // twice in a row, so pictures that need new sizes on every frame still move.
    const bool keepShowing = gathered >= kScreenfulOfPictures && counters_.framesDrawn > 0 && !keptShowing_;
    keptShowing_ = keepShowing;
    if (keepShowing) {
        commands_.swap(previous_);
        walked_.swap(previousWalked_);
        dims_.swap(previousDims_);
        dimAt_.swap(previousDimAt_);
        freshWalk_ = true;  // the objects' notes tell of the walk just dropped
        texts_.EndFrame();
        sprites_.EndFrame();
        ++counters_.framesUnchanged;
        return false;
    }
    // The second walk keeps nothing: the first one's notes point into a list now dropped.
    if (again) WalkTrees(sceneRoot, persistentRoot, canvasPixels, false);
    freshWalk_ = false;
    commands_ = walked_;
    UseBackdrops(refresh_);
    refresh_ = false;

    // Without a picture of its own to keep, an output is drawn whole whenever anything changed.
    const bool full = invalidated_ || alwaysFull_ || (!keepsPixels_ && !toTarget);
    damage_.clear();
    FindDamage();
    if (damage_.empty() && !full) {
        texts_.EndFrame();
        sprites_.EndFrame();
        ++counters_.framesUnchanged;
        return false;
    }
    if (full) {
        damage_.assign(1, canvasPixels);
    } else {
        GrowAroundScaledCopies();
    }
    if (toTarget) SDL_SetRenderTarget(renderer_, target_);
    lastClip_ = PixelRect{-1, -1, -1, -1};
    if (full) {
        // The bars beside the canvas; the canvas itself is cleared where nothing opaque covers it.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, kLetterbox.r, kLetterbox.g, kLetterbox.b, kLetterbox.a);
        const PixelRect& c = canvasPixels;
        const SDL_Rect bars[4] = {{0, 0, w, c.y},
                                  {0, c.y + c.h, w, h - c.y - c.h},
                                  {0, c.y, c.x, c.h},
                                  {c.x + c.w, c.y, w - c.x - c.w, c.h}};
        for (const SDL_Rect& bar : bars) {
            if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
        }
    }
    if (full) {
        Render(commands_, damage_);
    } else {
        for (const PixelRect& area : damage_) RenderArea(area);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (toTarget) SDL_SetRenderTarget(renderer_, nullptr);
    for (const PixelRect& d : damage_) counters_.pixelsDrawn += static_cast<std::uint64_t>(Area(d));
    if (full) damage_.assign(1, PixelRect{0, 0, w, h});
    lastFull_ = full;
    invalidated_ = false;
    texts_.EndFrame();
    sprites_.EndFrame();
    ++counters_.framesDrawn;
    return true;
}

void CanvasRenderer::WalkTrees(const Object& sceneRoot, const Object& persistentRoot, const PixelRect& canvasPixels,
                               bool keep) {
    walked_.clear();
    dims_.clear();
    dimAt_.clear();
    clips_.assign(1, canvasPixels);
    // Without notes (a reference renderer) the walk neither reads nor writes them: two
    // renderers over one tree would only keep overwriting each other's.
    if (!keep || alwaysFull_) {
        walker_ = alwaysFull_ ? 0 : ++walkNumbers;
        walksSinceFresh_ = 0;
    }
    Parent top;
    top.walk = ++walkNumbers;
    if (keep && !alwaysFull_) {
        top.oldBegin = 0;
        top.oldContent = lastWalk_;
    }
    drawnAt_ = Object::BeginDrawWalk();
    const Rect whole{0, 0, kCanvasWidth, kCanvasHeight};
    for (const Object* root : {&sceneRoot, &persistentRoot}) {
        for (const auto& child : root->children()) DrawObject(*child, whole, Style{}, top);
    }
    lastWalk_ = top.walk;
}

Object::DrawMemo::Within CanvasRenderer::Within(const Rect& parentRect, const Style& s) const {
    const PixelRect& clip = clips_.back();
    return Object::DrawMemo::Within{{parentRect.x, parentRect.y, parentRect.w, parentRect.h},
                                    s.alpha,
                                    s.shade,
                                    s.offsetY,
                                    {clip.x, clip.y, clip.w, clip.h},
                                    s.clipped,
                                    s.interactable};
}

bool CanvasRenderer::DrawObject(const Object& o, const Rect& parentRect, Style s, const Parent& parent) {
    if (!o.activeSelf() || o.destroyPending() || o.treeDrawers() == 0) return true;
    const std::size_t begin = walked_.size();
    if (walker_ == 0) return DrawContent(o, parentRect, s, Parent{kNoCounterpart, begin, 0, parent.walk, &o});
    Object::DrawMemo& m = o.drawMemo();
    // The notes hold for the last frame's list when this renderer placed the object there
    // under the same parent walk that its parent's range came from.
    const bool known = parent.oldBegin != kNoCounterpart && m.walker == walker_ && m.placedIn == parent.oldContent &&
                       m.placedUnder == parent.object && parent.oldBegin + m.offset + m.count <= previousWalked_.size();
    const Object::DrawMemo::Within within = Within(parentRect, s);
    if (known && m.steady && o.drawChangedAt() <= m.drawnAt && m.within == within) {
        const std::size_t from = parent.oldBegin + m.offset;
        walked_.insert(walked_.end(), previousWalked_.begin() + static_cast<long>(from),
                       previousWalked_.begin() + static_cast<long>(from + m.count));
        for (std::size_t i = 0; i < previousDimAt_.size(); ++i) {
            if (previousDimAt_[i] < from || previousDimAt_[i] >= from + m.count) continue;
            dims_.push_back(previousDims_[i]);
            dimAt_.push_back(previousDimAt_[i] - from + begin);
        }
        m.offset = static_cast<std::uint32_t>(begin - parent.newBegin);
        m.placedIn = parent.walk;
        m.placedUnder = parent.object;
        ++counters_.subtreesKept;
        return true;
    }
    const Parent inside{known ? parent.oldBegin + m.offset : kNoCounterpart, begin, known ? m.contentIn : 0,
                        parent.walk, &o};
    const bool steady = DrawContent(o, parentRect, s, inside);
    m.walker = walker_;
    m.drawnAt = drawnAt_;
    m.placedIn = parent.walk;
    m.placedUnder = parent.object;
    m.contentIn = parent.walk;
    m.offset = static_cast<std::uint32_t>(begin - parent.newBegin);
    m.count = static_cast<std::uint32_t>(walked_.size() - begin);
    m.within = within;
    m.steady = steady;
    return steady;
}

bool CanvasRenderer::DrawContent(const Object& o, const Rect& parentRect, Style s, const Parent& inside) {
    ++counters_.objectsWalked;
    // The widgets that draw or shape drawing, found in one walk over the components (the
    // first of each kind, as GetComponent gives).
    const RectTransform* rt = nullptr;
    const FadeGroup* group = nullptr;
    const Button* button = nullptr;
    const Image* image = nullptr;
    const SpriteTint* tint = nullptr;
    const Label* label = nullptr;
    const ParticleEffect* effect = nullptr;
    const ScrollView* scroll = nullptr;
    const DisabledMark* mark = nullptr;
    for (const auto& owned : o.components()) {
        Component* c = owned.get();
        if (c->destroyPending()) continue;
        const unsigned kinds = WidgetKinds(c);
        if (kinds == 0) continue;
        if (!rt && (kinds & kRectKind)) {
            rt = static_cast<const RectTransform*>(c);
        } else if (!image && (kinds & kImageKind)) {
            image = static_cast<const Image*>(c);
        } else if (!label && (kinds & kLabelKind)) {
            label = static_cast<const Label*>(c);
        } else if (!group && (kinds & kGroupKind)) {
            group = static_cast<const FadeGroup*>(c);
        } else if (!button && (kinds & kButtonKind)) {
            button = static_cast<const Button*>(c);
        } else if (!tint && (kinds & kTintKind)) {
            tint = static_cast<const SpriteTint*>(c);
        } else if (!effect && (kinds & kEffectKind)) {
            effect = static_cast<const ParticleEffect*>(c);
        } else if (!scroll && (kinds & kScrollKind)) {
            scroll = static_cast<const ScrollView*>(c);
        } else if (!mark && (kinds & kMarkKind)) {
            mark = static_cast<const DisabledMark*>(c);
        }
    }
    const Rect rect = rt ? rt->RectIn(parentRect) : parentRect;
    if (group && group->enabled()) {
        s.alpha *= group->alpha;
        if (!group->interactable) s.interactable = false;
    }
    if (s.alpha <= 1.0f / 512) return true;  // a faded-out group draws nothing
    if (mark && mark->enabled() && !s.disabledAbove) return true;
    // Inside a scroll view, rows out of sight are skipped whole (and their texts not made).
    if (s.clipped && !Visible(Pixels(rect, s))) return true;
    if (button && button->enabled()) {
        // What Button::IsInteractable says, from what the walk down has gathered: the object
        // is active in the hierarchy, or it would not be drawn.
        if (!button->interactable || !s.interactable) {
            s.shade *= kDimmedShade;
            s.disabledAbove = true;
        } else if (button->pressedLook) {
            s.shade *= kPressedShade;
            s.offsetY += kPressedDrop;
        }
    }
    if (image && image->enabled()) DrawImage(*image, rect, s);
    if (tint && tint->enabled() && !tint->sprite->empty()) DrawSprite(tint, tint->sprite, tint->color, rect, s, false);
    if (label && label->enabled()) DrawLabel(*label, rect, s);
    bool steady = true;
    if (effect && effect->enabled() && effect->isPlaying()) {
        DrawParticles(*effect, rect, s);
        steady = false;  // the sparks fly on by themselves
    }
    const bool clips = scroll && scroll->enabled() && scroll->viewport;
    if (clips) {
        PushClip(Pixels(scroll->viewport->WorldRect(), s));
        s.clipped = true;
    }
    if (!IsEmpty(clips_.back())) {
        for (const auto& child : o.children()) {
            if (!DrawObject(*child, rect, s, inside)) steady = false;
        }
    }
    if (clips) PopClip();
    return steady;
}

// Takes effect in the next Draw: the backdrop pictures are thrown away, so changes beneath a dim
// show again, and the whole output is repainted.
void CanvasRenderer::Refresh() {
    refresh_ = true;
    invalidated_ = true;
}

void CanvasRenderer::Show() {
    // Without a target texture the frame is already in the renderer's own output, and there is
    // nothing to copy.
    if (target_ == nullptr) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
}

bool CanvasRenderer::ReadPixels(const PixelRect& area, void* pixels, int pitch) {
    // The frame lives in target_ when there is one, so it is bound for the read and unbound
    // afterwards, whether or not the read succeeded.
    if (target_ != nullptr) SDL_SetRenderTarget(renderer_, target_);
    const SDL_Rect rect = ToSdl(area);
    const bool ok = SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ABGR8888, pixels, pitch) == 0;
    if (target_ != nullptr) SDL_SetRenderTarget(renderer_, nullptr);
    return ok;
}

void CanvasRenderer::DropTextures() {
    freshWalk_ = true;  // the commands kept from the last walk name textures about to go
    texts_.Clear();
    sprites_.ClearTextures();
    fonts_.Clear();
    DropBackdrops(0);
    if (target_ != nullptr) SDL_DestroyTexture(target_);
    target_ = nullptr;
    if (underlay_ != nullptr) SDL_DestroyTexture(underlay_);
    underlay_ = nullptr;
    underlays_.clear();
    previous_.clear();
    commands_.clear();
    invalidated_ = true;
}

// ---- the difference between two frames ---------------------------------------------------

void CanvasRenderer::AddDamage(const PixelRect& area) {
    // Keeps damage_ a set of separate rectangles: no two overlap, and joining any two would waste
    // more than kMergeSlack pixels.
    PixelRect r = Intersect(area, fit_.canvasPixels());
    if (IsEmpty(r)) return;
    // A merge enlarges r, which may now reach rectangles already passed over, so the scan starts
    // again until nothing more joins.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < damage_.size(); ++i) {
            const PixelRect u = Union(damage_[i], r);
            // Two 100 by 20 strips with a 10 pixel gap have a union of 5000 pixels against 4000 of
            // their own. The waste of 1000 is under the slack, so they become one 100 by 50 area.
            if (Overlaps(damage_[i], r) || Area(u) - Area(damage_[i]) - Area(r) <= kMergeSlack) {
                r = u;
                damage_.erase(damage_.begin() + static_cast<long>(i));
                merged = true;
                break;
            }
        }
    }
    damage_.push_back(r);
    if (damage_.size() <= kMaxAreas) return;
    // Too many pieces: the two whose union wastes least become one.
    std::size_t bi = 0, bj = 1;
    // A negative value can stand for "none yet", because the pieces kept here all waste more than
    // the slack when joined, so no real waste is below zero.
    long best = -1;
    for (std::size_t i = 0; i < damage_.size(); ++i) {
        for (std::size_t j = i + 1; j < damage_.size(); ++j) {
            const long waste = Area(Union(damage_[i], damage_[j])) - Area(damage_[i]) - Area(damage_[j]);
            if (best < 0 || waste < best) {
                best = waste;
                bi = i;
                bj = j;
            }
        }
    }
    const PixelRect u = Union(damage_[bi], damage_[bj]);
    // The higher index goes first; erasing bi first would shift the element at bj.
    damage_.erase(damage_.begin() + static_cast<long>(bj));
    damage_.erase(damage_.begin() + static_cast<long>(bi));
    // The union may touch other pieces, so it goes through the same merging. Two pieces were
    // removed and one comes back, so the limit holds and the recursion ends.
    AddDamage(u);
}

// Every pixel outside the damage is covered by the same commands in the same order in both
// frames, so it already shows what a full redraw would give.
void CanvasRenderer::FindDamage() {
    const std::vector<Command>& was = previous_;
    const std::vector<Command>& now = commands_;
    changed_.assign(now.size(), false);
    counterpart_.assign(now.size(), kNoCounterpart);
    bool sameThings = was.size() == now.size();
    for (std::size_t i = 0; sameThings && i < now.size(); ++i) {
        sameThings = was[i].owner == now[i].owner && was[i].part == now[i].part;
    }
    if (sameThings) {
        bool anyChanged = false;
        for (std::size_t i = 0; i < now.size(); ++i) {
            counterpart_[i] = i;
            if (now[i].SameLook(was[i])) continue;
            changed_[i] = true;
            anyChanged = true;
        }
        if (!anyChanged) return;
        // A change under something opaque drawn after it that stays the same (a cloud behind
        // the floors and the bar above them) shows only where nothing such covers it: whatever
        // covers a pixel last decides it in both frames.
        covers_.clear();
        const auto addShown = [&](const PixelRect& r) {
            if (!Uncovered(r, covers_, pieces_)) {
                AddDamage(r);
                return;
            }
            for (const PixelRect& piece : pieces_) AddDamage(piece);
        };
        for (std::size_t i = now.size(); i > 0; --i) {
            const std::size_t k = i - 1;
            if (changed_[k]) {
                addShown(was[k].visible);
                addShown(now[k].visible);
            } else if (now[k].blend == SDL_BLENDMODE_NONE && Area(now[k].visible) >= kLeastCover &&
                       covers_.size() < kMaxCovers) {
                covers_.push_back(now[k].visible);
            }
        }
        return;
    }
    std::unordered_map<OwnerKey, std::size_t, OwnerHash> before;
    before.reserve(was.size() * 2);
    for (std::size_t i = 0; i < was.size(); ++i) before.emplace(OwnerKey{was[i].owner, was[i].part}, i);
    std::vector<bool> matched(was.size(), false);
    std::size_t latest = 0;
    bool any = false;
    for (std::size_t j = 0; j < now.size(); ++j) {
        const Command& c = now[j];
        const auto it = before.find(OwnerKey{c.owner, c.part});
        if (it == before.end() || matched[it->second]) {
            changed_[j] = true;
            AddDamage(c.visible);
            continue;
        }
        const std::size_t k = it->second;
        matched[k] = true;
        counterpart_[j] = k;
        if (!c.SameLook(was[k])) {
            changed_[j] = true;
            AddDamage(was[k].visible);
            AddDamage(c.visible);
        } else if (any && k < latest) {
            changed_[j] = true;
            AddDamage(c.visible);  // now drawn in another order than something it was drawn after
        }
        if (!any || k > latest) latest = k;
        any = true;
    }
    for (std::size_t i = 0; i < was.size(); ++i) {
        if (!matched[i]) AddDamage(was[i].visible);
    }
}

// A copy drawn at another size samples its source by where it starts; cut by a damaged
// rectangle, its pixels could come out otherwise than drawn whole. Damaged rectangles that
// reach into one take all of it.
void CanvasRenderer::GrowAroundScaledCopies() {
    // Growing one rectangle may make it reach into another scaled copy, so the search restarts
    // after each change. It ends when each scaled copy is either wholly inside a damaged rectangle
    // it meets or clear of it.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Command& c : commands_) {
            if (!c.scaled) continue;
            for (const PixelRect& d : damage_) {
                if (!Overlaps(c.visible, d) || Contains(d, c.visible)) continue;
                std::vector<PixelRect> areas;
                // Swapping moves the elements without relocating them, so d still refers to its
                // rectangle, now in areas, and the address comparison below finds it. Adding all
                // of them again restores the merging rules of damage_.
                areas.swap(damage_);
                for (const PixelRect& a : areas) AddDamage(&a == &d ? Union(a, c.visible) : a);
                grew = true;
                break;
            }
            if (grew) break;
        }
    }
}

// ---- drawing the commands -----------------------------------------------------------------

void CanvasRenderer::Issue(const Command& c, const PixelRect& clip) {
    // Many neighbouring commands share a clip, so the renderer is told just when it changes. Code
    // that sets the clip directly must reset lastClip_ before the next Issue.
    if (!(clip == lastClip_)) {
        const SDL_Rect r = ToSdl(clip);
        SDL_RenderSetClipRect(renderer_, &r);
        lastClip_ = clip;
    }
    const SDL_Rect dst = ToSdl(c.dst);
    if (c.texture == nullptr) {
        SDL_SetRenderDrawBlendMode(renderer_, c.blend);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &dst);
        return;
    }
    // These settings stay on the texture, and several commands may share one with different tints,
    // so they are set before each copy.
    SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(c.texture, c.a);
    SDL_SetTextureBlendMode(c.texture, c.blend);
    const SDL_Rect src = ToSdl(c.src);
    if (c.flipped) {
        SDL_RenderCopyEx(renderer_, c.texture, &src, &dst, 0, nullptr, SDL_FLIP_HORIZONTAL);
    } else {
        SDL_RenderCopy(renderer_, c.texture, &src, &dst);
    }
}

// The last command that paints every pixel of the area (drawing starts there), or
// list.size() when none does and the area is cleared first.
std::size_t CanvasRenderer::CoverOf(const std::vector<Command>& list, const PixelRect& area) const {
    // Searches from the top, because everything below the highest opaque command that fills the
    // area would be painted over anyway. It has to fill the area by its visible part, not merely
    // by dst, which a clip may cut.
    for (std::size_t i = list.size(); i > 0; --i) {
        const Command& c = list[i - 1];
        if (c.blend == SDL_BLENDMODE_NONE && Contains(c.visible, area)) return i - 1;
    }
    return list.size();
}

void CanvasRenderer::Render(const std::vector<Command>& list, const std::vector<PixelRect>& areas) {
    for (const PixelRect& area : areas) {
        std::size_t start = CoverOf(list, area);
        if (start == list.size()) {
            // No single command hides what was there before, so the area is painted over once and
            // the list then drawn from its start. Without this, translucent commands would blend
            // onto the last frame's pixels.
            Command clear;
            clear.dst = area;
            Issue(clear, area);
            start = 0;
        }
        for (std::size_t i = start; i < list.size(); ++i) {
            const Command& c = list[i];
            if (!Overlaps(c.visible, area)) continue;
            // The command's own clip is narrowed to the area, so pixels outside the damage stay
            // untouched.
            Issue(c, Intersect(c.clip, area));
        }
    }
}

// Appends to below the unchanged commands that touch the area, in painting order, and returns the
// index of the first changed one that touches it. commands_.size() means nothing changed there.
// Changed commands elsewhere are passed over.
std::size_t CanvasRenderer::SplitAt(std::size_t from, const PixelRect& area, std::vector<Command>& below) const {
    for (std::size_t i = from; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        if (!Overlaps(c.visible, area)) continue;
        if (changed_[i]) return i;
        below.push_back(c);
    }
    return commands_.size();
}

bool CanvasRenderer::UseUnderlay() {
    if (!targetsSupported_) return false;
    if (underlay_ != nullptr && underlayW_ == fit_.outputWidth && underlayH_ == fit_.outputHeight) return true;
    if (underlay_ != nullptr) SDL_DestroyTexture(underlay_);
    // These entries describe pixels of the texture just destroyed, so they must go with it.
    underlays_.clear();
    underlayW_ = fit_.outputWidth;
    underlayH_ = fit_.outputHeight;
    underlay_ = MakePicture(underlayW_, underlayH_);
    return underlay_ != nullptr;
}

PixelRect CanvasRenderer::AheadOf(std::size_t index, const PixelRect& rect) const {
    const std::size_t k = counterpart_[index];
    if (k == kNoCounterpart) return rect;
    const PixelRect& now = commands_[index].dst;
    const PixelRect& was = previous_[k].dst;
    if (now.w != was.w || now.h != was.h) return rect;
    // A mover's next steps take it further the same way: the picture reaches one of its own
    // sizes ahead, so the next frames find what lies under them already drawn. Only along the
    // way it mostly goes, so that it stays clear of other movers' pictures beside that way.
    PixelRect r = rect;
    const int dx = now.x - was.x, dy = now.y - was.y;
    if (dx != 0 && std::abs(dx) >= std::abs(dy)) {
        if (dx < 0) r.x -= now.w;
        r.w += now.w;
    } else if (dy != 0) {
        if (dy < 0) r.y -= now.h;
        r.h += now.h;
    }
    return r;
}

bool CanvasRenderer::Unsteady(const void* owner) const {
    return std::any_of(unsteady_.begin(), unsteady_.end(), [&](const UnsteadyOwner& u) {
        return u.owner == owner && counters_.framesDrawn < u.until;
    });
}

void CanvasRenderer::MarkUnsteady(const void* owner) {
    const std::uint64_t now = counters_.framesDrawn;
    std::erase_if(unsteady_, [&](const UnsteadyOwner& u) { return u.until <= now || u.owner == owner; });
    unsteady_.push_back(UnsteadyOwner{owner, now + kUnsteadyFrames});
}

void CanvasRenderer::RenderArea(const PixelRect& area) {
    // Whether `a` begins with the commands of `b`.
    const auto startsWith = [](const std::vector<Command>& a, const std::vector<Command>& b) {
        if (a.size() < b.size()) return false;
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (a[i].owner != b[i].owner || a[i].part != b[i].part || !a[i].SameLook(b[i])) return false;
        }
        return true;
    };
    const auto isOwner = [](const Command& c, const Underlay& under) {
        return c.owner == under.owner && c.part == under.part;
    };
    const auto finish = [&](std::size_t from) {
        Command copy;
        copy.texture = underlay_;
        copy.src = copy.dst = area;
        copy.r = copy.g = copy.b = 255;
        Issue(copy, area);
        ++counters_.underlaysUsed;
        for (std::size_t i = from; i < commands_.size(); ++i) {
            if (Overlaps(commands_[i].visible, area)) Issue(commands_[i], Intersect(commands_[i].clip, area));
        }
    };
    // Where drawing an area starts: its cover, or the first command after a clear.
    const auto from = [&](const PixelRect& r) {
        const std::size_t cover = CoverOf(commands_, r);
        return cover == commands_.size() ? 0 : cover;
    };
    if (!UseUnderlay()) {
        Render(commands_, {area});
        return;
    }
    for (std::size_t u = 0; u < underlays_.size(); ++u) {
        Underlay& under = underlays_[u];
        if (!Contains(under.rect, area)) continue;
        scratch_.clear();
        const std::size_t start = from(under.rect);
        const std::size_t split = SplitAt(start, under.rect, scratch_);
        if (startsWith(scratch_, under.below)) {
            // The picture serves while what it holds is drawn the same under its command,
            // whether that command changed or only something drawn after it (a tag's text
            // that steps a pixel on another frame than the tag).
            const std::size_t held = under.below.size();
            if (held == scratch_.size() && split < commands_.size() && isOwner(commands_[split], under)) {
                finish(split);
                return;
            }
            if (held < scratch_.size() && isOwner(scratch_[held], under)) {
                std::size_t at = start;
                for (std::size_t seen = 0;; ++at) {
                    if (!Overlaps(commands_[at].visible, under.rect)) continue;
                    if (seen++ == held) break;
                }
                finish(at);
                return;
            }
        }
        // What lay there changed: while it keeps changing, a picture would serve one frame.
        MarkUnsteady(under.owner);
        underlays_.erase(underlays_.begin() + static_cast<long>(u));
        break;
    }
    // A new underlay, over the whole of the changing command where that is not much more.
    std::vector<Command> below;
    const std::size_t first = SplitAt(from(area), area, below);
    if (first == commands_.size() || below.size() < 2 || Unsteady(commands_[first].owner)) {
        Render(commands_, {area});
        return;
    }
    PixelRect rect = Intersect(Union(area, commands_[first].dst), fit_.canvasPixels());
    const long canvasArea = Area(fit_.canvasPixels());
    if (Area(rect) > 4 * Area(area) && Area(rect) > canvasArea / 16) rect = area;
    rect = Intersect(AheadOf(first, rect), fit_.canvasPixels());
    below.clear();
    const std::size_t split = SplitAt(from(rect), rect, below);
    if (split == commands_.size() || below.size() < 2 || !Contains(rect, area)) {
        Render(commands_, {area});
        return;
    }
    SDL_SetRenderTarget(renderer_, underlay_);
    lastClip_ = PixelRect{-1, -1, -1, -1};
    Render(below, {rect});
    SDL_SetRenderTarget(renderer_, target_);
    lastClip_ = PixelRect{-1, -1, -1, -1};
    counters_.pixelsDrawn += static_cast<std::uint64_t>(Area(rect));
    ++counters_.underlaysMade;
    // Two movers whose pictures keep overlapping would each draw the other's away.
    std::erase_if(underlays_, [&](const Underlay& u) {
        if (!Overlaps(u.rect, rect)) return false;
        if (u.owner != commands_[split].owner) MarkUnsteady(u.owner);
        return true;
    });
    if (underlays_.size() >= kMaxUnderlays) underlays_.erase(underlays_.begin());
    underlays_.push_back(Underlay{rect, commands_[split].owner, commands_[split].part, std::move(below)});
    finish(split);
}

// ---- popup backdrops ----------------------------------------------------------------------

void CanvasRenderer::DropBackdrops(std::size_t from) {
    // Drops pictures from the top of the stack until from are left; 0 drops them all.
    while (backdrops_.size() > from) {
        if (backdrops_.back().texture != nullptr) SDL_DestroyTexture(backdrops_.back().texture);
        backdrops_.pop_back();
    }
}

void CanvasRenderer::UseBackdrops(bool fresh) {
    if (fresh) DropBackdrops(0);
    const auto same = [](const Command& a, const Command& b) {
        return a.owner == b.owner && a.part == b.part && a.SameLook(b);
    };
    std::size_t standing = 0;
    // Each picture is painted over the one beneath it, so the first dim that differs makes its own
    // picture and all those above it worthless. Pictures count as standing from the bottom up to
    // that point.
    while (standing < backdrops_.size() && standing < dims_.size() && same(backdrops_[standing].fill, dims_[standing])) {
        ++standing;
    }
    DropBackdrops(standing);
    const PixelRect canvas = fit_.canvasPixels();
    // Stands for a backdrop in the command list. The renderer itself is the owner and the level is
    // the part, so the same picture matches from frame to frame, while a newly made one has
    // another serial and counts as a change.
    const auto picture = [&](std::size_t level) {
        Command c;
        c.owner = this;
        c.part = static_cast<std::uint32_t>(level);
        c.texture = backdrops_[level].texture;
        c.serial = backdrops_[level].serial;
        c.src = c.dst = c.clip = c.visible = canvas;
        c.r = c.g = c.b = 255;
        return c;
    };
    // A backdrop fill gets its picture once it has stayed the same for a frame (not while
    // its popup fades in or out).
    while (targetsSupported_ && backdrops_.size() < dims_.size() && backdrops_.size() < kMaxBackdrops) {
        const std::size_t level = backdrops_.size();
        const Command& fill = dims_[level];
        if (std::none_of(previousDims_.begin(), previousDims_.end(), [&](const Command& p) { return same(p, fill); })) {
            break;
        }
        SDL_Texture* texture = MakePicture(fit_.outputWidth, fit_.outputHeight);
        if (texture == nullptr) break;
        std::vector<Command> below;
        // An upper level starts from the picture of the level below and adds just the commands
        // between the two dims. The range ends with this level's own fill, hence the + 1.
        if (level > 0) below.push_back(picture(level - 1));
        const std::size_t first = level > 0 ? dimAt_[level - 1] + 1 : 0;
        below.insert(below.end(), commands_.begin() + static_cast<long>(first),
                     commands_.begin() + static_cast<long>(dimAt_[level]) + 1);
        SDL_SetRenderTarget(renderer_, texture);
        lastClip_ = PixelRect{-1, -1, -1, -1};
        Render(below, {canvas});
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        lastClip_ = PixelRect{-1, -1, -1, -1};
        counters_.pixelsDrawn += static_cast<std::uint64_t>(Area(canvas));
        ++counters_.backdropsMade;
        backdrops_.push_back(Backdrop{fill, texture, nextSerial_++});
    }
    if (backdrops_.empty()) return;
    const std::size_t top = backdrops_.size() - 1;
    // Everything up to and including the topmost pictured dim gives way to one picture. While that
    // picture stands, changes beneath it neither show nor cause damage. Fills higher up stay as
    // ordinary commands.
    commands_.erase(commands_.begin(), commands_.begin() + static_cast<long>(dimAt_[top]) + 1);
    commands_.insert(commands_.begin(), picture(top));
}

// ---- the trees as commands ----------------------------------------------------------------

void CanvasRenderer::Emit(const Command& command) {
    const PixelRect visible = Intersect(command.dst, clips_.back());
    if (IsEmpty(visible)) return;
    if (command.blend == SDL_BLENDMODE_BLEND && command.a == 0) return;  // blends nothing in
    Command& c = walked_.emplace_back(command);
    c.clip = clips_.back();
    c.visible = visible;
    if (c.texture == nullptr && c.blend == SDL_BLENDMODE_BLEND && c.visible == fit_.canvasPixels()) {
        dims_.push_back(c);
        dimAt_.push_back(walked_.size() - 1);
    }
}

PixelRect CanvasRenderer::Pixels(const Rect& r, const Style& s) const {
    return fit_.ToPixels(Rect{r.x, r.y + s.offsetY, r.w, r.h});
}

bool CanvasRenderer::Visible(const PixelRect& r) const { return !IsEmpty(Intersect(r, clips_.back())); }

// Each clip is cut by the one around it, so a nested clip can only narrow. Every push needs its
// matching PopClip, or later siblings would be cut as well.
void CanvasRenderer::PushClip(const PixelRect& r) { clips_.push_back(Intersect(r, clips_.back())); }

void CanvasRenderer::PopClip() { clips_.pop_back(); }

void CanvasRenderer::DrawImage(const Image& image, const Rect& rect, const Style& s) {
    Rect area = rect;
    if (image.fillMethod == FillMethod::Horizontal) {
        area.w *= std::clamp(image.fillAmount.get(), 0.0f, 1.0f);
    } else if (image.fillMethod == FillMethod::Vertical) {
        const float kept = rect.h * std::clamp(image.fillAmount.get(), 0.0f, 1.0f);
        area.y += rect.h - kept;
        area.h = kept;
    }
    const PixelRect cut = Pixels(area, s);
    if (IsEmpty(cut)) return;
    if (image.sprite->empty()) {
        const Color c = image.color;
        Command fill;
        fill.owner = &image;
        fill.dst = cut;
        fill.a = Channel(c.a * s.alpha);
        fill.blend = fill.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        fill.r = Channel(c.r * s.shade);
        fill.g = Channel(c.g * s.shade);
        fill.b = Channel(c.b * s.shade);
        Emit(fill);
        return;
    }
    // A filled sprite is drawn whole and cut by a clip, so its shape does not squash.
    const bool filled = image.fillMethod != FillMethod::None && image.fillAmount < 1;
    if (filled) PushClip(cut);
    DrawSprite(&image, image.sprite, image.color, rect, s, image.preserveAspect, image.flipHorizontal);
    if (filled) PopClip();
}

void CanvasRenderer::DrawSprite(const void* owner, const std::string& sprite, Color tint, const Rect& rect,
                                const Style& s, bool keepAspect, bool flipped) {
    Rect area = rect;
    if (keepAspect) {
        const SDL_FPoint natural = sprites_.NaturalSize(sprite);
        if (natural.x > 0 && natural.y > 0) {
            const float k = std::min(rect.w / natural.x, rect.h / natural.y);
            area = Rect{rect.x + (rect.w - natural.x * k) / 2, rect.y + (rect.h - natural.y * k) / 2, natural.x * k,
                        natural.y * k};
        }
    }
    const PixelRect px = Pixels(area, s);
    if (IsEmpty(px) || !Visible(px)) return;
    Command copy;
    copy.r = Channel(tint.r * s.shade);
    copy.g = Channel(tint.g * s.shade);
    copy.b = Channel(tint.b * s.shade);
    copy.a = Channel(tint.a * s.alpha);
    // A solid tint (a silhouette, a dimmed button) is drawn from a copy tinted once, plainly:
    // colour modulation is a slow path in software.
    std::uint32_t tinted = SpriteCache::kUntinted;
    if (copy.a == 255) {
        tinted = (std::uint32_t{copy.r} << 16) | (std::uint32_t{copy.g} << 8) | copy.b;
        copy.r = copy.g = copy.b = 255;
    }
    const SpriteTexture* texture = sprites_.Get(sprite, px.w, px.h, fit_.scale, tinted);
    if (texture == nullptr) return;
    copy.owner = owner;
    copy.texture = texture->texture;
    copy.serial = texture->serial;
    copy.src = PixelRect{0, 0, px.w, px.h};
    copy.dst = px;
    copy.flipped = flipped;
    // Blending an opaque picture changes nothing but costs a great deal in software.
    copy.blend = texture->opaque && copy.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    Emit(copy);
}

void CanvasRenderer::DrawLabel(const Label& label, const Rect& rect, const Style& s) {
    if (label.text().empty()) return;
    const PixelRect px = Pixels(rect, s);
    if (!Visible(px)) return;
    const int size = std::clamp(RoundToInt(label.fontSize() * fit_.scale * DisplayOptions::textScale()), 1, 512);
    const TextTexture& text = texts_.Get(label, size, label.wrap() ? std::max(px.w, 1) : 0);
    if (text.texture == nullptr) return;
    // Text longer than its rectangle (a long word in another language) is drawn smaller to
    // fit instead of spilling over its neighbours.
    const float fit = std::min({1.0f, static_cast<float>(px.w) / static_cast<float>(std::max(text.width, 1)),
                                static_cast<float>(px.h) / static_cast<float>(std::max(text.height, 1))});
    const int width = RoundToInt(static_cast<float>(text.width) * fit);
    const int height = RoundToInt(static_cast<float>(text.height) * fit);
    const float h = HorizontalShare(label.alignment()), v = VerticalShare(label.alignment());
    Command copy;
    copy.owner = &label;
    copy.texture = text.texture;
    copy.serial = text.serial;
    copy.src = PixelRect{0, 0, text.width, text.height};
    copy.dst = PixelRect{px.x + RoundToInt(static_cast<float>(px.w - width) * h),
                         px.y + RoundToInt(static_cast<float>(px.h - height) * v), width, height};
    copy.scaled = width != text.width || height != text.height;
    copy.r = copy.g = copy.b = Channel(s.shade);
    copy.a = Channel(s.alpha);
    copy.blend = SDL_BLENDMODE_BLEND;
    if (highContrast_) {
        // A plate under the text: light under dark text (drawn black), dark under light text.
        // Dark is what stands out more against white than against black; a colour on the
        // dark plate then reaches at least 4.5 : 1 against it.
        const bool dark = RelativeLuminance(label.color()) < kContrastMiddle;
        const int pad = std::max(2, size / 8);
        Command plate;
        plate.owner = &label;
        plate.part = 1;
        plate.dst = PixelRect{copy.dst.x - pad, copy.dst.y - pad / 2, copy.dst.w + 2 * pad, copy.dst.h + pad};
        plate.r = plate.g = plate.b = dark ? 255 : 0;
        plate.a = Channel(kContrastPlateAlpha * s.alpha);
        plate.blend = SDL_BLENDMODE_BLEND;
        Emit(plate);
        if (dark) copy.r = copy.g = copy.b = 0;
    }
    Emit(copy);
}

void CanvasRenderer::DrawParticles(const ParticleEffect& effect, const Rect& rect, const Style& s) {
    const float t = static_cast<float>(Time::time() - effect.startTime());
    if (t < 0 || effect.duration <= 0 || effect.count <= 0) return;
    // One texture at the starting size, scaled down as the sparks shrink, so a burst makes
    // no new bitmaps while it plays.
    const int full = std::max(1, RoundToInt(kParticleSize * fit_.scale));
    const SpriteTexture* sprite = sprites_.Get(effect.sprite, full, full, fit_.scale);
    if (sprite == nullptr) return;
    const float life = t / effect.duration;
    const float size = kParticleSize * (1 - 0.5f * life);
    const Color c = effect.color;
    Command copy;
    copy.owner = &effect;
    copy.texture = sprite->texture;
    copy.serial = sprite->serial;
    copy.src = PixelRect{0, 0, full, full};
    copy.r = Channel(c.r * s.shade);
    copy.g = Channel(c.g * s.shade);
    copy.b = Channel(c.b * s.shade);
    copy.a = Channel(c.a * s.alpha * (1 - life * life));
    copy.blend = SDL_BLENDMODE_BLEND;
    const float cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2;
    for (int i = 0; i < effect.count; ++i) {
        const float angle = 2 * std::numbers::pi_v<float> * (i + Hash01(effect.playCount(), i)) / effect.count;
        const float speed = effect.speed * (0.5f + 0.5f * Hash01(effect.playCount(), i + 1000));
        const float x = cx + std::cos(angle) * speed * t;
        const float y = cy + std::sin(angle) * speed * t + kParticleGravity * t * t / 2;
        const PixelRect px = Pixels(Rect{x - size / 2, y - size / 2, size, size}, s);
        if (IsEmpty(px) || !Visible(px)) continue;
        copy.part = static_cast<std::uint32_t>(i) + 1;
        copy.dst = px;
        copy.scaled = px.w != full || px.h != full;
        Emit(copy);
    }
}

}  // namespace engine
