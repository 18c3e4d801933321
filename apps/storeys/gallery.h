// The widget gallery: every kind of widget on one screen (a tower of 100 floor rows in a
// scroll view, bars with icon buttons, a fading popup with rich and wrapped text, progress
// bars, particle bursts, sounds). The desktop program opens on it until the game's own
// scenes take over; the renderer's benchmark draws it.
#pragma once

namespace gallery {

constexpr const char* kSceneName = "Gallery";
constexpr int kFloorRows = 100;

// Registers the scene with the running engine under kSceneName.
void RegisterGalleryScene();

}  // namespace gallery
