// The SDL2 desktop backend.
#include "platform/sdl/sdl_backend.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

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

std::optional<Key> MapKey(SDL_Keycode key) {
    switch (key) {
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

// 540 x 960, or the largest 9:16 window that fits the usable part of the screen.
void DefaultWindowSize(int& w, int& h) {
    w = kDefaultWidth;
    h = kDefaultHeight;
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
    if (TTF_Init() != 0) Log::Error(std::string("fonts: cannot start SDL_ttf: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);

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
                } else if (e.key.repeat == 0) {
                    if (auto key = MapKey(e.key.keysym.sym)) input.keysDown.push_back(*key);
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
    input.pointer = pointer_;
    input.pointerHeld = pointerHeld_;
    scroll_.Route(input, Time::unscaledDeltaTime());
    if (audio_) audio_->Update();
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
