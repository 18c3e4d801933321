// The game's typeface, DejaVu Sans in regular and bold, opened once per pixel size.
#pragma once

#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <map>
#include <utility>

namespace engine {

// The font file the fontconfig library matches best to a pattern ("DejaVu Sans:style=Bold"),
// or empty when it has none.
std::filesystem::path FontconfigFile(const char* pattern);

class FontSet {
public:
    // Finds the font files (standard Debian places first, then the fontconfig library). A
    // missing typeface is logged once; labels are then not drawn.
    FontSet();
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    bool available() const { return !regular_.empty(); }
    // The font at a pixel size (the em height), or null when there is no typeface.
    TTF_Font* Get(int pixelSize, bool bold);
    // Closes every opened size (they open again on demand).
    void Clear();

private:
    std::filesystem::path regular_;
    std::filesystem::path bold_;
    std::map<std::pair<int, bool>, TTF_Font*> open_;
};

}  // namespace engine
