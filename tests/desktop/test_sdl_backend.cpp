// The SDL backend on SDL's dummy video and sound drivers: lifecycle, the phone's app events,
// input, the window's place and full screen, screenshots and sound.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/paths.h"
#include "platform/prefs.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/scroll_input.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/ui.h"

namespace engine {
namespace {

// Records the lifecycle notifications it receives.
struct Lifecycle : Component {
    // Kept in order of arrival, so a test can compare the whole sequence and catch a doubled or
    // missing call.
    std::vector<std::string> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { calls.push_back("quit"); }
};

// A data directory of its own, so the window's place goes to a preference file that the
// test owns.
class ScratchData {
public:
    // Anything left in the folder by an earlier process with the same id goes first. The data
    // directory is switched before the preferences are reset, so they start afresh on the scratch
    // folder.
    ScratchData() : dir_(std::filesystem::temp_directory_path() / ("storeys-backend-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        Paths::SetDataDirectory(dir_);
        PlayerPrefs::ResetForTests();
    }
    // Undoes the constructor: the preferences are reset while the scratch path is still set, then
    // the path is given back, and the files go last.
    ~ScratchData() {
        PlayerPrefs::ResetForTests();
        Paths::SetDataDirectory({});
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
};

// Runs an engine on an SdlBackend that has opened its window. Tests push SDL events into SDL's
// queue and call Tick to have them handled, then look at the watcher, at their own components or
// at the window.
class Backend : public ::testing::Test {
protected:
    // The driver names must be in the environment before Open starts SDL, and they replace
    // whatever the caller had set. The window is half the 1080 by 1920 canvas, so a window point
    // doubles to give the canvas point.
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        SdlOptions options;
        options.windowWidth = 540;
        options.windowHeight = 960;
        options.contentDir = Paths::ContentDirectory();
        // A failed Open ends SetUp here, before an engine is built on a backend without a window.
        ASSERT_TRUE(backend.Open(options));
        engine = std::make_unique<Engine>(&backend);
        watcher = Object::Create("Watcher")->AddComponent<Lifecycle>();
        engine->Tick(1.0 / 60);
    }
    // The engine holds a pointer to the backend, so it goes first.
    void TearDown() override { engine.reset(); }

    // SDL copies the event when it is pushed, so a local one is enough. The window's id marks it
    // as meant for this window.
    void PushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(backend.window());
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    static void Push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    // The position is in window units, not canvas units. The last argument is the mouse's id,
    // which lets a test pose as the mouse that SDL makes out of a touch.
    void PushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(backend.window());
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    void PushKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(backend.window());
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    // Declared before the backend, so the scratch folder is in place before the window opens and
    // is removed only after the backend is gone.
    ScratchData data;
    SdlBackend backend;
    std::unique_ptr<Engine> engine;
    // Belongs to its object in the scene; it is not deleted here.
    Lifecycle* watcher = nullptr;
};

// The list of screens is passed in, so no real display plays a part.
TEST(WindowPlace, ThePlaceOfTheLastRunIsKeptWhileItsMiddleIsOnAScreen) {
    ScratchData data;
    const std::vector<SDL_Rect> screen = {{0, 0, 1920, 1080}};
    EXPECT_FALSE(RememberedWindowPlace(screen)) << "nothing kept yet";
    // The middle is 100 + 400 / 2 = 300 across and 50 + 700 / 2 = 400 down, which is on the 1920
    // by 1080 screen. The screen tried later begins at 1920, so there the place is dropped.
    RememberWindowPlace({100, 50, 400, 700});
    const auto kept = RememberedWindowPlace(screen);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->x, 100);
    EXPECT_EQ(kept->height, 700);
    EXPECT_FALSE(RememberedWindowPlace({{1920, 0, 1280, 1024}})) << "only the other screen is left";
    // Small, but its middle at (20, 25) is on the screen, so the place is kept and only its size
    // is raised.
    RememberWindowPlace({10, 10, 20, 30});
    const auto tiny = RememberedWindowPlace(screen);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width, 180) << "grown to the window's minimum";
    EXPECT_EQ(tiny->height, 320);
}

// The place has to be stored before Open, and the options leave the width and height alone; a
// chosen size is what the fixture's tests use instead.
TEST(WindowPlace, AWindowWithoutAChosenSizeOpensWhereTheLastOneClosed) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ScratchData data;
    RememberWindowPlace({30, 40, 360, 640});
    SdlBackend backend;
    SdlOptions options;
    options.contentDir = Paths::ContentDirectory();
    ASSERT_TRUE(backend.Open(options));
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(backend.window(), &x, &y);
    SDL_GetWindowSize(backend.window(), &w, &h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{30, 40, 360, 640}));
}

// Goes into full screen and back, then gives the window a new size. The 450 by 800 differs from
// the opening 540 by 960, so the values stored at quit show that the later windowed size was
// followed.
TEST_F(Backend, F11SwitchesFullScreenAndTheWindowedPlaceIsTheOneKeptAtQuit) {
    // The key is only queued here; the switch happens in the next Tick.
    PushKey(SDLK_F11);
    engine->Tick(1.0 / 60);
    EXPECT_NE(SDL_GetWindowFlags(backend.window()) & SDL_WINDOW_FULLSCREEN, 0u);
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);  // full screen is not the window's size
    engine->Tick(1.0 / 60);
    PushKey(SDLK_F11);
    engine->Tick(1.0 / 60);
    EXPECT_EQ(SDL_GetWindowFlags(backend.window()) & SDL_WINDOW_FULLSCREEN, 0u);

    SDL_SetWindowSize(backend.window(), 450, 800);
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    engine->Tick(1.0 / 60);
    // Besides telling the game, this stores the window's place in the preferences.
    backend.NotifyQuitOnce(*engine);
    EXPECT_EQ(PlayerPrefs::GetInt("WindowWidth"), 450);
    EXPECT_EQ(PlayerPrefs::GetInt("WindowHeight"), 800);
    EXPECT_TRUE(PlayerPrefs::HasKey("WindowX"));
}

// Minimising raises two events in the same frame and both mean "out of sight". The backend has to
// remember that it has already paused, or the game would be told twice.
TEST_F(Backend, MinimisingPausesOnceAndRestoringResumes) {
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    engine->Tick(1.0 / 60);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    engine->Tick(1.0 / 60);
    EXPECT_EQ(watcher->calls, (std::vector<std::string>{"pause", "resume"}));
}

// Closing only raises the request to quit. The components hear of it when NotifyQuitOnce is
// called, and the second call does nothing.
TEST_F(Backend, ClosingTheWindowAsksToQuitAndTheQuitNotificationGoesOutOnce) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    engine->Tick(1.0 / 60);
    EXPECT_TRUE(engine->quitRequested());
    backend.NotifyQuitOnce(*engine);
    backend.NotifyQuitOnce(*engine);
    EXPECT_EQ(watcher->calls, (std::vector<std::string>{"quit"}));
}

TEST_F(Backend, ThePhonesAppEventsArriveAtOnceWithoutWaitingForTheNextFrame) {
    Push(SDL_APP_WILLENTERBACKGROUND);
    // No Tick has run since the push. A phone may stop giving the program frames once it is in the
    // background, so waiting for the next one could lose the pause.
    EXPECT_EQ(watcher->calls, (std::vector<std::string>{"pause"})) << "handled as the event is raised";
    Push(SDL_APP_DIDENTERFOREGROUND);
    Push(SDL_APP_TERMINATING);
    EXPECT_EQ(watcher->calls, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(engine->quitRequested());
    backend.NotifyQuitOnce(*engine);
    EXPECT_EQ(watcher->calls.size(), 3u) << "the exit path does not send a second quit";
    Push(SDL_APP_LOWMEMORY);
    // The capture starts after the event was pushed and still sees the warning, so low memory is
    // handled in the frame and not at once like the events above.
    LogCapture log;
    engine->Tick(1.0 / 60);
    EXPECT_TRUE(log.Contains("low on memory", LogLevel::Warning));
}

TEST_F(Backend, KeysReachTheGameOncePerPress) {
    struct Keys : Component {
        std::vector<Key> seen;
        void Update() override {
            for (Key k : Input::frame().keysDown) seen.push_back(k);
        }
    };
    auto* keys = Object::Create("Keys")->AddComponent<Keys>();
    engine->Tick(1.0 / 60);
    // Five keys, each pushed as a press and then as a repeat, make ten events. Four repeats are
    // dropped and Tab's is kept, which gives six keys.
    for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_SPACE, SDLK_z, SDLK_x, SDLK_TAB}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        SDL_PushEvent(&e);
        e.key.repeat = 1;  // held down: not a new press
        SDL_PushEvent(&e);
    }
    engine->Tick(1.0 / 60);
    EXPECT_EQ(keys->seen, (std::vector<Key>{Key::Escape, Key::Space, Key::Z, Key::X, Key::Tab, Key::Tab}))
        << "Tab, held down, keeps moving the focus";
    keys->seen.clear();
    struct Nav {
        SDL_Keycode code;
        Uint16 mods;
        Key want;
    };
    // The modifier travels inside the event, so Shift+Tab needs no separate Shift key. Each key
    // has its own frame and a cleared list, so a wrong one cannot hide behind its neighbours.
    for (const Nav& n : {Nav{SDLK_TAB, KMOD_LSHIFT, Key::BackTab}, Nav{SDLK_PAGEUP, 0, Key::PageUp},
                         Nav{SDLK_PAGEDOWN, 0, Key::PageDown}, Nav{SDLK_HOME, 0, Key::Home}, Nav{SDLK_END, 0, Key::End},
                         Nav{SDLK_KP_ENTER, 0, Key::Enter}}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = n.code;
        e.key.keysym.mod = n.mods;
        SDL_PushEvent(&e);
        engine->Tick(1.0 / 60);
        // Stops the test before the first element of an empty list is read.
        ASSERT_EQ(keys->seen.size(), 1u) << n.code;
        EXPECT_EQ(keys->seen[0], n.want) << n.code;
        keys->seen.clear();
    }
    // The script's keys go the same way.
    for (Key k : {Key::BackTab, Key::End, Key::Escape}) ASSERT_TRUE(backend.PushKey(k));
    // Menu comes from the pad's Start button, as the pad test shows. The refusal is reported by
    // the return value, and nothing is queued in its place.
    EXPECT_FALSE(backend.PushKey(Key::Menu)) << "the keyboard has no Start button";
    engine->Tick(1.0 / 60);
    EXPECT_EQ(keys->seen, (std::vector<Key>{Key::BackTab, Key::End, Key::Escape}));
}

// Follows one virtual pad from plugging in through buttons, both sticks and rumble, then checks
// that a second pad leaves it alone.
TEST_F(Backend, APadPluggedInAtAnyTimeMovesTheFocusPressesScrollsAndRumbles) {
    struct Keys : Component {
        std::vector<Key> seen;
        float scrolled = 0;
        void Update() override {
            for (Key k : Input::frame().keysDown) seen.push_back(k);
            scrolled += Input::frame().scroll;
        }
    };
    auto* keys = Object::Create("Keys")->AddComponent<Keys>();
    // The dummy video driver's window never has the focus; SDL keeps a pad's input from a
    // window without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_TRUE(backend.AttachVirtualPad());
    // Opening happens while events are handled, so frames must run before the pad is ready; 30 is
    // the limit, and the loop ends early once it is.
    for (int i = 0; i < 30 && !backend.virtualPadReady(); ++i) engine->Tick(1.0 / 60);
    ASSERT_TRUE(backend.virtualPadReady()) << "the event loop opens a pad plugged in while the game runs";
    EXPECT_EQ(backend.padCount(), 1u);

    struct Press {
        PadButton button;
        Key want;
    };
    // A comes first and again last: the second press arrives only if the first one was released in
    // between.
    for (const Press& p : {Press{PadButton::A, Key::Enter}, Press{PadButton::B, Key::Escape},
                           Press{PadButton::Start, Key::Menu}, Press{PadButton::DpadUp, Key::Up},
                           Press{PadButton::DpadRight, Key::Right}, Press{PadButton::LeftShoulder, Key::PreviousPage},
                           Press{PadButton::RightShoulder, Key::NextPage}, Press{PadButton::A, Key::Enter}}) {
        backend.PressVirtualPadButton(p.button);
        engine->Tick(1.0 / 60);
        EXPECT_EQ(keys->seen, std::vector<Key>{p.want}) << static_cast<int>(p.button);
        keys->seen.clear();
    }
    engine->Tick(1.0 / 60);
    EXPECT_TRUE(keys->seen.empty()) << "a press is one key";

    // The left stick held down: Down at once, again after a pause, then faster.
    backend.TiltVirtualPad(false, 1);
    // Sixty frames are one second of holding the stick. The count is checked as a range, 3 to 6
    // keys, so the repeat timing may shift a little without failing the test.
    for (int i = 0; i < 60; ++i) engine->Tick(1.0 / 60);
    backend.TiltVirtualPad(false, 0);
    engine->Tick(1.0 / 60);
    ASSERT_GE(keys->seen.size(), 3u);
    EXPECT_LE(keys->seen.size(), 6u);
    for (Key k : keys->seen) EXPECT_EQ(k, Key::Down);
    keys->seen.clear();
    // Half a second of tilt. The scroll amounts are summed over the frames, and the key list must
    // stay empty, so this stick cannot move the focus by accident.
    backend.TiltVirtualPad(true, 1);
    for (int i = 0; i < 30; ++i) engine->Tick(1.0 / 60);
    backend.TiltVirtualPad(true, 0);
    engine->Tick(1.0 / 60);
    EXPECT_GT(keys->scrolled, 500) << "the right stick scrolls, it moves no focus";
    EXPECT_TRUE(keys->seen.empty());

    backend.Rumble(0.5f, 0.2);
    EXPECT_EQ(backend.virtualPadRumbles(), 1);

    // A second pad comes and goes while the game runs.
    SDL_VirtualJoystickDesc desc{};
    // SDL refuses a description whose version field is not set.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // The result is a device index, or negative on failure; the same index is used to detach the
    // pad again.
    const int second = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(second, 0) << SDL_GetError();
    // The count follows SDL's added and removed events, so it changes only after a frame has
    // handled them.
    for (int i = 0; i < 10 && backend.padCount() < 2; ++i) engine->Tick(1.0 / 60);
    EXPECT_EQ(backend.padCount(), 2u);
    SDL_JoystickDetachVirtual(second);
    for (int i = 0; i < 10 && backend.padCount() > 1; ++i) engine->Tick(1.0 / 60);
    EXPECT_EQ(backend.padCount(), 1u);
    // Removing the second pad must not close the first one.
    EXPECT_TRUE(backend.virtualPadReady());
}

TEST_F(Backend, AClickInTheWindowPressesTheButtonAtThatCanvasPoint) {
    Object* o = Object::Create("Button");
    // 440 + 100 = 540 and 860 + 100 = 960, the middle of the 1080 by 1920 canvas.
    o->AddComponent<RectTransform>()->PlaceTopLeft(440, 860, 200, 200);  // the canvas centre
    int presses = 0;
    o->AddComponent<Button>()->onClick += [&] { ++presses; };
    engine->Tick(1.0 / 60);
    // A press and its release take a frame each, even when both arrive before one frame.
    auto click = [&](int downX, int downY, int upX, int upY, Uint32 which = 0) {
        // Both events are queued before a frame runs, so the backend must hand out the press in
        // the first Tick and the release in the second. Merged into one frame, a quick click could
        // be lost.
        PushMouse(SDL_MOUSEBUTTONDOWN, downX, downY, which);
        PushMouse(SDL_MOUSEBUTTONUP, upX, upY, which);
        engine->Tick(1.0 / 60);
        engine->Tick(1.0 / 60);
    };
    click(270, 480, 270, 480);  // the window centre at half scale
    EXPECT_EQ(presses, 1);
    // (20, 20) is canvas point (40, 40), well outside the button, so the release over it completes
    // nothing.
    click(20, 20, 270, 480);
    EXPECT_EQ(presses, 1) << "pressed elsewhere, released on the button";
    click(270, 480, 270, 480, SDL_TOUCH_MOUSEID);
    EXPECT_EQ(presses, 1) << "SDL's mouse copy of a touch is not a second press";
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 7;
        // SDL gives finger positions as fractions of the window, so 0.5 and 0.5 are its middle
        // whatever its size.
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.5f;
        SDL_PushEvent(&e);
    }
    engine->Tick(1.0 / 60);
    engine->Tick(1.0 / 60);
    EXPECT_EQ(presses, 2) << "a touch is a press";
}

// The wheel, and a touchpad's two-finger scroll (the same event in small fractions), move the
// scroll view under the mouse, gliding: the tower scrolls without a drag.
TEST_F(Backend, TheWheelAndTheTouchpadScrollTheViewUnderTheMouse) {
    Object* view = Object::Create("View");
    view->AddComponent<RectTransform>()->PlaceTopLeft(0, 0, 1080, 1200);
    auto* scroll = view->AddComponent<ScrollView>();
    Object* viewport = Object::Create("Viewport", view);
    viewport->AddComponent<RectTransform>()->Stretch();
    Object* content = Object::Create("Content", viewport);
    auto* rect = content->AddComponent<RectTransform>();
    rect->StretchWidth(0, 0);
    auto* layout = content->AddComponent<VerticalLayout>();
    scroll->viewport = viewport->GetComponent<RectTransform>();
    scroll->content = rect;
    // Twenty rows of 200 are at least 4000 high against a view of 1200, which leaves room for
    // several notches.
    for (int i = 0; i < 20; ++i) Object::Create("Row", content)->AddComponent<RectTransform>()->sizeDelta = {0, 200};
    // Lays the rows out now, so the content has its height before the first frame.
    layout->Apply();
    engine->Tick(1.0 / 60);
    // The normalised position is 1 at the top and 0 at the bottom. Turned round and multiplied by
    // the range, it is the distance scrolled down from the top.
    const auto offset = [&] { return (1 - scroll->verticalNormalizedPosition) * scroll->scrollRange(); };

    // The wheel events below carry no position of their own, so this motion tells the backend
    // which view is meant: (270, 200) is canvas point (540, 400), inside the view.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = SDL_GetWindowID(backend.window());
    move.motion.x = 270;
    move.motion.y = 200;  // the middle of the view, at the window's half scale
    SDL_PushEvent(&move);
    const auto wheel = [&](float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(backend.window());
        // The whole-number field loses small steps: -0.25 becomes 0. Only preciseY carries a
        // touchpad's movement, so code that read y alone would not scroll for it.
        e.wheel.y = static_cast<Sint32>(y);
        e.wheel.preciseY = y;
        SDL_PushEvent(&e);
        engine->Tick(1.0 / 60);
    };
    const auto glide = [&] {
        // Two seconds of frames, so the glide has come to rest before the offset is read.
        for (int i = 0; i < 120; ++i) engine->Tick(1.0 / 60);
    };
    wheel(-1);  // one notch towards the player: further down the tower
    glide();
    EXPECT_NEAR(offset(), ScrollRouter::kWheelStep, 8);
    for (int i = 0; i < 4; ++i) wheel(-0.25f);
    glide();
    // One notch from before plus 4 * 0.25 makes two.
    EXPECT_NEAR(offset(), 2 * ScrollRouter::kWheelStep, 16) << "four quarter steps of a touchpad make a notch";
    // Three notches up after two down: the view has to stop at the top and not run past it.
    wheel(3);
    glide();
    EXPECT_NEAR(offset(), 0, 1) << "back up to the top";
}

TEST_F(Backend, AScreenshotIsThePictureOfTheCanvas) {
    Object* o = Object::Create("Red");
    o->AddComponent<RectTransform>()->Stretch();
    o->AddComponent<Image>()->color = {1, 0, 0, 1};
    engine->Tick(1.0 / 60);
    // This test does not create the folder, so SaveScreenshot has to.
    const auto file = std::filesystem::temp_directory_path() / ("storeys-shot-test-" + std::to_string(::getpid())) / "red.png";
    ASSERT_TRUE(backend.SaveScreenshot(file));
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr);
    // The picture has the window's size, not the canvas's 1080 by 1920.
    EXPECT_EQ(png->w, 540);
    EXPECT_EQ(png->h, 960);
    Uint8 r, g, b;
    // Row 480, column 270: the middle pixel, at index 540 * 480 + 270 = 259470.
    SDL_GetRGB(static_cast<Uint32*>(png->pixels)[png->w * 480 + 270], png->format, &r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    SDL_FreeSurface(png);
    std::filesystem::remove_all(file.parent_path());
}

// Updates the output until a channel plays (a clip being made on its worker thread), for
// at most a few seconds.
bool UpdateUntilPlaying(MixerAudio& audio) {
    // At most 500 waits of 10 ms, about 5 seconds. The -1 asks about all channels together, and
    // Update has to be called again and again because a finished clip is started from there.
    for (int i = 0; i < 500 && Mix_Playing(-1) == 0; ++i) {
        audio.Update();
        SDL_Delay(10);
    }
    return Mix_Playing(-1) > 0;
}

TEST(MixerAudio, AMutedSourceMakesNoClipUntilUnmuted) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // This engine has no backend, so the sources' own calls do not reach the output. That is why
    // each change is made on the source and then passed to audio by hand.
    Engine engine;
    MixerAudio audio(Paths::ContentDirectory() / "audio");
    ASSERT_TRUE(audio.hasDevice());
    auto* music = Object::Create("Music")->AddComponent<AudioSource>();
    music->clip = "music";
    music->loop = true;
    music->SetMute(true);
    auto* click = Object::Create("Click")->AddComponent<AudioSource>();
    click->clip = "click";
    click->SetMute(true);
    // Marks the source as playing, so the later check shows that the output ended it and not that
    // it never began.
    click->Play();
    audio.Play(*click);
    audio.Play(*music);
    // A few updates give a wrongly requested clip the chance to show up in the count.
    for (int i = 0; i < 5; ++i) audio.Update();
    EXPECT_EQ(audio.clipsRequested(), 0u) << "sound off: nothing is synthesised";
    EXPECT_FALSE(click->isPlaying()) << "a muted one-shot is over at once";
    EXPECT_EQ(Mix_Playing(-1), 0);
    music->SetMute(false);
    audio.SetMuted(*music, false);
    // Just the music: the muted click was over and is not brought back.
    EXPECT_EQ(audio.clipsRequested(), 1u);
    EXPECT_TRUE(UpdateUntilPlaying(audio)) << "unmuted, the loop starts once its clip is ready";
}

TEST(MixerAudio, MutingKeepsASoundPlayingAndStopEndsIt) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine;
    MixerAudio audio(Paths::ContentDirectory() / "audio");
    ASSERT_TRUE(audio.hasDevice());
    auto* music = Object::Create("Music")->AddComponent<AudioSource>();
    music->clip = "music";
    music->loop = true;
    audio.Play(*music);
    ASSERT_TRUE(UpdateUntilPlaying(audio)) << "the clip is made on a worker thread, then it plays";
    music->SetMute(true);  // no backend in this engine: tell the output by hand
    audio.SetMuted(*music, true);
    audio.Update();
    // The channel must stay in use while muted; if it were halted, unmuting would start the loop
    // from its beginning.
    EXPECT_EQ(Mix_Playing(-1), 1) << "muted, but still running so it keeps its place";
    audio.Stop(*music);
    // Stop takes effect at once, with no Update in between.
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(MixerAudio, EveryBuiltInSoundLoadsAndAnUnknownOneIsLoggedOnce) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudio audio(Paths::ContentDirectory() / "audio");
    // Clip returns the finished sound to its caller, so nothing has to be waited for here.
    for (const char* name : {"click", "coin", "levelup", "music"}) EXPECT_NE(audio.Clip(name), nullptr) << name;
    // Started after the known sounds were loaded, so the count below holds only what the unknown
    // name logs.
    LogCapture log;
    EXPECT_EQ(audio.Clip("trumpet"), nullptr);
    EXPECT_EQ(audio.Clip("trumpet"), nullptr);
    // Two requests, one line: the failure has to be remembered, or a sound asked for often would
    // fill the log.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("no sound 'trumpet'"), std::string::npos);
}

TEST(MixerAudio, WithoutASoundDeviceTheGameRunsSilent) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Has to exist before the MixerAudio, whose constructor writes the warning.
    LogCapture log;
    Engine engine;
    {
        // The inner block ends the output's life before the dummy driver is named again for the
        // tests that follow.
        MixerAudio audio(Paths::ContentDirectory() / "audio");
        EXPECT_FALSE(audio.hasDevice());
        EXPECT_TRUE(log.Contains("the game runs silent", LogLevel::Warning));
        auto* click = Object::Create("Click")->AddComponent<AudioSource>();
        click->clip = "click";
        click->Play();
        audio.Play(*click);
        audio.Update();
        // The source still has to be ended without a device, or code that waits for the sound to
        // finish would wait for ever.
        EXPECT_FALSE(click->isPlaying()) << "a one-shot in silence is over at once";
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace engine
