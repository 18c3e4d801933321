// The SDL2 desktop backend.
#include "platform/sdl/sdl_backend.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/display_options.h"
#include "platform/engine.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sprite_cache.h"
#include "platform/time.h"
#include "platform/url.h"

namespace engine {
namespace {

constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;
constexpr int kMinimumWidth = 180;
constexpr int kMinimumHeight = 320;
constexpr int kIconSize = 128;
// The preference keys of the window's place.
constexpr const char* kPlaceKeys[] = {"WindowX", "WindowY", "WindowWidth", "WindowHeight"};
// The GPU devices (GpuFingerprint) on which the accelerated renderer was last found to be a
// software rasteriser.
constexpr const char* kRasteriserKey = "RendererRasterisesOn";
// Frame rate while minimised when the game asked for none: no busy loop in the background.
constexpr int kBackgroundFrameRate = 30;

// Set by the event filter, which may run on another thread; acted on by the next poll.
std::atomic<bool> g_lowMemory{false};

std::optional<Key> MapKey(SDL_Keycode key, Uint16 mods) {
    switch (key) {
        case SDLK_TAB: return (mods & KMOD_SHIFT) != 0 ? Key::BackTab : Key::Tab;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;  // the phone's back button
        case SDLK_SPACE: return Key::Space;
        case SDLK_z: return Key::Z;
        case SDLK_x: return Key::X;
        case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        default: return std::nullopt;
    }
}

// The keyboard's key for one of the game's keys, with the modifiers it needs.
bool KeyboardKeyOf(Key key, SDL_Keycode& code, Uint16& mods) {
    mods = KMOD_NONE;
    switch (key) {
        case Key::Escape: code = SDLK_ESCAPE; return true;
        case Key::Space: code = SDLK_SPACE; return true;
        case Key::Z: code = SDLK_z; return true;
        case Key::X: code = SDLK_x; return true;
        case Key::Enter: code = SDLK_RETURN; return true;
        case Key::Up: code = SDLK_UP; return true;
        case Key::Down: code = SDLK_DOWN; return true;
        case Key::Left: code = SDLK_LEFT; return true;
        case Key::Right: code = SDLK_RIGHT; return true;
        case Key::Tab: code = SDLK_TAB; return true;
        case Key::BackTab: code = SDLK_TAB; mods = KMOD_LSHIFT; return true;
        case Key::PageUp: code = SDLK_PAGEUP; return true;
        case Key::PageDown: code = SDLK_PAGEDOWN; return true;
        case Key::Home: code = SDLK_HOME; return true;
        case Key::End: code = SDLK_END; return true;
        default: return false;
    }
}

SDL_GameControllerButton SdlButtonOf(PadButton button) {
    switch (button) {
        case PadButton::A: return SDL_CONTROLLER_BUTTON_A;
        case PadButton::B: return SDL_CONTROLLER_BUTTON_B;
        case PadButton::X: return SDL_CONTROLLER_BUTTON_X;
        case PadButton::Y: return SDL_CONTROLLER_BUTTON_Y;
        case PadButton::Back: return SDL_CONTROLLER_BUTTON_BACK;
        case PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
        case PadButton::LeftShoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
        case PadButton::RightShoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
        case PadButton::DpadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case PadButton::DpadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case PadButton::DpadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case PadButton::DpadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

std::optional<PadButton> PadButtonOf(Uint8 button) {
    for (int i = 0; i <= static_cast<int>(PadButton::DpadRight); ++i) {
        const auto b = static_cast<PadButton>(i);
        if (SdlButtonOf(b) == button) return b;
    }
    return std::nullopt;
}

// Stick travel (of 1) past which it counts as pushed, and the key repeat while it is held.
constexpr float kStickPushed = 0.5f;
constexpr float kStickFirstRepeat = 0.4f;
constexpr float kStickRepeat = 0.15f;
// Canvas units a second the right stick scrolls at full tilt.
constexpr float kStickScrollSpeed = 2400;
constexpr float kStickDeadZone = 0.2f;

// Held down, these keep moving the focus or the list.
bool Repeats(Key key) {
    switch (key) {
        case Key::Tab: case Key::BackTab: case Key::Up: case Key::Down: case Key::Left: case Key::Right:
        case Key::PageUp: case Key::PageDown:
            return true;
        default:
            return false;
    }
}

// The dots per inch past which a display counts as dense: text one size up, a larger window.
constexpr float kDenseDpi = 144;

float DisplayDpi() {
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0) return 0;
    return dpi;
}

// 540 x 960 (half as large again on a dense display), or the largest 9:16 window that fits
// the usable part of the screen.
void DefaultWindowSize(int& w, int& h) {
    const bool dense = DisplayDpi() >= kDenseDpi;
    w = dense ? kDefaultWidth * 3 / 2 : kDefaultWidth;
    h = dense ? kDefaultHeight * 3 / 2 : kDefaultHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    const int room = usable.h - 64;  // leave space for the title bar
    if (room > 0 && room < h) {
        h = room;
        w = h * 9 / 16;
    }
}

bool IsTouchpad(SDL_TouchID device) {
    const SDL_TouchDeviceType type = SDL_GetTouchDeviceType(device);
    return type == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || type == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
}

std::vector<SDL_Rect> DisplayBounds() {
    std::vector<SDL_Rect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0) displays.push_back(r);
    }
    return displays;
}

}  // namespace

std::optional<WindowPlace> RememberedWindowPlace(const std::vector<SDL_Rect>& displays) {
    for (const char* key : kPlaceKeys) {
        if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    }
    WindowPlace p{PlayerPrefs::GetInt(kPlaceKeys[0]), PlayerPrefs::GetInt(kPlaceKeys[1]),
                  std::max(PlayerPrefs::GetInt(kPlaceKeys[2]), kMinimumWidth),
                  std::max(PlayerPrefs::GetInt(kPlaceKeys[3]), kMinimumHeight)};
    // A screen unplugged since, or a damaged file: the window would open out of sight.
    const SDL_Point middle{p.x + p.width / 2, p.y + p.height / 2};
    for (const SDL_Rect& d : displays) {
        if (SDL_PointInRect(&middle, &d)) return p;
    }
    return std::nullopt;
}

void RememberWindowPlace(const WindowPlace& place) {
    const int values[] = {place.x, place.y, place.width, place.height};
    for (std::size_t i = 0; i < std::size(kPlaceKeys); ++i) PlayerPrefs::SetInt(kPlaceKeys[i], values[i]);
}

SdlBackend::~SdlBackend() {
    if (!initialised_) return;
    SetUrlOpener({});
    SDL_SetEventFilter(nullptr, nullptr);
    canvas_.reset();
    audio_.reset();
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (virtualIndex_ >= 0) SDL_JoystickDetachVirtual(virtualIndex_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
}

bool SdlBackend::Open(const SdlOptions& options) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The game takes no typed text, yet starting video on X reads the locale's whole table of
    // compose sequences (some 10 ms) for an input method: an empty one is read instead, until
    // the window and its renderer stand (the renderer probe may start video again). A table
    // the user names is left alone, and what the game starts later inherits nothing of this.
    const bool composeNamed = SDL_getenv("XCOMPOSEFILE") != nullptr;
    if (!composeNamed) SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
    struct ComposeRestore {
        bool named;
        ~ComposeRestore() {
            if (!named) unsetenv("XCOMPOSEFILE");
        }
    } restore{composeNamed};
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("video: cannot start SDL: ") + SDL_GetError());
        return false;
    }
    initialised_ = true;
    // Pads are a bonus: without the subsystem the keyboard and the mouse still play.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("pads: cannot start SDL's game controllers: ") + SDL_GetError());
    }
    if (TTF_Init() != 0) Log::Error(std::string("fonts: cannot start SDL_ttf: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);

    // The desktop tells how dense its display is: a player who chose no text size gets the
    // larger one there.
    if (DisplayDpi() >= kDenseDpi) DisplayOptions::SetDefaultTextSizePercent(125);
    int w = options.windowWidth, h = options.windowHeight;
    windowX_ = windowY_ = SDL_WINDOWPOS_CENTERED;
    if (w <= 0 || h <= 0) {
        if (const auto remembered = RememberedWindowPlace(DisplayBounds())) {
            windowX_ = remembered->x;
            windowY_ = remembered->y;
            w = remembered->width;
            h = remembered->height;
        } else {
            DefaultWindowSize(w, h);
        }
    }
    windowTitle_ = options.title;
    windowWidth_ = w;
    windowHeight_ = h;
    iconFile_ = options.contentDir / "art" / "storeys.svg";
    if (!OpenWindow()) return false;
    if (!CreateRenderer(options)) return false;
    TrackPlace();
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0) {
        refreshRate_ = mode.refresh_rate;
    }
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    Log::Info("video: " + std::string(software_ ? "software" : info.name) + " renderer" +
              (rendererReason_.empty() ? std::string() : " (" + rendererReason_ + ")") + ", " + std::to_string(pw) +
              "x" + std::to_string(ph) + " pixels, vsync " + (vsync_ ? "on" : "off"));

    canvas_ = std::make_unique<CanvasRenderer>(renderer_, options.contentDir / "art");
    audio_ = std::make_unique<MixerAudio>(options.contentDir / "audio");
    SDL_SetEventFilter(&SdlBackend::EventFilter, this);
    SetUrlOpener([](std::string_view url) {
        if (SDL_OpenURL(std::string(url).c_str()) == 0) return true;
        Log::Warning(std::string("cannot open the web address: ") + SDL_GetError());
        return false;
    });
    SDL_DisableScreenSaver();
    return true;
}

bool SdlBackend::OpenWindow() {
    window_ = SDL_CreateWindow(windowTitle_.c_str(), windowX_, windowY_, windowWidth_, windowHeight_,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        Log::Error(std::string("video: cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
    SetIcon(iconFile_);
    return true;
}

bool SdlBackend::CreateRenderer(const SdlOptions& options) {
    RendererChoice choice = options.renderer;
    // SDL_RENDER_DRIVER in the environment names a driver; "auto" follows it.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool driverNamed = driver != nullptr && *driver != '\0';
    if (choice == RendererChoice::Auto && driverNamed && SDL_strcasecmp(driver, "software") == 0) {
        choice = RendererChoice::Software;
        rendererReason_ = "SDL_RENDER_DRIVER asks for it";
    }
    // Where OpenGL would rasterise on the processor, making its renderer only to learn that
    // costs the driver's memory and threads for the rest of the run: the software renderer is
    // taken at once when no GPU is there to draw, or when the last try on the same devices
    // found a rasteriser.
    const char* videoDriver = SDL_GetCurrentVideoDriver();
    const int devices = GpuFingerprint("/dev", videoDriver != nullptr ? videoDriver : "");
    if (choice == RendererChoice::Auto && !driverNamed) {
        if (std::string why = WhyNoGpu(); !why.empty()) {
            choice = RendererChoice::Software;
            rendererReason_ = std::move(why);
        } else if (PlayerPrefs::HasKey(kRasteriserKey) && PlayerPrefs::GetInt(kRasteriserKey) == devices) {
            choice = RendererChoice::Software;
            rendererReason_ = "the accelerated one was a software rasteriser when last tried";
        }
    }
    if (choice != RendererChoice::Software) {
        const Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        if (choice == RendererChoice::Auto && driverNamed) {
            renderer_ = SDL_CreateRenderer(window_, -1, flags);
        } else {
            for (int i = 0; i < SDL_GetNumRenderDrivers() && renderer_ == nullptr; ++i) {
                if (i != RenderDriverIndex("software")) renderer_ = SDL_CreateRenderer(window_, i, flags);
            }
        }
        const std::string gl = renderer_ != nullptr ? CurrentGlRendererName() : std::string();
        if (renderer_ != nullptr && !gl.empty()) rendererReason_ = "OpenGL on " + gl;
        if (renderer_ != nullptr && choice == RendererChoice::Auto && NamesSoftwareRasteriser(gl)) {
            // No GPU: the OpenGL renderer would rasterise on the processor at several times the
            // cost. A fresh window, without the OpenGL surface, for the software renderer.
            rendererReason_ = "the accelerated one is " + gl + ", a software rasteriser";
            PlayerPrefs::SetInt(kRasteriserKey, devices);
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            // Closing the display connection lets the rasteriser's threads and memory go.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                Log::Error(std::string("video: cannot start SDL again: ") + SDL_GetError());
                return false;
            }
            if (!OpenWindow()) return false;
            choice = RendererChoice::Software;
        } else if (renderer_ == nullptr) {
            rendererReason_ = std::string("no accelerated renderer: ") + SDL_GetError();
        } else if (!gl.empty() && PlayerPrefs::HasKey(kRasteriserKey)) {
            PlayerPrefs::DeleteKey(kRasteriserKey);  // a GPU draws now
        }
    }
    if (renderer_ == nullptr) {
        // The software renderer draws into the window's own pixels; left to itself SDL would
        // show those through an OpenGL texture, which costs more than it saves without a GPU.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, RenderDriverIndex("software"), SDL_RENDERER_SOFTWARE);
        if (rendererReason_.empty()) rendererReason_ = "asked for";
    }
    if (renderer_ == nullptr) {
        Log::Error(std::string("video: cannot draw in the window: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    software_ = info.name != nullptr && SDL_strcasecmp(info.name, "software") == 0;
    // The software renderer accepts the vsync flag but presents at once: it paces by sleeping.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0 && !software_;
    return true;
}

double SdlBackend::NowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Phones announce going to the background, coming back and being ended through these
// events, and may stop the app before the event loop sees them: the notifications go out
// from here, at once, so the game saves in time.
int SdlBackend::EventFilter(void* self, SDL_Event* event) {
    auto* backend = static_cast<SdlBackend*>(self);
    Engine* engine = Engine::current();
    switch (event->type) {
        case SDL_APP_WILLENTERBACKGROUND:
            if (engine) backend->SetPaused(*engine, true);
            return 0;
        case SDL_APP_DIDENTERFOREGROUND:
            if (engine) backend->SetPaused(*engine, false);
            return 0;
        case SDL_APP_TERMINATING:
            if (engine) {
                backend->NotifyQuitOnce(*engine);
                engine->Quit();
            }
            return 0;
        case SDL_APP_LOWMEMORY:
            g_lowMemory = true;
            return 0;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            return 0;
        default:
            return 1;
    }
}

void SdlBackend::SetPaused(Engine& engine, bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    engine.NotifyPause(paused);
}

void SdlBackend::NotifyQuitOnce(Engine& engine) {
    if (quitSent_) return;
    quitSent_ = true;
    if (place_) RememberWindowPlace(*place_);
    engine.NotifyQuit();
}

void SdlBackend::SetIcon(const std::filesystem::path& svgFile) {
    const auto text = ReadWholeFile(svgFile);
    const std::string svg = text ? SvgAtSize(*text, kIconSize, kIconSize) : std::string();
    SDL_Surface* icon = nullptr;
    if (!svg.empty()) icon = IMG_Load_RW(SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size())), 1);
    if (icon == nullptr) {
        Log::Warning("video: no window icon: cannot draw " + svgFile.string());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void SdlBackend::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning(std::string("video: cannot switch full screen: ") + SDL_GetError());
    }
}

void SdlBackend::TrackPlace() {
    constexpr Uint32 kNotOrdinary =
        SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN;
    if ((SDL_GetWindowFlags(window_) & kNotOrdinary) != 0) return;
    WindowPlace p;
    SDL_GetWindowPosition(window_, &p.x, &p.y);
    SDL_GetWindowSize(window_, &p.width, &p.height);
    place_ = p;
}

Vec2 SdlBackend::WindowPointToCanvas(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const CanvasFit& fit = canvas_->fit();
    // Window points and output pixels differ on high-DPI screens.
    return fit.ToCanvas(x * fit.outputWidth / static_cast<float>(ww), y * fit.outputHeight / static_cast<float>(wh));
}

void SdlBackend::PointerDown(InputFrame& input, Vec2 at) {
    pointer_ = at;
    if (!pointerHeld_) {
        input.pointerDown = true;
        pointerHeld_ = true;
    }
}

void SdlBackend::PointerMove(InputFrame& input, Vec2 at) {
    if (pointerHeld_) {
        input.drag.x += at.x - pointer_.x;
        input.drag.y += at.y - pointer_.y;
    }
    pointer_ = at;
}

bool SdlBackend::PointerUp(InputFrame& input, Vec2 at) {
    if (input.pointerDown) {
        // A frame carries one pointer position: a press and its release in the same frame
        // would both seem to happen where the release was.
        releaseWaiting_ = true;
        releaseAt_ = at;
        return false;
    }
    PointerMove(input, at);
    if (pointerHeld_) input.pointerUp = true;
    pointerHeld_ = false;
    return true;
}

void SdlBackend::HandleWindowEvent(Engine& engine, const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            engine.Quit();
            break;
        case SDL_WINDOWEVENT_MOVED:
            TrackPlace();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            TrackPlace();
            [[fallthrough]];
        case SDL_WINDOWEVENT_EXPOSED:
            canvas_->Invalidate();  // the display may have lost what it showed
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            SetPaused(engine, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0) {
                SetPaused(engine, false);
            }
            break;
        default:
            break;
    }
}

void SdlBackend::PollEvents(Engine& engine, InputFrame& input) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (releaseWaiting_) {
        releaseWaiting_ = false;
        PointerUp(input, releaseAt_);
    }
    if (virtualPad_ != nullptr) PlayVirtualPad();
    // Events after a release wait for the next frame, so a second tap is a frame of its own.
    bool released = input.pointerUp;
    SDL_Event e;
    while (!released && !releaseWaiting_ && SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                engine.Quit();
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(engine, e.window);
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat == 0 && e.key.keysym.sym == SDLK_F11) {
                    ToggleFullscreen();
                } else if (auto key = MapKey(e.key.keysym.sym, e.key.keysym.mod); key && (e.key.repeat == 0 || Repeats(*key))) {
                    input.keysDown.push_back(*key);
                }
                break;
            // Touches arrive as finger events; SDL's mouse copies of them are left out.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    PointerDown(input, WindowPointToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    released = PointerUp(input, WindowPointToCanvas(static_cast<float>(e.button.x),
                                                                    static_cast<float>(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    PointerMove(input, WindowPointToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                }
                break;
            case SDL_MOUSEWHEEL: {
                float y = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                input.wheel += -y * ScrollRouter::kWheelStep;  // wheel towards you: see lower rows
                break;
            }
            // A touchpad's fingers are places on the pad, not in the window: its taps and
            // two-finger scrolls arrive as mouse and wheel events too.
            case SDL_FINGERDOWN:
                if (!fingerDown_ && !IsTouchpad(e.tfinger.touchId)) {
                    fingerDown_ = true;
                    finger_ = e.tfinger.fingerId;
                    PointerDown(input, WindowPointToCanvas(e.tfinger.x * ww, e.tfinger.y * wh));
                }
                break;
            case SDL_FINGERMOTION:
                if (fingerDown_ && e.tfinger.fingerId == finger_) {
                    PointerMove(input, WindowPointToCanvas(e.tfinger.x * ww, e.tfinger.y * wh));
                }
                break;
            case SDL_FINGERUP:
                if (fingerDown_ && e.tfinger.fingerId == finger_) {
                    fingerDown_ = false;
                    released = PointerUp(input, WindowPointToCanvas(e.tfinger.x * ww, e.tfinger.y * wh));
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERAXISMOTION:
                HandlePadEvent(input, e);
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                canvas_->DropTextures();
                break;
            default:
                break;
        }
    }
    if (g_lowMemory.exchange(false)) {
        Log::Warning("the system is low on memory: textures dropped, made again when drawn");
        canvas_->DropTextures();
    }
    ReadSticks(input, Time::unscaledDeltaTime());
    input.pointer = pointer_;
    input.pointerHeld = pointerHeld_;
    scroll_.Route(input, Time::unscaledDeltaTime());
    if (audio_) audio_->Update();
}

void SdlBackend::HandlePadEvent(InputFrame& input, const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (pad == nullptr) {
                Log::Warning(std::string("pads: cannot open a pad: ") + SDL_GetError());
                break;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (std::find(pads_.begin(), pads_.end(), pad) == pads_.end()) pads_.push_back(pad);
            if (virtualIndex_ >= 0 && id == virtualId_) virtualPad_ = pad;
            const char* name = SDL_GameControllerName(pad);
            Log::Info(std::string("pads: ") + (name ? name : "a pad") + " connected");
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = pads_.begin(); it != pads_.end(); ++it) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != e.cdevice.which) continue;
                if (*it == virtualPad_) virtualPad_ = nullptr;
                SDL_GameControllerClose(*it);
                pads_.erase(it);
                Log::Info("pads: a pad was unplugged");
                break;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (const auto button = PadButtonOf(e.cbutton.button)) {
                if (const auto key = KeyOfPadButton(*button)) input.keysDown.push_back(*key);
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) leftX_ = v;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) leftY_ = v;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) rightY_ = v;
            break;
        }
        default:
            break;
    }
}

void SdlBackend::ReadSticks(InputFrame& input, float frameSeconds) {
    int direction = -1;
    if (std::max(std::fabs(leftX_), std::fabs(leftY_)) >= kStickPushed) {
        const Key key = std::fabs(leftX_) > std::fabs(leftY_) ? (leftX_ > 0 ? Key::Right : Key::Left)
                                                                : (leftY_ > 0 ? Key::Down : Key::Up);
        direction = static_cast<int>(key);
    }
    if (direction < 0) {
        stickDirection_ = -1;
    } else if (direction != stickDirection_) {
        stickDirection_ = direction;
        stickRepeatIn_ = kStickFirstRepeat;
        input.keysDown.push_back(static_cast<Key>(direction));
    } else if ((stickRepeatIn_ -= frameSeconds) <= 0) {
        stickRepeatIn_ = kStickRepeat;
        input.keysDown.push_back(static_cast<Key>(direction));
    }
    if (std::fabs(rightY_) > kStickDeadZone) input.scroll += rightY_ * kStickScrollSpeed * frameSeconds;
}

bool SdlBackend::PushKey(Key key) {
    SDL_Keycode code = SDLK_UNKNOWN;
    Uint16 mods = KMOD_NONE;
    if (!KeyboardKeyOf(key, code, mods)) return false;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.windowID = window_ ? SDL_GetWindowID(window_) : 0;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    e.key.keysym.mod = mods;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    return true;
}

int SdlBackend::OnVirtualRumble(void* self, Uint16 /*low*/, Uint16 /*high*/) {
    ++static_cast<SdlBackend*>(self)->virtualRumbles_;
    return 0;
}

bool SdlBackend::AttachVirtualPad() {
    if (virtualIndex_ >= 0) return true;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Storeys virtual pad";
    desc.userdata = this;
    desc.Rumble = &SdlBackend::OnVirtualRumble;
    virtualIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (virtualIndex_ < 0) {
        Log::Warning(std::string("pads: cannot make a virtual pad: ") + SDL_GetError());
        return false;
    }
    virtualId_ = SDL_JoystickGetDeviceInstanceID(virtualIndex_);
    return true;
}

void SdlBackend::PressVirtualPadButton(PadButton button) {
    if (virtualPad_ != nullptr) virtualPresses_.push_back(SdlButtonOf(button));
}

void SdlBackend::PlayVirtualPad() {
    // SDL reports a button's state as it finds it when it looks: last frame's presses go up
    // and this frame's go down with a look after each, so a button pressed frame after frame
    // is seen each time.
    SDL_Joystick* stick = SDL_GameControllerGetJoystick(virtualPad_);
    for (int b : virtualReleases_) SDL_JoystickSetVirtualButton(stick, b, 0);
    if (!virtualReleases_.empty()) SDL_PumpEvents();
    virtualReleases_ = std::move(virtualPresses_);
    virtualPresses_.clear();
    for (int b : virtualReleases_) SDL_JoystickSetVirtualButton(stick, b, 1);
    if (!virtualReleases_.empty()) SDL_PumpEvents();
}

void SdlBackend::TiltVirtualPad(bool rightStick, float down) {
    if (virtualPad_ == nullptr) return;
    const auto v = static_cast<Sint16>(std::clamp(down, -1.0f, 1.0f) * 32767.0f);
    const int axis = rightStick ? SDL_CONTROLLER_AXIS_RIGHTY : SDL_CONTROLLER_AXIS_LEFTY;
    SDL_JoystickSetVirtualAxis(SDL_GameControllerGetJoystick(virtualPad_), axis, v);
}

void SdlBackend::Rumble(float strength, double seconds) {
    const auto power = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0, 2.0) * 1000);
    for (SDL_GameController* pad : pads_) {
        if (SDL_GameControllerHasRumble(pad) || pad == virtualPad_) SDL_GameControllerRumble(pad, power, power, ms);
    }
}

void SdlBackend::Draw(const Object& sceneRoot, const Object& persistentRoot) {
    // A frame where nothing changed is neither drawn nor presented.
    presented_ = canvas_->Draw(sceneRoot, persistentRoot);
    if (presented_) Present();
}

void SdlBackend::Present() {
    if (!software_) {
        canvas_->Show();
        SDL_RenderPresent(renderer_);
        return;
    }
    // The software renderer draws straight into the window's pixels: only the rectangles
    // drawn again are sent to the display.
    SDL_RenderFlush(renderer_);
    if (canvas_->lastDrawWasFull()) {
        SDL_UpdateWindowSurface(window_);
        return;
    }
    rects_.clear();
    for (const PixelRect& r : canvas_->damage()) rects_.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

void SdlBackend::PaceFrame(int targetFrameRate) {
    const bool hidden = (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
    if (hidden && targetFrameRate <= 0) targetFrameRate = kBackgroundFrameRate;
    // Presenting already waits for the display when vsync is on and the game wants its rate;
    // a frame that presented nothing waits here instead.
    const bool displayRate = targetFrameRate <= 0 || targetFrameRate >= refreshRate_ - 1;
    if (vsync_ && !hidden && displayRate && presented_) return;
    if (vsync_ && !hidden && targetFrameRate <= 0) targetFrameRate = refreshRate_;
    const double wait = pacer_.Next(NowSeconds(), targetFrameRate);
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void SdlBackend::SetKeepScreenAwake(bool awake) {
    if (!initialised_) return;
    if (awake) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

bool SdlBackend::SaveScreenshot(const std::filesystem::path& file) {
    // Drawn whole, from what the trees hold now (the pictures behind popups made again too).
    canvas_->Refresh();
    if (Engine* engine = Engine::current()) canvas_->Draw(engine->sceneRoot(), engine->persistentRoot());
    const PixelRect area = canvas_->fit().canvasPixels();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ABGR8888);
    bool ok = shot != nullptr;
    if (ok) ok = canvas_->ReadPixels(area, shot->pixels, shot->pitch);
    Present();
    std::error_code ec;
    if (ok && file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ok) ok = IMG_SavePNG(shot, file.c_str()) == 0;
    if (!ok) Log::Error("screenshot: cannot write " + file.string() + ": " + SDL_GetError());
    if (shot != nullptr) SDL_FreeSurface(shot);
    return ok;
}

}  // namespace engine
