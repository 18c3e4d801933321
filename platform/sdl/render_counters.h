// What the desktop renderer did, counted since it started: how often text was rasterised and
// textures were uploaded. A steady frame adds nothing to either.
#pragma once

#include <cstdint>

namespace engine {

struct RenderCounters {
    std::uint64_t textRasterisations = 0;    // a label's text set into a new bitmap
    std::uint64_t spriteRasterisations = 0;  // a sprite drawn from its file at a new size
    std::uint64_t textureUploads = 0;        // any bitmap sent to the renderer as a texture
    std::uint64_t framesDrawn = 0;           // frames where something was drawn
    std::uint64_t framesUnchanged = 0;       // frames where nothing had changed: nothing drawn
    std::uint64_t pixelsDrawn = 0;           // area of the rectangles drawn again, in output pixels
    std::uint64_t backdropsMade = 0;         // pictures of what lies behind a popup
    std::uint64_t underlaysMade = 0;         // pictures of what lies under a changing command
    std::uint64_t underlaysUsed = 0;         // areas drawn from such a picture
    std::uint64_t objectsWalked = 0;         // objects whose widgets the drawing walk read
    std::uint64_t subtreesKept = 0;          // unchanged subtrees whose commands were copied
};

}  // namespace engine
