// The desktop backend: a window titled "Storeys" with the game's icon, showing the portrait
// canvas scaled to fit (resizable, high-DPI aware, F11 for full screen, its size and place
// remembered in the preference store), mouse and touch as the pointer, wheel, touchpad and
// drag scrolling, keys, game controllers (plugged in at any time), sound, the window's and the app's lifecycle, frame pacing and
// screenshots.
//
// Implements for the engine: real time, input, drawing, audio, frame pacing, keeping the
// screen awake; and installs SDL's browser launch as the web address opener.
#pragma once

#include <SDL2/SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/canvas_renderer.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/scroll_input.h"

namespace engine {

struct SdlOptions {
    std::string title = "Storeys";
    // 0: the size and place the window had when the game last closed, else 540 x 960 (or
    // smaller to fit the screen), centred.
    int windowWidth = 0;
    int windowHeight = 0;
    bool vsync = true;
    RendererChoice renderer = RendererChoice::Auto;
    std::filesystem::path contentDir;  // art/ and audio/ below it; art/storeys.svg is the icon
};

// The window's size and place, in screen points, as the preference store keeps them.
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
};
// The place kept by the last run, when there is one and its middle lies on one of the
// `displays`; a size below the window's minimum grows to it.
std::optional<WindowPlace> RememberedWindowPlace(const std::vector<SDL_Rect>& displays);
void RememberWindowPlace(const WindowPlace& place);

class SdlBackend final : public Backend {
public:
    SdlBackend() = default;
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window, its renderer, the fonts and the sound. False (with the reason in the
    // log) when no window can be made; sound failing only makes the game silent.
    bool Open(const SdlOptions& options);

    double NowSeconds() override;
    void PollEvents(Engine& engine, InputFrame& input) override;
    void Draw(const Object& sceneRoot, const Object& persistentRoot) override;
    void PaceFrame(int targetFrameRate) override;
    void SetKeepScreenAwake(bool awake) override;
    AudioOut* audio() override { return audio_.get(); }
    void Rumble(float strength, double seconds) override;

    // Sends a key press through the window's event queue, as the keyboard would. False for
    // a key the keyboard has not got (the pad's).
    bool PushKey(Key key);
    // Game controllers open now.
    std::size_t padCount() const { return pads_.size(); }
    // A pad of SDL's own, for scripts and tests, attached on the first call; it is ready once
    // the event loop has opened it like any pad plugged in. False when SDL cannot make one.
    bool AttachVirtualPad();
    bool virtualPadReady() const { return virtualPad_ != nullptr; }
    // Presses the virtual pad's button for the next frame's events; it goes up in the one after.
    void PressVirtualPadButton(PadButton button);
    // Tilts the virtual pad's left or right stick down (up when negative, -1..1) until it is
    // tilted again.
    void TiltVirtualPad(bool rightStick, float down);
    int virtualPadRumbles() const { return virtualRumbles_; }

    // Draws the running engine's trees again and writes the canvas part of the picture as
    // a PNG. False (logged) when it cannot.
    bool SaveScreenshot(const std::filesystem::path& file);

    // Sends the quit notification once, whoever asks first (the window closing, the
    // operating system ending the app, the program's own exit path).
    void NotifyQuitOnce(Engine& engine);
    // The pause notification, sent only when the state changes.
    void SetPaused(Engine& engine, bool paused);
    bool paused() const { return paused_; }

    CanvasRenderer& canvas() { return *canvas_; }
    SDL_Window* window() const { return window_; }
    bool vsyncActive() const { return vsync_; }
    // SDL's software renderer, drawing into the window's own pixels.
    bool softwareRenderer() const { return software_; }

private:
    static int EventFilter(void* self, SDL_Event* event);
    void HandleWindowEvent(Engine& engine, const SDL_WindowEvent& e);
    bool OpenWindow();
    bool CreateRenderer(const SdlOptions& options);
    void Present();
    void SetIcon(const std::filesystem::path& svgFile);
    void ToggleFullscreen();
    // Notes the window's size and place while it is an ordinary window (not full screen,
    // maximised or minimised): that is the one kept for the next run.
    void TrackPlace();
    Vec2 WindowPointToCanvas(float x, float y) const;
    void PointerDown(InputFrame& input, Vec2 at);
    void PointerMove(InputFrame& input, Vec2 at);
    // False when the release must wait for the next frame (see PollEvents).
    bool PointerUp(InputFrame& input, Vec2 at);
    void HandlePadEvent(InputFrame& input, const SDL_Event& e);
    // The sticks: the left one moves the focus (again and again while held), the right one
    // scrolls.
    void ReadSticks(InputFrame& input, float frameSeconds);
    static int OnVirtualRumble(void* self, Uint16 low, Uint16 high);
    void PlayVirtualPad();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<CanvasRenderer> canvas_;
    std::unique_ptr<MixerAudio> audio_;
    ScrollRouter scroll_;
    FramePacer pacer_;
    bool initialised_ = false;
    bool vsync_ = false;
    bool software_ = false;
    std::vector<SDL_Rect> rects_;
    std::string rendererReason_;  // why this renderer, for the log
    std::string windowTitle_;
    int windowWidth_ = 0, windowHeight_ = 0;
    int windowX_ = SDL_WINDOWPOS_CENTERED, windowY_ = SDL_WINDOWPOS_CENTERED;
    std::filesystem::path iconFile_;
    bool presented_ = false;  // the last frame was presented (and so waited for vsync)
    int refreshRate_ = 60;
    bool paused_ = false;
    bool quitSent_ = false;
    bool pointerHeld_ = false;
    Vec2 pointer_;
    bool releaseWaiting_ = false;
    Vec2 releaseAt_;
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    std::optional<WindowPlace> place_;
    std::vector<SDL_GameController*> pads_;
    float leftX_ = 0, leftY_ = 0, rightY_ = 0;
    int stickDirection_ = -1;  // the left stick's last direction (a Key), -1 = at rest
    float stickRepeatIn_ = 0;
    int virtualIndex_ = -1;
    SDL_JoystickID virtualId_ = -1;
    SDL_GameController* virtualPad_ = nullptr;
    std::vector<int> virtualPresses_;   // to go down in the next frame
    std::vector<int> virtualReleases_;  // down in this frame, to go up in the next
    int virtualRumbles_ = 0;
};

}  // namespace engine
