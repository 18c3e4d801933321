// Sound through SDL2_mixer: each playing audio source gets a mixer channel; muting turns the
// channel's volume down and lets it play on, so the source keeps its place. Without a sound
// device the game runs silent.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/backend.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace engine {

class MixerAudio final : public AudioOut {
public:
    // Opens the default sound device (SDL_AUDIODRIVER chooses the driver). Failing that, a
    // warning is logged and every call below does nothing.
    explicit MixerAudio(std::filesystem::path audioDir);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool hasDevice() const { return open_; }

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void SetMuted(AudioSource& source, bool muted) override;
    void Forget(AudioSource& source) override;

    // Once per frame: sources whose one-shot sound ended are told so.
    void Update();
    // The clip of a name: content/audio/<name>.wav or .ogg, else the built-in sound; null
    // (logged once) when there is neither.
    Mix_Chunk* Clip(const std::string& name);

private:
    struct Voice {
        Ref<AudioSource> source;
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
    };
    int Volume(const AudioSource& source) const;

    std::filesystem::path audioDir_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> clips_;
    std::map<const AudioSource*, Voice> voices_;
};

}  // namespace engine
