// Canvas placement in the window.
#include "platform/sdl/canvas_fit.h"

#include <algorithm>

namespace engine {

// Computes the one scale and the centring offsets that map canvas units to output pixels, and
// undoes that mapping for positions.
CanvasFit CanvasFit::For(int outputWidth, int outputHeight) {
    CanvasFit fit;
    // A zero or negative size counts as one pixel, since ToCanvas divides by the scale.
    fit.outputWidth = std::max(outputWidth, 1);
    fit.outputHeight = std::max(outputHeight, 1);
    fit.scale = std::min(fit.outputWidth / kCanvasWidth, fit.outputHeight / kCanvasHeight);
    fit.offsetX = (fit.outputWidth - kCanvasWidth * fit.scale) / 2;
    fit.offsetY = (fit.outputHeight - kCanvasHeight * fit.scale) / 2;
    return fit;
}

Vec2 CanvasFit::ToCanvas(float px, float py) const {
    return Vec2{(px - offsetX) / scale, (py - offsetY) / scale};
}

}  // namespace engine
