/*
 * Runs the game frame by frame, calling the component hooks in turn over one flat list with timers
 * in between, then carrying out the destruction and scene switches asked for meanwhile. The list
 * keeps registration order, and a parallel array of hook bits lets the walks skip components with
 * nothing to do. Removal leaves a null hole instead of shifting entries, so a walk's indexes stay
 * valid. Requests are queued because the hook making them may belong to the very object concerned.
 */
#include "platform/core/engine.h"
#include <algorithm>
#include <cmath>
#include "platform/data/loader.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/core/random.h"
#include "platform/data/resources.h"
#include "platform/core/trace.h"

namespace sf {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineConfig config) : _config(std::move(config)) {
    g_current = this;
    if (!_config.assetsDir.empty()) Resources::SetRoot(_config.assetsDir);
    Random::Seed(_config.seed);
    _persistent = std::make_unique<Scene>("DontDestroyOnLoad", true);
    _active = std::make_unique<Scene>("Untitled", true);
    _physics = std::make_unique<PhysicsWorld>(_config.gravity);
}

Engine::~Engine() {
    // Cleared again further down, because hooks run by the scene teardown may add new timers or
    // sequences. The physics world outlives both scenes, and Current() still answers while their
    // hooks run.
    _scheduler.Clear();
    if (_active) _active->DestroyAllNow();
    if (_persistent) _persistent->DestroyAllNow();
    _active.reset();
    _persistent.reset();
    _scheduler.Clear();
    _physics.reset();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}
bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::LogHookException(Component* c, const char* hook, const char* what) {
    Log::Error(std::string(what ? "exception in " : "unknown exception in ") + (c ? c->Type().Name() : "?") + "." +
               hook + " on '" + (c && c->ObjectPtr() ? c->Name() : "?") + "'" + (what ? std::string(": ") + what : ""));
}

// Also runs when a component wakes again, working out anew the walk bits that AwakeAt cleared.
// OnCreate comes once, even for a disabled component; OnActivate needs the enabled flag too.
void Engine::ActivateComponent(Component* c) {
    if (c->_removed || !c->IsAlive()) return;
    if (c->_slot < _awake.size()) _awake[c->_slot] = WalksOf(c);
    if (!c->_created) {
        c->_created = true;
        Guard(c, "OnCreate", [c] { c->OnCreate(); });
    }
    // Checked after OnCreate, because that hook may have disabled or removed the component or
    // switched its object off.
    if (c->_enabled && !c->_activeCalled && !c->_removed && c->_object->ActiveInHierarchy()) {
        c->_activeCalled = true;
        Guard(c, "OnActivate", [c] { c->OnActivate(); });
    }
}

void Engine::DeactivateComponent(Component* c, bool objectGone) {
    if (c->_activeCalled) {
        c->_activeCalled = false;
        Guard(c, "OnDeactivate", [c] { c->OnDeactivate(); });
    }
    // Disabling a component passes false here and leaves its sequences running.
    if (objectGone) _scheduler.StopSequences(c);
}

void Engine::RegisterComponent(Component* c) {
    if (c->_slot != static_cast<size_t>(-1)) return;
    c->_slot = _components.size();
    _components.push_back(c);
    _awake.push_back(WalksOf(c));
    ++_liveComponents;
}

void Engine::UnregisterComponent(Component* c) {
    if (c->_slot < _components.size() && _components[c->_slot] == c) {
        _components[c->_slot] = nullptr;
        --_liveComponents;
    }
    c->_slot = static_cast<size_t>(-1);
}

size_t Engine::ComponentCount() const { return _liveComponents; }

// Marks the whole subtree at once, so a second request for any object in it is ignored, but queues
// only the root. A child queued before its parent keeps its own entry, which the flush copes with
// through handles.
void Engine::QueueDestroy(Object* o) {
    if (!o || o->_destroying) return;
    std::vector<Object*> stack{o};
    while (!stack.empty()) {
        Object* x = stack.back();
        stack.pop_back();
        x->_destroying = true;
        for (Object* ch : x->_children) stack.push_back(ch);
    }
    _destroyQueue.push_back(o);
}

void Engine::QueueRemoveComponent(Component* c) { _removeQueue.push_back(c); }

void Engine::FlushDestroyed() {
    // OnDestroy hooks may ask for more destruction; keep going until none is left.
    for (int round = 0; round < 64 && (!_destroyQueue.empty() || !_removeQueue.empty()); ++round) {
        // Handles, because an object in the batch may die with an earlier one. The queue is
        // emptied before the hooks run, so requests they make are picked up by a later round.
        std::vector<Handle<Object>> objs;
        for (Object* o : _destroyQueue) objs.emplace_back(o);
        _destroyQueue.clear();
        for (auto& h : objs)
            if (Object* o = h.Get()) o->_scene->DestroyNow(o);

        std::vector<Handle<Component>> comps;
        for (Component* c : _removeQueue) comps.emplace_back(c);
        _removeQueue.clear();
        for (auto& h : comps) {
            Component* c = h.Get();
            if (!c) continue;
            Object& o = c->GetObject();
            if (c->_created) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
            _scheduler.CancelAll(c);
            _scheduler.StopSequences(c);
            UnregisterComponent(c);
            c->EndLife();
            auto& list = o._components;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) { list.erase(it); break; }
        }
    }
    // Compact the component list once it is mostly holes (never while walking it).
    if (_components.size() > 64 && _liveComponents * 2 < _components.size()) {
        // Works in place, since w never passes r, and keeps the hook order. Of 100 entries, 49
        // live ones move to slots 0 to 48, while 50 live ones leave the list as it is. Each _slot
        // must follow its component, or activation would set another one's bits.
        size_t w = 0;
        for (size_t r = 0; r < _components.size(); ++r) {
            if (!_components[r]) continue;
            _components[r]->_slot = w;
            _awake[w] = _awake[r];
            _components[w++] = _components[r];
        }
        _components.resize(w);
        _awake.resize(w);
    }
}

void Engine::AddSubsystem(Subsystem* s) {
    if (std::find(_subsystems.begin(), _subsystems.end(), s) == _subsystems.end()) _subsystems.push_back(s);
}
void Engine::RemoveSubsystem(Subsystem* s) {
    _subsystems.erase(std::remove(_subsystems.begin(), _subsystems.end(), s), _subsystems.end());
}

// Runs as many fixed steps as the gathered time holds and keeps the rest: with a step of 0.02 s, a
// frame of 0.05 s gives two steps and leaves 0.01 s. The 1e-9 lets a sum that rounding left just
// short count as a full step; that can leave the accumulator slightly negative, hence the clamp at
// the end.
void Engine::RunPhysics() {
    const double step = _config.fixedStep;
    _accumulator += _delta;
    int steps = 0;
    while (_accumulator + 1e-9 >= step && steps < _config.maxStepsPerFrame) {
        const size_t n = _components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = AwakeAt(i, kHookPhysicsStep);
            if (c && c->_started) Guard(c, "OnPhysicsStep", [c] { c->OnPhysicsStep(); });
        }
        _physics->Step(static_cast<float>(step));
        _accumulator -= step;
        ++steps;
    }
    // A frame too long to catch up with drops the rest instead of spiralling.
    if (steps == _config.maxStepsPerFrame && _accumulator > step) _accumulator = 0;
    if (_accumulator < 0) _accumulator = 0;
}

// Only the first subsystem that reports a press is heard, and only the frontmost active collider's
// object receives it. At equal z the collider listed first wins.
void Engine::DeliverPointerPress() {
    for (Subsystem* s : _subsystems) {
        std::optional<Vec2> p = s->PointerPressWorld();
        if (!p) continue;
        std::vector<Collider2D*> hits = _physics->OverlapPoint(*p, true);
        Collider2D* best = nullptr;
        for (Collider2D* c : hits) {
            if (!c->IsActiveAndEnabled()) continue;
            // The camera looks along +z: the smallest z is in front.
            if (!best || c->GetObject().Position().z < best->GetObject().Position().z) best = c;
        }
        if (best) {
            Handle<Object> target(best->GetObject());
            std::vector<Handle<Component>> comps;
            for (auto& c : target->Components()) comps.emplace_back(c.get());
            for (auto& h : comps)
                if (Component* c = h.Get(); c && c->IsActiveAndEnabled())
                    Guard(c, "OnPointerDown", [c] { c->OnPointerDown(); });
        }
        return;
    }
}

// When the type info does not describe the exact class of c, its overrides are unknown and all
// hook bits are set. The start bit stays only until the component has started.
uint8_t Engine::WalksOf(const Component* c) {
    const TypeInfo& type = c->Type();
    const uint8_t hooks = type.Describes(typeid(*c)) ? type.FrameHooks() : kAllFrameHooks;
    return static_cast<uint8_t>((hooks & ~kHookStart) | (c->_started ? 0 : kHookStart));
}

// Clears the bits of an inactive or vanished component, so that later walks skip it with one test
// until ActivateComponent sets them again.
Component* Engine::AwakeAt(size_t i, uint8_t hook) {
    if (!(_awake[i] & hook)) return nullptr;
    Component* c = _components[i];
    if (c && c->IsActiveAndEnabled()) return c;
    _awake[i] = 0;
    return nullptr;
}

void Engine::RunStarts() {
    // The size is taken before the walk, so components added by an OnStart wait for the next
    // frame. The started flag is set before the call, so an OnStart that throws is not tried
    // again.
    const size_t n = _components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = AwakeAt(i, kHookStart);
        if (c && !c->_started && c->_created) {
            c->_started = true;
            _awake[i] &= static_cast<uint8_t>(~kHookStart);
            Guard(c, "OnStart", [c] { c->OnStart(); });
        }
    }
}

// Physics runs before the starts, so a new component gets OnFrame in its first frame but its first
// physics step in a later one. At a time scale of 0 no step is due, yet OnFrame still runs.
// Drawing comes last, so after a switch it shows the new scene.
void Engine::Frame(double realDelta) {
    ++_frame;
    _unscaledDelta = static_cast<float>(realDelta);
    _delta = static_cast<float>(realDelta * _timeScale);
    _realTime += realDelta;
    _gameTime += realDelta * _timeScale;

    for (Subsystem* s : _subsystems) s->ReadInput();
    RunPhysics();
    DeliverPointerPress();
    RunStarts();
    {
        const size_t n = _components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = AwakeAt(i, kHookFrame);
            if (c && c->_started) Guard(c, "OnFrame", [c] { c->OnFrame(); });
        }
    }
    _scheduler.RunDue(_gameTime);
    _scheduler.RunSequences(_gameTime, _realTime, _frame);
    {
        const size_t n = _components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = AwakeAt(i, kHookAfterFrame);
            if (c && c->_started) Guard(c, "OnAfterFrame", [c] { c->OnAfterFrame(); });
        }
    }
    for (Subsystem* s : _subsystems) s->AfterFrame();
    FlushDestroyed();
    AdvanceSceneLoads();
    ProcessSceneSwitch();
    for (Subsystem* s : _subsystems) s->Draw();
}

// ---- scenes ----

std::string Engine::SceneNameForIndex(int buildIndex) const {
    if (_buildOrder.empty()) {
        Json j = Resources::ReadJson("Scenes/build.json");
        if (!j.contains("scenes") || !j["scenes"].is_array())
            throw DataError("Scenes/build.json", "/scenes", "expected an array of scene names");
        for (size_t i = 0; i < j["scenes"].size(); ++i) {
            if (!j["scenes"][i].is_string())
                throw DataError("Scenes/build.json", "/scenes/" + std::to_string(i), "expected a scene name");
            _buildOrder.push_back(j["scenes"][i].get<std::string>());
        }
    }
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildOrder.size())) return {};
    return _buildOrder[static_cast<size_t>(buildIndex)];
}

int Engine::BuildIndexOf(const std::string& name) const {
    try {
        // Called to fill the cached list; the name is not needed. A DataError gives -1, so
        // LoadSceneNow can still load a scene by name.
        SceneNameForIndex(0);
    } catch (const DataError&) {
        return -1;
    }
    for (size_t i = 0; i < _buildOrder.size(); ++i)
        if (_buildOrder[i] == name) return static_cast<int>(i);
    return -1;
}

void Engine::LoadScene(const std::string& name) { _pendingScene = name; }

void Engine::LoadScene(int buildIndex) {
    std::string name = SceneNameForIndex(buildIndex);
    if (name.empty()) {
        Log::Error("no scene with build number " + std::to_string(buildIndex));
        return;
    }
    LoadScene(name);
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    load->_name = name;
    _loads.push_back(load);
    return load;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(int buildIndex) {
    std::string name = SceneNameForIndex(buildIndex);
    if (name.empty()) {
        Log::Error("no scene with build number " + std::to_string(buildIndex));
        auto failed = std::make_shared<SceneLoad>();
        return failed;
    }
    return LoadSceneAsync(name);
}

void Engine::AdvanceSceneLoads() {
    // A background load moves through reading, building and switching over three
    // frames, so a loading screen sees its progress grow.
    for (auto& load : _loads) {
        switch (load->_stage) {
            case 0:
                Resources::ReadJson("Scenes/" + load->_name + ".json");  // fails early on bad JSON
                load->_progress = 0.5f;
                load->_stage = 1;
                break;
            case 1:
                load->_progress = 0.9f;
                load->_stage = 2;
                break;
            case 2:
                _pendingScene = load->_name;
                load->_stage = 3;
                break;
            default: break;
        }
    }
}

void Engine::ProcessSceneSwitch() {
    if (_pendingScene.empty()) return;
    // Taken out before loading, so a LoadScene call from a hook during the load is kept for the
    // next frame.
    std::string name = std::move(_pendingScene);
    _pendingScene.clear();
    LoadSceneNow(name);
    for (auto& load : _loads)
        if (load->_stage == 3 && load->_name == name) {
            load->_progress = 1.0f;
            load->_done = true;
        }
    std::erase_if(_loads, [](const std::shared_ptr<SceneLoad>& l) { return l->_done; });
}

// The new scene is already active when the old one's OnDestroy hooks run, so those hooks no longer
// find the old one through ActiveScene. The second flush clears what they queued before the file
// is loaded.
void Engine::LoadSceneNow(const std::string& name) {
    FlushDestroyed();
    int index = BuildIndexOf(name);
    auto next = std::make_unique<Scene>(name, true, index);
    std::unique_ptr<Scene> old = std::move(_active);
    _active = std::move(next);
    if (old) old->DestroyAllNow();
    FlushDestroyed();
    Loader::LoadSceneFile("Scenes/" + name + ".json", *_active);
    Trace::Emit("scene", {{"name", name}, {"index", index}});
    for (Subsystem* s : _subsystems) s->SceneChanged();
}

}  // namespace sf
