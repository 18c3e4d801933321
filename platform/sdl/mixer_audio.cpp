// SDL2_mixer audio output with built-in synthesised clips, made off the main thread.
#include "platform/sdl/mixer_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/sdl/synth.h"

namespace engine {
namespace {
// The limit on sounds playing at once; with all of them busy, Mix_PlayChannel returns -1 and Start
// gives up on the new one.
constexpr int kChannels = 24;
}

MixerAudio::MixerAudio(std::filesystem::path audioDir) : audioDir_(std::move(audioDir)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no sound system (") + SDL_GetError() + "); the game runs silent");
        return;
    }
    if (Mix_OpenAudio(kSynthRate, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("audio: no sound device (") + Mix_GetError() + "); the game runs silent");
        // The destructor does nothing while open_ is false, so the audio subsystem has to be
        // released here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

MixerAudio::~MixerAudio() {
    if (!open_) return;
    // Channels stop first, because a chunk must not be freed while it plays.
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_) {
        // The future is still valid only for a clip that was requested but never passed through
        // Finish; its worker is waited for here.
        if (clip.wav.valid()) clip.wav.wait();
        if (clip.chunk != nullptr) Mix_FreeChunk(clip.chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Each name gets one entry and one worker, however often it is asked for. Map references survive
// later insertions, so callers may hold on to the result.
MixerAudio::ClipState& MixerAudio::Request(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    ClipState& clip = clips_[name];
    // The worker reads or synthesises bytes only; the mixer is called on this thread.
    clip.wav = std::async(std::launch::async, [dir = audioDir_, name]() -> std::string {
        std::error_code ec;
        // A .wav is preferred to an .ogg of the same name, and a file that cannot be read falls
        // through to the next choice.
        for (const char* ext : {".wav", ".ogg"}) {
            const std::filesystem::path file = dir / (name + ext);
            if (!std::filesystem::exists(file, ec)) continue;
            if (auto bytes = ReadWholeFile(file)) return *bytes;
        }
        const std::vector<std::int16_t> samples = SynthesiseSound(name);
        return samples.empty() ? std::string() : ToWav(samples);
    });
    return clip;
}

// Runs once per clip: get() blocks until the worker is done and leaves the future invalid.
// Afterwards ready means the outcome is known, and chunk is still null if it failed.
void MixerAudio::Finish(const std::string& name, ClipState& clip) {
    clip.ready = true;
    const std::string wav = clip.wav.get();
    if (wav.empty()) {
        // a missing clip is remembered too, so it is logged once
        Log::Warning("audio: no sound '" + name + "' (no file in " + audioDir_.string() + " and no built-in one)");
        return;
    }
    // The stream reads straight from wav without copying, so wav must outlive this call; the final
    // 1 makes the mixer close the stream.
    clip.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (clip.chunk == nullptr) Log::Warning("audio: cannot read the sound '" + name + "': " + Mix_GetError());
}

Mix_Chunk* MixerAudio::Clip(const std::string& name) {
    if (!open_) return nullptr;
    ClipState& clip = Request(name);
    if (!clip.ready) Finish(name, clip);
    return clip.chunk;
}

bool MixerAudio::ClipReady(const std::string& name) {
    if (!open_) return false;
    ClipState& clip = Request(name);
    // A zero wait only polls, so the frame is not held up while the worker is busy.
    if (!clip.ready && clip.wav.wait_for(std::chrono::seconds(0)) == std::future_status::ready) Finish(name, clip);
    return clip.ready;
}

int MixerAudio::Volume(const AudioSource& source) const {
    if (source.mute()) return 0;
    // A volume of 0.5 gives 64 of the mixer's 128; values outside 0 to 1 are clamped first.
    return static_cast<int>(std::lround(std::clamp(source.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void MixerAudio::Play(AudioSource& source) {
    if (!open_) {
        // Silence: a one-shot is over at once; a loop counts as playing until stopped.
        if (!source.loop) source.MarkFinished();
        return;
    }
    // Playing a source again drops its earlier voice, so a source has at most one.
    Stop(source);
    if (source.mute()) {
        // Nothing to hear: a one-shot is over; a loop waits, unmade, until it is unmuted.
        if (source.loop) {
            voices_[&source] = Voice{Ref<AudioSource>(&source), -1, nullptr};
        } else {
            source.MarkFinished();
        }
        return;
    }
    if (!ClipReady(source.clip)) {
        voices_[&source] = Voice{Ref<AudioSource>(&source), -1, nullptr};  // starts when its clip is ready
        return;
    }
    Start(source, clips_[source.clip].chunk);
}

void MixerAudio::Start(AudioSource& source, Mix_Chunk* chunk) {
    // A source that was waiting already has a voice; removing it first means the failure returns
    // below leave none behind.
    voices_.erase(&source);
    if (chunk == nullptr) {
        source.MarkFinished();
        return;
    }
    const int channel = Mix_PlayChannel(-1, chunk, source.loop ? -1 : 0);
    if (channel < 0) {
        source.MarkFinished();  // every channel busy: this one-shot is dropped
        return;
    }
    // A channel keeps the volume of its previous sound, so it is set on each start.
    Mix_Volume(channel, Volume(source));
    // A channel freed by an ended sound may have been handed on: the old voice is over.
    for (auto it = voices_.begin(); it != voices_.end();) {
        // If A's sound ended on channel 3 and B now gets 3 with the same chunk, A's voice would
        // look as if it still played, and stopping A would silence B.
        if (it->second.channel == channel) {
            if (AudioSource* old = it->second.source.get()) old->MarkFinished();
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    voices_[&source] = Voice{Ref<AudioSource>(&source), channel, chunk};
}

void MixerAudio::Stop(AudioSource& source) {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    const Voice& v = it->second;
    // The channel is halted only while it still holds this voice's chunk, so a different sound
    // that took it over plays on.
    if (v.channel >= 0 && Mix_GetChunk(v.channel) == v.chunk) Mix_HaltChannel(v.channel);
    voices_.erase(it);
}

void MixerAudio::SetMuted(AudioSource& source, bool muted) {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    if (it->second.channel >= 0) {
        // The volume comes from the source's own mute state, not from the parameter, so that state
        // must be updated before this call.
        Mix_Volume(it->second.channel, Volume(source));
    } else if (!muted) {
        ClipReady(source.clip);  // heard from now on: its clip is asked for; Update starts it
    }
}

void MixerAudio::Forget(AudioSource& source) { Stop(source); }

void MixerAudio::Update() {
    // Starts are put off until the loop is over, because Start erases and inserts voices and could
    // invalidate the iterator.
    std::vector<AudioSource*> waiting;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        AudioSource* source = v.source.get();
        if (v.channel < 0) {
            if (source == nullptr || (source->mute() && !source->loop)) {
                if (source != nullptr) source->MarkFinished();  // a one-shot muted before it sounded
                it = voices_.erase(it);
                continue;
            }
            // A muted loop keeps its voice here without its clip being asked for.
            if (!source->mute() && ClipReady(source->clip)) waiting.push_back(source);
            ++it;
            continue;
        }
        const bool sounding = Mix_Playing(v.channel) != 0 && Mix_GetChunk(v.channel) == v.chunk;
        if (source != nullptr && sounding) {
            ++it;
            continue;
        }
        if (source != nullptr) source->MarkFinished();
        // The source is gone but its sound plays on, and a loop would never end by itself.
        if (source == nullptr && sounding) Mix_HaltChannel(v.channel);
        it = voices_.erase(it);
    }
    for (AudioSource* source : waiting) Start(*source, clips_[source->clip].chunk);
}

}  // namespace engine
