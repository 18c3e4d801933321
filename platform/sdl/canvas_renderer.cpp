// Drawing of the widget trees.
#include "platform/sdl/canvas_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/sdl/text_layout.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace engine {
namespace {

constexpr SDL_Color kLetterbox{0x1B, 0x1D, 0x24, 0xFF};
// How a button shows that it cannot be used, and that the finger is on it.
constexpr float kDimmedShade = 0.55f;
constexpr float kPressedShade = 0.82f;
constexpr float kPressedDrop = 5;
constexpr float kParticleSize = 56;
constexpr float kParticleGravity = 900;

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

SDL_Rect ToSdl(const PixelRect& r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

// A repeatable number in [0, 1) for particle i of burst n.
float Hash01(int n, int i) {
    std::uint32_t h = static_cast<std::uint32_t>(n) * 747796405u + static_cast<std::uint32_t>(i) * 2891336453u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

}  // namespace

CanvasRenderer::CanvasRenderer(SDL_Renderer* renderer, const std::filesystem::path& artDir)
    : renderer_(renderer), sprites_(renderer, artDir, counters_), texts_(renderer, fonts_, counters_) {}

void CanvasRenderer::Draw(const Object& sceneRoot, const Object& persistentRoot) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    fit_ = CanvasFit::For(w, h);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The bars beside the canvas, then the canvas: each pixel is cleared once (a full-window
    // fill is a noticeable part of a frame in software).
    const PixelRect canvasPixels = fit_.canvasPixels();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kLetterbox.r, kLetterbox.g, kLetterbox.b, kLetterbox.a);
    const SDL_Rect bars[4] = {{0, 0, w, canvasPixels.y},
                              {0, canvasPixels.y + canvasPixels.h, w, h - canvasPixels.y - canvasPixels.h},
                              {0, canvasPixels.y, canvasPixels.x, canvasPixels.h},
                              {canvasPixels.x + canvasPixels.w, canvasPixels.y, w - canvasPixels.x - canvasPixels.w,
                               canvasPixels.h}};
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
    }
    clips_.assign(1, canvasPixels);
    const SDL_Rect canvas = ToSdl(canvasPixels);
    SDL_RenderSetClipRect(renderer_, &canvas);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &canvas);
    const Rect whole{0, 0, kCanvasWidth, kCanvasHeight};
    for (const Object* root : {&sceneRoot, &persistentRoot}) {
        for (const auto& child : root->children()) DrawObject(*child, whole, Style{});
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    texts_.EndFrame();
    sprites_.EndFrame();
    ++counters_.framesDrawn;
}

void CanvasRenderer::DropTextures() {
    texts_.Clear();
    sprites_.ClearTextures();
    fonts_.Clear();
}

PixelRect CanvasRenderer::Pixels(const Rect& r, const Style& s) const {
    return fit_.ToPixels(Rect{r.x, r.y + s.offsetY, r.w, r.h});
}

bool CanvasRenderer::Visible(const PixelRect& r) const { return !IsEmpty(Intersect(r, clips_.back())); }

void CanvasRenderer::PushClip(const PixelRect& r) {
    clips_.push_back(Intersect(r, clips_.back()));
    const SDL_Rect clip = ToSdl(clips_.back());
    SDL_RenderSetClipRect(renderer_, &clip);
}

void CanvasRenderer::PopClip() {
    clips_.pop_back();
    const SDL_Rect clip = ToSdl(clips_.back());
    SDL_RenderSetClipRect(renderer_, &clip);
}

void CanvasRenderer::DrawObject(const Object& o, const Rect& parentRect, Style s) {
    if (!o.activeSelf() || o.destroyPending()) return;
    const auto* rt = o.GetComponent<RectTransform>();
    const Rect rect = rt ? rt->RectIn(parentRect) : parentRect;
    if (const auto* group = o.GetComponent<FadeGroup>(); group && group->enabled()) s.alpha *= group->alpha;
    if (s.alpha <= 1.0f / 512) return;  // a faded-out group draws nothing
    // Inside a scroll view, rows out of sight are skipped whole (and their texts not made).
    if (s.clipped && !Visible(Pixels(rect, s))) return;
    if (const auto* button = o.GetComponent<Button>(); button && button->enabled()) {
        if (!button->IsInteractable()) {
            s.shade *= kDimmedShade;
        } else if (button->pressedLook) {
            s.shade *= kPressedShade;
            s.offsetY += kPressedDrop;
        }
    }
    if (const auto* image = o.GetComponent<Image>(); image && image->enabled()) DrawImage(*image, rect, s);
    if (const auto* tint = o.GetComponent<SpriteTint>(); tint && tint->enabled() && !tint->sprite.empty()) {
        DrawSprite(tint->sprite, tint->color, rect, s, false);
    }
    if (const auto* label = o.GetComponent<Label>(); label && label->enabled()) DrawLabel(*label, rect, s);
    if (const auto* effect = o.GetComponent<ParticleEffect>(); effect && effect->enabled() && effect->isPlaying()) {
        DrawParticles(*effect, rect, s);
    }
    const auto* scroll = o.GetComponent<ScrollView>();
    const bool clips = scroll && scroll->enabled() && scroll->viewport;
    if (clips) {
        PushClip(Pixels(scroll->viewport->WorldRect(), s));
        s.clipped = true;
    }
    if (clips_.empty() || !IsEmpty(clips_.back())) {
        for (const auto& child : o.children()) DrawObject(*child, rect, s);
    }
    if (clips) PopClip();
}

void CanvasRenderer::DrawImage(const Image& image, const Rect& rect, const Style& s) {
    Rect area = rect;
    if (image.fillMethod == FillMethod::Horizontal) {
        area.w *= std::clamp(image.fillAmount, 0.0f, 1.0f);
    } else if (image.fillMethod == FillMethod::Vertical) {
        const float kept = rect.h * std::clamp(image.fillAmount, 0.0f, 1.0f);
        area.y += rect.h - kept;
        area.h = kept;
    }
    const PixelRect cut = Pixels(area, s);
    if (IsEmpty(cut)) return;
    if (image.sprite.empty()) {
        const Color c = image.color;
        const Uint8 alpha = Channel(c.a * s.alpha);
        SDL_SetRenderDrawBlendMode(renderer_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, Channel(c.r * s.shade), Channel(c.g * s.shade), Channel(c.b * s.shade), alpha);
        const SDL_Rect r = ToSdl(cut);
        SDL_RenderFillRect(renderer_, &r);
        return;
    }
    // A filled sprite is drawn whole and cut by a clip, so its shape does not squash.
    const bool filled = image.fillMethod != FillMethod::None && image.fillAmount < 1;
    if (filled) PushClip(cut);
    DrawSprite(image.sprite, image.color, rect, s, image.preserveAspect);
    if (filled) PopClip();
}

void CanvasRenderer::DrawSprite(const std::string& sprite, Color tint, const Rect& rect, const Style& s,
                                bool keepAspect) {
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
    const SpriteTexture* texture = sprites_.Get(sprite, px.w, px.h, fit_.scale);
    if (texture == nullptr) return;
    const Uint8 alpha = Channel(tint.a * s.alpha);
    SDL_SetTextureColorMod(texture->texture, Channel(tint.r * s.shade), Channel(tint.g * s.shade),
                           Channel(tint.b * s.shade));
    SDL_SetTextureAlphaMod(texture->texture, alpha);
    // Blending an opaque picture changes nothing but costs a great deal in software.
    SDL_SetTextureBlendMode(texture->texture, texture->opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect r = ToSdl(px);
    SDL_RenderCopy(renderer_, texture->texture, nullptr, &r);
}

void CanvasRenderer::DrawLabel(const Label& label, const Rect& rect, const Style& s) {
    if (label.text().empty()) return;
    const PixelRect px = Pixels(rect, s);
    if (!Visible(px)) return;
    const int size = std::clamp(static_cast<int>(std::lround(label.fontSize() * fit_.scale)), 1, 512);
    const TextTexture& text = texts_.Get(label, size, label.wrap() ? std::max(px.w, 1) : 0);
    if (text.texture == nullptr) return;
    // Text longer than its rectangle (a long word in another language) is drawn smaller to
    // fit instead of spilling over its neighbours.
    const float fit = std::min({1.0f, static_cast<float>(px.w) / static_cast<float>(std::max(text.width, 1)),
                                static_cast<float>(px.h) / static_cast<float>(std::max(text.height, 1))});
    const int width = static_cast<int>(std::lround(static_cast<float>(text.width) * fit));
    const int height = static_cast<int>(std::lround(static_cast<float>(text.height) * fit));
    const float h = HorizontalShare(label.alignment()), v = VerticalShare(label.alignment());
    const SDL_Rect r{px.x + static_cast<int>(std::lround((px.w - width) * h)),
                     px.y + static_cast<int>(std::lround((px.h - height) * v)), width, height};
    const Uint8 shade = Channel(s.shade);
    SDL_SetTextureColorMod(text.texture, shade, shade, shade);
    SDL_SetTextureAlphaMod(text.texture, Channel(s.alpha));
    SDL_RenderCopy(renderer_, text.texture, nullptr, &r);
}

void CanvasRenderer::DrawParticles(const ParticleEffect& effect, const Rect& rect, const Style& s) {
    const float t = static_cast<float>(Time::time() - effect.startTime());
    if (t < 0 || effect.duration <= 0 || effect.count <= 0) return;
    // One texture at the starting size, scaled down as the sparks shrink, so a burst makes
    // no new bitmaps while it plays.
    const int full = std::max(1, static_cast<int>(std::lround(kParticleSize * fit_.scale)));
    const SpriteTexture* sprite = sprites_.Get(effect.sprite, full, full, fit_.scale);
    if (sprite == nullptr) return;
    SDL_Texture* texture = sprite->texture;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const float life = t / effect.duration;
    const float size = kParticleSize * (1 - 0.5f * life);
    const Color c = effect.color;
    SDL_SetTextureColorMod(texture, Channel(c.r * s.shade), Channel(c.g * s.shade), Channel(c.b * s.shade));
    SDL_SetTextureAlphaMod(texture, Channel(c.a * s.alpha * (1 - life * life)));
    const float cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2;
    for (int i = 0; i < effect.count; ++i) {
        const float angle = 2 * std::numbers::pi_v<float> * (i + Hash01(effect.playCount(), i)) / effect.count;
        const float speed = effect.speed * (0.5f + 0.5f * Hash01(effect.playCount(), i + 1000));
        const float x = cx + std::cos(angle) * speed * t;
        const float y = cy + std::sin(angle) * speed * t + kParticleGravity * t * t / 2;
        const PixelRect px = Pixels(Rect{x - size / 2, y - size / 2, size, size}, s);
        if (IsEmpty(px) || !Visible(px)) continue;
        const SDL_Rect r = ToSdl(px);
        SDL_RenderCopy(renderer_, texture, nullptr, &r);
    }
}

}  // namespace engine
