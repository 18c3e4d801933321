// SDL2_mixer audio output with built-in synthesised clips.
#include "platform/sdl/mixer_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log.h"
#include "platform/sdl/synth.h"

namespace engine {
namespace {
constexpr int kChannels = 24;
}

MixerAudio::MixerAudio(std::filesystem::path audioDir) : audioDir_(std::move(audioDir)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no sound system (") + SDL_GetError() + "); the game runs silent");
        return;
    }
    if (Mix_OpenAudio(kSynthRate, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("audio: no sound device (") + Mix_GetError() + "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

MixerAudio::~MixerAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : clips_) {
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::Clip(const std::string& name) {
    if (!open_) return nullptr;
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    std::error_code ec;
    for (const char* ext : {".wav", ".ogg"}) {
        const std::filesystem::path file = audioDir_ / (name + ext);
        if (!std::filesystem::exists(file, ec)) continue;
        chunk = Mix_LoadWAV(file.c_str());
        if (chunk == nullptr) Log::Warning("audio: cannot read " + file.string() + ": " + Mix_GetError());
        break;
    }
    if (chunk == nullptr) {
        const std::vector<std::int16_t> samples = SynthesiseSound(name);
        if (!samples.empty()) {
            const std::string wav = ToWav(samples);
            chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        } else {
            Log::Warning("audio: no sound '" + name + "' (no file in " + audioDir_.string() + " and no built-in one)");
        }
    }
    clips_[name] = chunk;  // a missing clip is remembered too, so it is logged once
    return chunk;
}

int MixerAudio::Volume(const AudioSource& source) const {
    if (source.mute()) return 0;
    return static_cast<int>(std::lround(std::clamp(source.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void MixerAudio::Play(AudioSource& source) {
    if (!open_) {
        // Silence: a one-shot is over at once; a loop counts as playing until stopped.
        if (!source.loop) source.MarkFinished();
        return;
    }
    Stop(source);
    Mix_Chunk* chunk = Clip(source.clip);
    if (chunk == nullptr) {
        source.MarkFinished();
        return;
    }
    const int channel = Mix_PlayChannel(-1, chunk, source.loop ? -1 : 0);
    if (channel < 0) {
        source.MarkFinished();  // every channel busy: this one-shot is dropped
        return;
    }
    Mix_Volume(channel, Volume(source));
    // A channel freed by an ended sound may have been handed on: the old voice is over.
    for (auto it = voices_.begin(); it != voices_.end();) {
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
    if (Mix_GetChunk(it->second.channel) == it->second.chunk) Mix_HaltChannel(it->second.channel);
    voices_.erase(it);
}

void MixerAudio::SetMuted(AudioSource& source, bool /*muted*/) {
    auto it = voices_.find(&source);
    if (it != voices_.end()) Mix_Volume(it->second.channel, Volume(source));
}

void MixerAudio::Forget(AudioSource& source) { Stop(source); }

void MixerAudio::Update() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        AudioSource* source = v.source.get();
        const bool sounding = Mix_Playing(v.channel) != 0 && Mix_GetChunk(v.channel) == v.chunk;
        if (source != nullptr && sounding) {
            ++it;
            continue;
        }
        if (source != nullptr) source->MarkFinished();
        if (source == nullptr && sounding) Mix_HaltChannel(v.channel);
        it = voices_.erase(it);
    }
}

}  // namespace engine
