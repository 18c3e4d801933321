// The background music and the popups' click sound.
#pragma once

#include <string>

#include "platform/animator.h"
#include "platform/singleton.h"
#include "platform/ui.h"

class BackgroundMusic : public engine::SingleInstance<BackgroundMusic> {
public:
    engine::Ref<engine::AudioSource> backgroundAudio;
    std::string soundIsOn = "icon_sound_on", soundIsOff = "icon_sound_off";
    engine::Ref<engine::Button> soundButton;

    void Awake() override;
    void Start() override;
    void OnChangeSoundButtonPressed();

private:
    engine::Routine StartWhenSettingsExist();
    void ShowSoundSprite(bool on);
};

class OpenCloseAudioSource : public engine::Component {
public:
    engine::Ref<engine::AudioSource> _audio;
    void Start() override;
    void PlaySound();
    // The scene's click sound player, when there is one.
    static void Play();
};
