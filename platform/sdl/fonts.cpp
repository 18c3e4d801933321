// Font lookup and the per-size font table.
#include "platform/sdl/fonts.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <string>
#include <system_error>

#include "platform/log.h"

namespace engine {

// Finds DejaVu Sans on disk and hands out an opened SDL_ttf font for each pair of pixel size and
// weight. The constructor settles the two file paths once, trying fixed directories before
// fontconfig, and an empty regular path turns the whole set off. Get then opens sizes on demand
// and keeps them in one map, which owns the fonts until Clear or the destructor closes them.
std::filesystem::path FontconfigFile(const char* pattern) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return {};
    std::filesystem::path found;
    if (FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern))) {
        FcConfigSubstitute(config, wanted, FcMatchPattern);
        FcDefaultSubstitute(wanted);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, wanted, &result)) {
            FcChar8* file = nullptr;
            // The string belongs to the matched pattern, so it is copied into the path before that
            // pattern is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
                found = reinterpret_cast<const char*>(file);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(wanted);
    }
    FcConfigDestroy(config);
    std::error_code ec;
    // With an error code the check returns false for an unreadable path instead of throwing.
    if (found.empty() || !std::filesystem::is_regular_file(found, ec)) return {};
    return found;
}

namespace {

std::filesystem::path FindFace(const char* file, const char* pattern) {
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
                            "/usr/local/share/fonts"}) {
        std::filesystem::path p = std::filesystem::path(dir) / file;
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    std::filesystem::path found = FontconfigFile(pattern);
    // fontconfig answers with its nearest match; only a DejaVu face keeps the look.
    if (found.filename().string().find("DejaVuSans") == 0) return found;
    return {};
}

}  // namespace

FontSet::FontSet() {
    regular_ = FindFace("DejaVuSans.ttf", "DejaVu Sans:style=Book");
    bold_ = FindFace("DejaVuSans-Bold.ttf", "DejaVu Sans:style=Bold");
    if (regular_.empty()) {
        Log::Error("fonts: DejaVu Sans not found (install fonts-dejavu-core); text is not drawn");
    } else if (bold_.empty()) {
        Log::Warning("fonts: DejaVu Sans Bold not found; bold text is emboldened from the regular face");
    }
}

FontSet::~FontSet() { Clear(); }

TTF_Font* FontSet::Get(int pixelSize, bool bold) {
    if (!available()) return nullptr;
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    // Without a bold file, Get(24, true) opens the regular file and sets the bold style on it. The
    // style sticks to the font object, so (24, true) and (24, false) need separate entries.
    const bool synthetic = bold && bold_.empty();
    const std::filesystem::path& file = bold && !synthetic ? bold_ : regular_;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (font == nullptr) {
        Log::Error("fonts: cannot open " + file.string() + ": " + TTF_GetError());
    } else if (synthetic) {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    open_[key] = font;  // a failure is remembered too, so it is logged once
    return font;
}

// Pointers returned earlier by Get dangle after this, and sizes that failed to open are tried
// again. Fonts must be closed before TTF_Quit.
void FontSet::Clear() {
    for (auto& [key, font] : open_) {
        if (font != nullptr) TTF_CloseFont(font);
    }
    open_.clear();
}

}  // namespace engine
