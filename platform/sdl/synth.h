// The game's built-in sounds, synthesised at start: a click, a tap, a coin, a purchase, a
// level-up jingle and a gentle looping tune. Files under content/audio with the same names take their place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

constexpr int kSynthRate = 44100;

// Mono 16-bit samples of a built-in sound at kSynthRate; empty for an unknown name.
std::vector<std::int16_t> SynthesiseSound(std::string_view name);
// The names SynthesiseSound knows.
const std::vector<std::string>& BuiltInSounds();
// A WAV file (RIFF, PCM, mono, 16-bit) holding the samples.
std::string ToWav(const std::vector<std::int16_t>& samples, int rate = kSynthRate);

}  // namespace engine
