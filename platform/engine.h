// The frame loop: one Tick runs input, Update, tasks, animations, layout, draw, end-of-frame
// tasks and the deferred destroys, in that order. It also holds the scenes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/focus.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace engine {

class Button;

// A scene loading in the background. Progress tops out at 0.9 until the scene is built.
struct SceneLoad {
    float progress = 0;
    bool isDone = false;
};

// Per-frame work of engine-side widgets (layouts, scroll views, animators), run after the
// tasks and before drawing.
class FrameHook {
public:
    // Which of the two it does, given when it is added.
    enum Phase : unsigned { kAnimates = 1, kLaysOut = 2 };
    virtual ~FrameHook() = default;
    virtual void OnAnimate() {}
    virtual void OnLayout() {}
};

class Engine {
public:
    // With no backend the engine runs headless (tests, tools).
    explicit Engine(Backend* backend = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine. Asserts that one exists.
    static Engine& Get();
    static Engine* current();

    // One frame with the real time the backend measured since the last one.
    void Tick();
    // One frame that lasted `realSeconds` (tests and tools drive time by hand).
    void Tick(double realSeconds);
    // Ticks until Quit() is asked for, pacing frames at the target rate.
    void Run();

    using SceneBuilder = std::function<void()>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    // Replaces the scene at the end of this frame (or now, between frames).
    void LoadScene(const std::string& name);
    // Loads over a few frames; the builder runs when progress reaches 0.9.
    std::shared_ptr<const SceneLoad> LoadSceneAsync(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }

    Object& sceneRoot() { return *sceneRoot_; }
    Object& persistentRoot() { return *persistentRoot_; }
    // An object by path from the top of either tree: "Canvas/TopBar/Cash".
    Object* Find(std::string_view path) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if (T* t = sceneRoot_->GetComponentInChildren<T>(includeInactive)) return t;
        return persistentRoot_->GetComponentInChildren<T>(includeInactive);
    }

    Scheduler& scheduler() { return scheduler_; }
    InputFrame& input() { return input_; }
    FocusNavigator& focus() { return focus_; }
    Backend* backend() const { return backend_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    bool keepScreenAwake() const { return keepScreenAwake_; }
    void SetKeepScreenAwake(bool awake);
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Lifecycle notifications, sent to every component of both trees.
    void NotifyPause(bool paused);
    void NotifyQuit();

    // `owner` is the component the hook belongs to; `phases` what it does (FrameHook::Phase).
    void AddFrameHook(FrameHook* hook, const Component& owner, unsigned phases);
    void RemoveFrameHook(FrameHook* hook);

    // Used by Object and Component.
    void QueueDestroy(Object* object);
    void QueueDestroy(Component* component);
    void QueueStart(Component* component);

private:
    void RunStarts();
    void RunUpdates();
    void CollectUpdaters(Object& object);
    void RunHooks(FrameHook::Phase phase);
    void UpdateTree(Object& object);
    void RouteButtons();
    void FlushDestroys();
    void DestroyNow(Object* object);
    void SendOnDestroy(Component& component);
    void SendOnDestroyTree(Object& object);
    void BuildPendingScene();
    void ForEachComponent(Object& root, const std::function<void(Component&)>& fn);

    Backend* backend_;
    Scheduler scheduler_;
    std::unique_ptr<Object> sceneRoot_;
    std::unique_ptr<Object> persistentRoot_;
    InputFrame input_;
    FocusNavigator focus_;
    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::shared_ptr<SceneLoad> pendingLoad_;
    int loadFrames_ = 0;
    std::vector<Ref<Component>> starts_;
    std::vector<Ref<Object>> objectDestroys_;
    std::vector<Ref<Component>> componentDestroys_;
    struct Hook {
        FrameHook* hook = nullptr;  // null once removed (erased at the frame's end)
        const Component* owner = nullptr;
        unsigned phases = 0;
    };
    std::vector<Hook> hooks_;
    // The places in hooks_ of the hooks in active objects, for each phase, as the trees stood
    // at the count `hooksAt_`: hooks elsewhere would do nothing.
    std::vector<std::size_t> animating_, layingOut_;
    std::uint64_t hooksAt_ = 0;
    // Every component with an Update in an active object, in the order a walk of the trees
    // meets them, as the trees stood at the count `updatersAt_` (0: not collected yet).
    std::vector<Component*> updaters_;
    std::uint64_t updatersAt_ = 0;
    std::uint64_t updatePass_ = 0;
    Ref<Button> pressed_;
    bool ticking_ = false;
    double lastNow_ = -1;
    int targetFrameRate_ = -1;
    bool keepScreenAwake_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine
