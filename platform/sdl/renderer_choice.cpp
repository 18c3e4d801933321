// Choosing the SDL renderer.
#include "platform/sdl/renderer_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <system_error>
#include <vector>


namespace engine {
namespace {

// The values of GL_VENDOR and GL_RENDERER; glGetString is looked up through SDL so that
// nothing links to OpenGL itself.
constexpr unsigned kGlVendor = 0x1F00;
constexpr unsigned kGlRenderer = 0x1F01;
using GlGetString = const unsigned char* (*)(unsigned);

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 may be.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::optional<RendererChoice> ParseRendererChoice(std::string_view text) {
    if (text == "auto") return RendererChoice::Auto;
    if (text == "software") return RendererChoice::Software;
    if (text == "accelerated") return RendererChoice::Accelerated;
    return std::nullopt;
}

// Matches anywhere in the string and in any case, so "LLVMpipe (Mesa)" counts. An empty string, as
// when no OpenGL context is current, gives false.
bool NamesSoftwareRasteriser(std::string_view glString) {
    const std::string lower = Lower(glString);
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
    std::string name = renderer != nullptr ? renderer : "";
    // Renderer "llvmpipe" with vendor "Mesa" becomes "llvmpipe (Mesa)".
    if (vendor != nullptr && *vendor != '\0') name += std::string(" (") + vendor + ")";
    return name;
}

namespace {

// The names of the GPU devices under `dev`: /dev/dri's entries and NVIDIA's own.
std::vector<std::string> GpuDevices(const std::filesystem::path& dev) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing dri directory sets the error code, which skips the loop rather than throwing.
    for (std::filesystem::directory_iterator it(dev / "dri", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // rfind from position 0 is a prefix test: "card0" and "renderD128" are kept, "by-path" is
        // not.
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) names.push_back("dri/" + name);
    }
    if (std::filesystem::exists(dev / "nvidiactl", ec)) names.push_back("nvidiactl");
    // Directory order is unspecified, and GpuFingerprint depends on order, so the same devices
    // must be listed alike each time.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string WhyNoGpu(const std::filesystem::path& dev, const std::function<const char*(const char*)>& env) {
    const char* software = env("LIBGL_ALWAYS_SOFTWARE");
    // Unset, empty and "0" all leave the decision to the device check below.
    if (software != nullptr && *software != '\0' && std::string_view(software) != "0") {
        return "LIBGL_ALWAYS_SOFTWARE asks OpenGL to draw on the processor";
    }
    if (GpuDevices(dev).empty()) return "no GPU device in " + (dev / "dri").string();
    return {};
}

int GpuFingerprint(const std::filesystem::path& dev, std::string_view videoDriver) {
    // FNV-1a over the names, kept positive for the preferences' integers.
    std::uint32_t hash = 2166136261u;
    auto add = [&](std::string_view text) {
        for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        // Ends each name with a byte that UTF-8 text cannot contain, so that "ab", "c" and "a",
        // "bc" feed different bytes into the hash.
        hash = (hash ^ 0xFFu) * 16777619u;
    };
    add(videoDriver);
    for (const std::string& name : GpuDevices(dev)) add(name);
    return static_cast<int>(hash & 0x7FFFFFFFu);
}

// The index fits SDL_CreateRenderer, where -1 means the first driver that supports the flags.
// Indexes depend on how SDL was built, hence the lookup by exact name.
int RenderDriverIndex(std::string_view name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name != nullptr && name == info.name) return i;
    }
    return -1;
}

}  // namespace engine
