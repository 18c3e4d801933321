// How the portrait canvas sits in the window: one scale for both axes, centred, with bars
// where the window's shape differs from the canvas.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/ui.h"

namespace engine {

// A rectangle in output pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The intersection of two pixel rectangles (empty: zero width or height). Inline, like the
// rounding below: the drawing walk calls them for every widget of every frame.
inline PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
inline bool IsEmpty(const PixelRect& r) { return r.w <= 0 || r.h <= 0; }

// The nearest whole number, halves away from zero: what std::lround gives, without its call.
inline int RoundToInt(float v) {
    if (!(v > -2147483520.0f && v < 2147483520.0f)) return static_cast<int>(std::lround(v));
    const int whole = static_cast<int>(v);                   // towards zero
    const float rest = v - static_cast<float>(whole);        // exact: both share v's bits
    return rest >= 0.5f ? whole + 1 : rest <= -0.5f ? whole - 1 : whole;
}

struct CanvasFit {
    float scale = 1;  // output pixels per canvas unit
    float offsetX = 0, offsetY = 0;
    int outputWidth = 0, outputHeight = 0;

    // The largest canvas that fits an output of the given pixel size.
    static CanvasFit For(int outputWidth, int outputHeight);

    // Edges are rounded one by one, so rectangles that touch on the canvas touch on screen:
    // no gaps or overlaps between neighbouring rows.
    PixelRect ToPixels(const Rect& r) const {
        const int x0 = RoundToInt(offsetX + r.x * scale);
        const int y0 = RoundToInt(offsetY + r.y * scale);
        const int x1 = RoundToInt(offsetX + (r.x + r.w) * scale);
        const int y1 = RoundToInt(offsetY + (r.y + r.h) * scale);
        return PixelRect{x0, y0, x1 - x0, y1 - y0};
    }
    PixelRect canvasPixels() const { return ToPixels(Rect{0, 0, kCanvasWidth, kCanvasHeight}); }
    // An output pixel position in canvas units (may lie outside the canvas, in a bar).
    Vec2 ToCanvas(float px, float py) const;
};

}  // namespace engine
