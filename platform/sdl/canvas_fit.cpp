// Canvas placement in the window.
#include "platform/sdl/canvas_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Fits the canvas into an output and converts rectangles and points between the two.
// CanvasFit::For takes the smaller axis scale, so neither axis overflows, and splits the leftover
// into equal bars. ToPixels and ToCanvas apply that scale and offset in opposite directions.
// Intersect clamps negative sizes to zero, which IsEmpty recognises.
PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool IsEmpty(const PixelRect& r) { return r.w <= 0 || r.h <= 0; }

CanvasFit CanvasFit::For(int outputWidth, int outputHeight) {
    CanvasFit fit;
    // A zero or negative size counts as one pixel, which keeps such sizes out of the divisions
    // below.
    fit.outputWidth = std::max(outputWidth, 1);
    fit.outputHeight = std::max(outputHeight, 1);
    fit.scale = std::min(fit.outputWidth / kCanvasWidth, fit.outputHeight / kCanvasHeight);
    fit.offsetX = (fit.outputWidth - kCanvasWidth * fit.scale) / 2;
    fit.offsetY = (fit.outputHeight - kCanvasHeight * fit.scale) / 2;
    return fit;
}

PixelRect CanvasFit::ToPixels(const Rect& r) const {
    const int x0 = static_cast<int>(std::lround(offsetX + r.x * scale));
    const int y0 = static_cast<int>(std::lround(offsetY + r.y * scale));
    const int x1 = static_cast<int>(std::lround(offsetX + (r.x + r.w) * scale));
    const int y1 = static_cast<int>(std::lround(offsetY + (r.y + r.h) * scale));
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

Vec2 CanvasFit::ToCanvas(float px, float py) const {
    return Vec2{(px - offsetX) / scale, (py - offsetY) / scale};
}

}  // namespace engine
