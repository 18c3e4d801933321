// Choosing the SDL renderer.
#include "platform/sdl/renderer_choice.h"

#include <algorithm>
#include <cctype>


namespace engine {
namespace {

// The values of GL_VENDOR and GL_RENDERER; glGetString is looked up through SDL so that
// nothing links to OpenGL itself.
constexpr unsigned kGlVendor = 0x1F00;
constexpr unsigned kGlRenderer = 0x1F01;
using GlGetString = const unsigned char* (*)(unsigned);

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 127 become where char is signed.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

// The match is exact and case-sensitive, so "Auto" or an empty text gives nullopt.
std::optional<RendererChoice> ParseRendererChoice(std::string_view text) {
    if (text == "auto") return RendererChoice::Auto;
    if (text == "software") return RendererChoice::Software;
    if (text == "accelerated") return RendererChoice::Accelerated;
    return std::nullopt;
}

bool NamesSoftwareRasteriser(std::string_view glString) {
    const std::string lower = Lower(glString);
    // These must stay in lower case, as they are sought in the lowered text. An empty string,
    // meaning no OpenGL context, matches none of them.
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}

std::string CurrentGlRendererName() {
    if (SDL_GL_GetCurrentContext() == nullptr) return {};
    auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return {};
    const auto* renderer = reinterpret_cast<const char*>(getString(kGlRenderer));
    const auto* vendor = reinterpret_cast<const char*>(getString(kGlVendor));
    // glGetString may return null, and a std::string must not be built from that. Renderer
    // "softpipe" with vendor "X" gives "softpipe (X)".
    std::string name = renderer != nullptr ? renderer : "";
    if (vendor != nullptr && *vendor != '\0') name += std::string(" (") + vendor + ")";
    return name;
}

int RenderDriverIndex(std::string_view name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name != nullptr && name == info.name) return i;
    }
    // SDL_CreateRenderer takes -1 as the first driver supporting the requested flags, so a caller
    // can pass a miss straight on.
    return -1;
}

}  // namespace engine
