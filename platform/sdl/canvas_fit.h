// How the portrait canvas sits in the window: one scale for both axes, centred, with bars
// where the window's shape differs from the canvas.
#pragma once

#include "platform/input.h"
#include "platform/ui.h"

namespace engine {

// A rectangle in output pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The intersection of two pixel rectangles (empty: zero width or height).
PixelRect Intersect(const PixelRect& a, const PixelRect& b);
bool IsEmpty(const PixelRect& r);

struct CanvasFit {
    float scale = 1;  // output pixels per canvas unit
    float offsetX = 0, offsetY = 0;
    int outputWidth = 0, outputHeight = 0;

    // The largest canvas that fits an output of the given pixel size.
    static CanvasFit For(int outputWidth, int outputHeight);

    // Edges are rounded one by one, so rectangles that touch on the canvas touch on screen:
    // no gaps or overlaps between neighbouring rows.
    PixelRect ToPixels(const Rect& r) const;
    PixelRect canvasPixels() const { return ToPixels(Rect{0, 0, kCanvasWidth, kCanvasHeight}); }
    // An output pixel position in canvas units (may lie outside the canvas, in a bar).
    Vec2 ToCanvas(float px, float py) const;
};

}  // namespace engine
