// Sound synthesis: short notes with soft envelopes, mixed into one buffer per sound.
#include "platform/sdl/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

class Mix {
public:
    explicit Mix(double seconds) : buffer_(static_cast<std::size_t>(seconds * kSynthRate), 0.0) {}

    // A note from `start` for `length` seconds. `harmonics` adds odd overtones for a brighter
    // tone; attack and release keep the ends free of clicks.
    void Note(double start, double length, double hz, double gain, double attack, double release,
              double harmonics = 0, double glideTo = 0) {
        const std::size_t first = static_cast<std::size_t>(start * kSynthRate);
        const std::size_t count = static_cast<std::size_t>(length * kSynthRate);
        double phase = 0;
        for (std::size_t i = 0; i < count && first + i < buffer_.size(); ++i) {
            const double t = static_cast<double>(i) / kSynthRate;
            const double f = glideTo > 0 ? hz + (glideTo - hz) * (t / length) : hz;
            phase += kTau * f / kSynthRate;
            double env = 1;
            if (t < attack) env = t / attack;
            const double left = length - t;
            if (left < release) env = std::min(env, left / release);
            const double wave = std::sin(phase) + harmonics * (std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5);
            buffer_[first + i] += gain * env * wave;
        }
    }

    std::vector<std::int16_t> Samples() const {
        std::vector<std::int16_t> out(buffer_.size());
        for (std::size_t i = 0; i < buffer_.size(); ++i) {
            out[i] = static_cast<std::int16_t>(std::lround(std::clamp(buffer_[i], -1.0, 1.0) * 32000));
        }
        return out;
    }

private:
    std::vector<double> buffer_;
};

std::vector<std::int16_t> Click() {
    Mix m(0.05);
    m.Note(0, 0.05, 1800, 0.5, 0.002, 0.045, 0.3, 900);
    return m.Samples();
}

// A soft, short tick for a tap on a floor: lower and quieter than the popups' click.
std::vector<std::int16_t> Tap() {
    Mix m(0.06);
    m.Note(0, 0.05, 1100, 0.22, 0.002, 0.045, 0.3, 1400);
    return m.Samples();
}

// Two rising notes a fifth apart for a purchase.
std::vector<std::int16_t> Buy() {
    Mix m(0.45);
    m.Note(0, 0.1, NoteHz(79), 0.25, 0.003, 0.07, 0.4);     // G5
    m.Note(0.1, 0.32, NoteHz(86), 0.25, 0.003, 0.28, 0.4);  // D6
    return m.Samples();
}

std::vector<std::int16_t> Coin() {
    Mix m(0.4);
    m.Note(0, 0.09, NoteHz(83), 0.35, 0.003, 0.02, 0.5);      // B5
    m.Note(0.08, 0.32, NoteHz(88), 0.35, 0.003, 0.28, 0.5);   // E6
    return m.Samples();
}

std::vector<std::int16_t> LevelUp() {
    Mix m(0.7);
    const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        const double length = i == 3 ? 0.4 : 0.11;
        m.Note(i * 0.09, length, NoteHz(notes[i]), 0.3, 0.004, length * 0.7, 0.25);
    }
    return m.Samples();
}

// Four bars at 100 beats a minute over C, A minor, F and G: soft chords and a plucked
// pentatonic line. Every note ends inside the loop, so it repeats without a seam.
std::vector<std::int16_t> Tune() {
    const double beat = 0.6;
    Mix m(16 * beat);
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (int bar = 0; bar < 4; ++bar) {
        for (int n : chords[bar]) m.Note(bar * 4 * beat, 4 * beat - 0.05, NoteHz(n - 12), 0.07, 0.4, 1.2);
        m.Note(bar * 4 * beat, 2 * beat, NoteHz(chords[bar][0] - 24), 0.1, 0.02, 1.0);
    }
    const int melody[16] = {76, 79, 81, 79, 76, 72, 74, 76, 77, 76, 72, 69, 74, 72, 71, 74};
    for (int i = 0; i < 16; ++i) m.Note(i * beat, beat * 0.9, NoteHz(melody[i]), 0.09, 0.01, beat * 0.8, 0.2);
    return m.Samples();
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void PutU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

}  // namespace

const std::vector<std::string>& BuiltInSounds() {
    static const std::vector<std::string> names{"click", "tap", "coin", "buy", "levelup", "music"};
    return names;
}

std::vector<std::int16_t> SynthesiseSound(std::string_view name) {
    if (name == "click") return Click();
    if (name == "tap") return Tap();
    if (name == "coin") return Coin();
    if (name == "buy") return Buy();
    if (name == "levelup") return LevelUp();
    if (name == "music") return Tune();
    return {};
}

std::string ToWav(const std::vector<std::int16_t>& samples, int rate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, static_cast<std::uint32_t>(rate));
    PutU32(out, static_cast<std::uint32_t>(rate * 2));
    PutU16(out, 2);
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (std::int16_t s : samples) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace engine
