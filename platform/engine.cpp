// The frame loop and the scenes.
#include "platform/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace engine {
namespace {
Engine* g_engine = nullptr;
// Scene loads in the background take this many frames before the scene is built.
constexpr int kBackgroundLoadFrames = 3;
}  // namespace

Engine::Engine(Backend* backend) : backend_(backend) {
    assert(g_engine == nullptr && "Only one engine may run at a time");
    g_engine = this;
    Time::Reset();
    sceneRoot_ = std::unique_ptr<Object>(new Object(""));
    persistentRoot_ = std::unique_ptr<Object>(new Object(""));
}

Engine::~Engine() {
    // Routines first: their frames may hold references into the trees.
    scheduler_.StopAllOf(nullptr);
    for (Object* root : {sceneRoot_.get(), persistentRoot_.get()}) {
        while (root->childCount() > 0) DestroyNow(root->child(root->childCount() - 1));
    }
    sceneRoot_.reset();
    persistentRoot_.reset();
    hooks_.clear();
    g_engine = nullptr;
}

Engine& Engine::Get() {
    assert(g_engine && "No engine is running: create an engine::Engine first");
    return *g_engine;
}

Engine* Engine::current() { return g_engine; }

void Engine::Tick() {
    const double now = backend_ ? backend_->NowSeconds() : 0;
    const double real = lastNow_ < 0 ? 1.0 / 60 : now - lastNow_;
    lastNow_ = now;
    Tick(real);
}

void Engine::Tick(double realSeconds) {
    ticking_ = true;
    Time::BeginFrame(realSeconds);
    // Input: what the backend saw; tests may have filled input_ by hand before the tick.
    if (backend_) {
        input_ = InputFrame{};
        backend_->PollEvents(*this, input_);
    }
    RouteButtons();
    focus_.Route(input_);
    MainThreadQueue::Drain();
    RunStarts();
    RunUpdates();
    scheduler_.RunTaskPhase();
    RunHooks(FrameHook::kAnimates);
    RunHooks(FrameHook::kLaysOut);
    focus_.PlaceRing();
    if (backend_) backend_->Draw(*sceneRoot_, *persistentRoot_);
    scheduler_.RunEndOfFramePhase();
    FlushDestroys();
    if (std::erase_if(hooks_, [](const Hook& h) { return h.hook == nullptr; }) != 0) ++Object::updateChanges_;
    BuildPendingScene();
    if (!backend_) input_ = InputFrame{};
    ticking_ = false;
}

void Engine::Run() {
    while (!quitRequested_) {
        Tick();
        if (backend_) backend_->PaceFrame(targetFrameRate_);
    }
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

void Engine::LoadScene(const std::string& name) {
    if (!scenes_.count(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return;
    }
    pendingScene_ = name;
    pendingLoad_.reset();
    loadFrames_ = 0;
    if (!ticking_) BuildPendingScene();
}

std::shared_ptr<const SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    if (!scenes_.count(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return load;
    }
    pendingScene_ = name;
    pendingLoad_ = load;
    loadFrames_ = kBackgroundLoadFrames;
    return load;
}

Object* Engine::Find(std::string_view path) const {
    if (Object* o = sceneRoot_->Find(path)) return o;
    return persistentRoot_->Find(path);
}

void Engine::SetKeepScreenAwake(bool awake) {
    keepScreenAwake_ = awake;
    if (backend_) backend_->SetKeepScreenAwake(awake);
}

void Engine::ForEachComponent(Object& root, const std::function<void(Component&)>& fn) {
    for (std::size_t i = 0; i < root.components_.size(); ++i) {
        Component& c = *root.components_[i];
        if (c.awoken_ && !c.destroyPending_) fn(c);
    }
    for (std::size_t i = 0; i < root.children_.size(); ++i) ForEachComponent(*root.children_[i], fn);
}

void Engine::NotifyPause(bool paused) {
    auto send = [paused](Component& c) { c.OnApplicationPause(paused); };
    ForEachComponent(*sceneRoot_, send);
    ForEachComponent(*persistentRoot_, send);
}

void Engine::NotifyQuit() {
    auto send = [](Component& c) { c.OnApplicationQuit(); };
    ForEachComponent(*sceneRoot_, send);
    ForEachComponent(*persistentRoot_, send);
}

void Engine::AddFrameHook(FrameHook* hook, const Component& owner, unsigned phases) {
    hooks_.push_back(Hook{hook, &owner, phases});
    ++Object::updateChanges_;
}

void Engine::RemoveFrameHook(FrameHook* hook) {
    // Nulled, not erased: the frame may be walking the list right now.
    for (Hook& h : hooks_) {
        if (h.hook == hook) h.hook = nullptr;
    }
    ++Object::updateChanges_;
}

void Engine::RunHooks(FrameHook::Phase phase) {
    // As with the updates: the hooks in active objects are kept in a list while the trees keep
    // their shape. A hook that changes them hands the rest of the phase to the whole list,
    // from the next hook on, each hook looking for itself whether it has anything to do.
    if (hooksAt_ != Object::updateChanges_) {
        animating_.clear();
        layingOut_.clear();
        for (std::size_t i = 0; i < hooks_.size(); ++i) {
            const Hook& h = hooks_[i];
            if (h.hook == nullptr || !h.owner->object().activeInHierarchy()) continue;
            if (h.phases & FrameHook::kAnimates) animating_.push_back(i);
            if (h.phases & FrameHook::kLaysOut) layingOut_.push_back(i);
        }
        hooksAt_ = Object::updateChanges_;
    }
    auto run = [phase](FrameHook& hook) {
        if (phase == FrameHook::kAnimates) {
            hook.OnAnimate();
        } else {
            hook.OnLayout();
        }
    };
    const std::vector<std::size_t>& kept = phase == FrameHook::kAnimates ? animating_ : layingOut_;
    // Looked at after the last hook too: what it showed after itself still runs.
    for (std::size_t k = 0;; ++k) {
        if (Object::updateChanges_ != hooksAt_) {
            for (std::size_t i = k == 0 ? 0 : kept[k - 1] + 1; i < hooks_.size(); ++i) {
                if (hooks_[i].hook != nullptr && (hooks_[i].phases & phase)) run(*hooks_[i].hook);
            }
            return;
        }
        if (k == kept.size()) return;
        run(*hooks_[kept[k]].hook);
    }
}

void Engine::QueueDestroy(Object* object) { objectDestroys_.emplace_back(object); }
void Engine::QueueDestroy(Component* component) { componentDestroys_.emplace_back(component); }
void Engine::QueueStart(Component* component) { starts_.emplace_back(component); }

void Engine::RunStarts() {
    // Start runs before a component's first Update, once its object is active.
    // A component on a hidden object is dropped from the queue: showing the object queues it
    // again. A disabled one waits here until it is enabled.
    std::vector<Ref<Component>> waiting;
    for (std::size_t i = 0; i < starts_.size(); ++i) {
        Component* c = starts_[i].get();
        if (c == nullptr || c->started_ || c->destroyPending_) continue;
        if (!c->object_->activeInHierarchy()) continue;
        if (!c->enabled_) {
            waiting.push_back(starts_[i]);
            continue;
        }
        c->started_ = true;
        c->Start();
    }
    // Components created by those Start calls were started in the same pass.
    starts_ = std::move(waiting);
}

void Engine::RunUpdates() {
    // The trees seldom change shape from one frame to the next, so the components to update
    // are kept in a list, collected again after a change, and a frame goes down the list
    // instead of visiting every object. An Update that changes the trees ends the list's use
    // for this frame (what it points at may be gone): the rest is found by walking the trees
    // as they now are, past what already ran.
    ++updatePass_;
    if (updatersAt_ != Object::updateChanges_) {
        updaters_.clear();
        CollectUpdaters(*sceneRoot_);
        CollectUpdaters(*persistentRoot_);
        updatersAt_ = Object::updateChanges_;
    }
    // Looked at after the last one too: what it showed after itself still runs.
    for (std::size_t i = 0;; ++i) {
        if (Object::updateChanges_ != updatersAt_) {
            UpdateTree(*sceneRoot_);
            UpdateTree(*persistentRoot_);
            return;
        }
        if (i == updaters_.size()) return;
        Component& c = *updaters_[i];
        if (c.started_ && c.enabled_ && !c.destroyPending_ && c.updatedIn_ != updatePass_) {
            c.updatedIn_ = updatePass_;
            c.Update();
        }
    }
}

void Engine::CollectUpdaters(Object& object) {
    // Most of a scene is widgets without an Update: their subtrees are not walked.
    if (!object.active_ || object.destroyPending_ || object.treeUpdaters_ == 0) return;
    for (std::size_t i = 0; object.updaters_ != 0 && i < object.components_.size(); ++i) {
        if (object.components_[i]->updates_) updaters_.push_back(object.components_[i].get());
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) CollectUpdaters(*object.children_[i]);
}

void Engine::UpdateTree(Object& object) {
    if (!object.active_ || object.destroyPending_ || object.treeUpdaters_ == 0) return;
    for (std::size_t i = 0; object.updaters_ != 0 && i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.updates_ && c.started_ && c.enabled_ && !c.destroyPending_ && c.updatedIn_ != updatePass_) {
            c.updatedIn_ = updatePass_;
            c.Update();
        }
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) UpdateTree(*object.children_[i]);
}

void Engine::RouteButtons() {
    // A press goes to the button under the pointer when it went down and came up on it.
    if (input_.pointerDown) {
        if (auto* old = pressed_.get()) old->pressedLook = false;
        pressed_ = HitTestButton(input_.pointer);
        if (auto* b = pressed_.get()) b->pressedLook = true;
    }
    if (input_.pointerUp) {
        Button* b = pressed_.get();
        pressed_ = nullptr;
        if (b != nullptr) {
            b->pressedLook = false;
            if (HitTestButton(input_.pointer) == b) b->Press();
        }
    }
}

void Engine::FlushDestroys() {
    // Destroying may queue more destroys (OnDestroy of one component destroying another).
    for (int round = 0; round < 8 && (!objectDestroys_.empty() || !componentDestroys_.empty()); ++round) {
        auto components = std::move(componentDestroys_);
        componentDestroys_.clear();
        for (auto& ref : components) {
            Component* c = ref.get();
            if (c == nullptr) continue;
            Object& owner = *c->object_;
            if (owner.destroyPending_) continue;  // goes with its object
            SendOnDestroy(*c);
            scheduler_.StopAllOf(c);
            c->lifetime_.End();
            if (c->updates_) {
                --owner.updaters_;
                owner.CountTreeUpdaters(-1);
            }
            if (c->draws_) owner.CountTreeDrawers(-1);
            ++Object::updateChanges_;
            std::erase_if(owner.components_, [c](const auto& p) { return p.get() == c; });
        }
        auto objects = std::move(objectDestroys_);
        objectDestroys_.clear();
        for (auto& ref : objects) {
            if (Object* o = ref.get()) DestroyNow(o);
        }
    }
}

void Engine::DestroyNow(Object* object) {
    // OnDestroy for the whole subtree first, while everything in it still exists.
    SendOnDestroyTree(*object);
    if (object->parent_ == nullptr) return;
    auto owned = object->Detach();
    owned.reset();
}

void Engine::SendOnDestroy(Component& c) {
    c.destroyPending_ = true;
    if (c.awoken_ && !c.destroyCalled_) {
        c.destroyCalled_ = true;
        c.OnDestroy();
    }
    scheduler_.StopAllOf(&c);
}

void Engine::SendOnDestroyTree(Object& object) {
    object.destroyPending_ = true;
    for (std::size_t i = 0; i < object.components_.size(); ++i) SendOnDestroy(*object.components_[i]);
    for (std::size_t i = 0; i < object.children_.size(); ++i) SendOnDestroyTree(*object.children_[i]);
}

void Engine::BuildPendingScene() {
    if (pendingScene_.empty()) return;
    if (pendingLoad_) {
        if (loadFrames_ > 0) {
            pendingLoad_->progress = 0.9f * static_cast<float>(kBackgroundLoadFrames - loadFrames_ + 1) /
                                     static_cast<float>(kBackgroundLoadFrames);
            --loadFrames_;
            return;
        }
    }
    const std::string name = std::exchange(pendingScene_, std::string{});
    // Everything of the old scene goes; the persistent tree stays.
    while (sceneRoot_->childCount() > 0) DestroyNow(sceneRoot_->child(sceneRoot_->childCount() - 1));
    activeScene_ = name;
    scenes_[name]();
    if (auto load = std::exchange(pendingLoad_, nullptr)) {
        load->progress = 1;
        load->isDone = true;
    }
}

}  // namespace engine
