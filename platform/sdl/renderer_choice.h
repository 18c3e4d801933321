// Choosing the SDL renderer: the accelerated one where a GPU draws, SDL's software renderer
// where the "accelerated" one is in fact a rasteriser on the processor (a machine without a
// GPU), since that costs several times the processor time and memory of the software one.
#pragma once

#include <SDL2/SDL.h>

#include <cstdlib>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Which renderer draws: `Auto` takes the accelerated one unless it turns out to be a
// software rasteriser; the other two are what the player asked for.
enum class RendererChoice { Auto, Software, Accelerated };

// "auto", "software" or "accelerated"; nullopt for anything else.
std::optional<RendererChoice> ParseRendererChoice(std::string_view text);

// True when an OpenGL renderer or vendor string names a software rasteriser (llvmpipe,
// softpipe, swrast).
bool NamesSoftwareRasteriser(std::string_view glString);

// "renderer string (vendor string)" of the OpenGL context current on this thread; empty when
// there is none (a Direct3D, Metal or software renderer).
std::string CurrentGlRendererName();

// Why OpenGL would be drawn on the processor, told without making a context (which would
// load the driver and start its threads): Mesa asked to (LIBGL_ALWAYS_SOFTWARE), or no GPU
// device under `dev` (no dri node, no NVIDIA device). Empty when a GPU may draw. `env` looks
// up an environment variable.
std::string WhyNoGpu(const std::filesystem::path& dev = "/dev",
                     const std::function<const char*(const char*)>& env = [](const char* name) { return std::getenv(name); });

// What the GPU devices under `dev` are, with SDL's video driver, as a number: a choice
// remembered for one set is asked again when the set changes (a GPU put in or its driver
// installed).
int GpuFingerprint(const std::filesystem::path& dev = "/dev", std::string_view videoDriver = {});

// The index of SDL's render driver with this name, or -1.
int RenderDriverIndex(std::string_view name);

}  // namespace engine
