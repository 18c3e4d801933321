// Choosing the SDL renderer: the accelerated one where a GPU draws, SDL's software renderer
// where the "accelerated" one is in fact a rasteriser on the processor (a machine without a
// GPU), since that costs several times the processor time and memory of the software one.
#pragma once

#include <SDL2/SDL.h>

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

// The index of SDL's render driver with this name, or -1.
int RenderDriverIndex(std::string_view name);

}  // namespace engine
