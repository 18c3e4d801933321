// Sound through SDL2_mixer: each playing audio source gets a mixer channel; muting turns the
// channel's volume down and lets it play on, so the source keeps its place. Without a sound
// device the game runs silent.
//
// A clip is made the first time a source that can be heard plays it: read from its file or
// synthesised on a worker thread, so the frame (and the start-up) never waits for it; the
// source starts sounding once it is ready. A muted source asks for nothing until unmuted.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <filesystem>
#include <future>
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
    // The clip of a name, made now on this thread if it is not ready yet:
    // content/audio/<name>.wav or .ogg, else the built-in sound; null (logged once) when
    // there is neither.
    Mix_Chunk* Clip(const std::string& name);
    // Whether the clip is ready, asking for it to be made on a worker thread when not.
    bool ClipReady(const std::string& name);
    // Clips made so far (ready or on their way).
    std::size_t clipsRequested() const { return clips_.size(); }

private:
    struct Voice {
        Ref<AudioSource> source;
        int channel = -1;  // -1: waiting for its clip, or muted before it ever sounded
        Mix_Chunk* chunk = nullptr;
    };
    struct ClipState {
        std::future<std::string> wav;  // the clip's file as bytes, made on a worker thread
        Mix_Chunk* chunk = nullptr;
        bool ready = false;
    };
    int Volume(const AudioSource& source) const;
    ClipState& Request(const std::string& name);
    void Finish(const std::string& name, ClipState& clip);
    void Start(AudioSource& source, Mix_Chunk* chunk);

    std::filesystem::path audioDir_;
    bool open_ = false;
    std::map<std::string, ClipState> clips_;
    std::map<const AudioSource*, Voice> voices_;
};

}  // namespace engine
