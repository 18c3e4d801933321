// The background music and the click sound.
#include "popups/sound.h"

#include "persistence/settings_game.h"
#include "platform/engine.h"
#include "platform/object.h"

namespace {
// Keeps the music and the click sound in step with the player's sound setting. The music starts
// once the settings record exists and is then muted or unmuted, while a click asks SoundOn at the
// moment it is played. A missing record counts as sound on.
bool SoundOn() {
    const SettingsGame* settings = SettingsGame::instance();
    return settings == nullptr || settings->isSound;
}
}  // namespace

void BackgroundMusic::Awake() { ClaimInstance(); }

void BackgroundMusic::Start() {
    if (!backgroundAudio) backgroundAudio = object().GetComponent<engine::AudioSource>();
    StartRoutine(StartWhenSettingsExist());
}

engine::Routine BackgroundMusic::StartWhenSettingsExist() {
    while (SettingsGame::instance() == nullptr) co_await engine::NextFrame{};
    // Read after the wait on purpose: without a record SoundOn answers true, whatever the player
    // had chosen.
    const bool on = SoundOn();
    if (auto* music = backgroundAudio.get()) {
        music->SetMute(!on);
        music->Play();  // the music always plays; the switch only mutes it
    }
    ShowSoundSprite(on);
}

void BackgroundMusic::OnChangeSoundButtonPressed() {
    SettingsGame* settings = SettingsGame::instance();
    // Without a record there is no setting to turn over, so mute and picture stay as they are.
    if (settings == nullptr) return;
    const bool on = !settings->isSound;
    if (auto* music = backgroundAudio.get()) music->SetMute(!on);
    ShowSoundSprite(on);
    settings->SetIsSound(on);
}

void BackgroundMusic::ShowSoundSprite(bool on) {
    if (auto* b = soundButton.get()) {
        if (auto* image = b->object().GetComponent<engine::Image>()) image->sprite = on ? soundIsOn : soundIsOff;
    }
}

void OpenCloseAudioSource::Start() {
    // A source assigned before Start is kept.
    if (!_audio) _audio = object().GetComponent<engine::AudioSource>();
}

void OpenCloseAudioSource::PlaySound() {
    if (!SoundOn()) return;
    if (auto* a = _audio.get()) a->Play();
}

void OpenCloseAudioSource::Play() {
    if (auto* e = engine::Engine::current()) {
        if (auto* source = e->FindObjectOfType<OpenCloseAudioSource>()) source->PlaySound();
    }
}
