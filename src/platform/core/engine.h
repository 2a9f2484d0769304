#pragma once
// The engine: owns the scenes, the clock, the scheduler and the physics world, and
// runs one frame in a fixed order:
//   read input -> physics steps due (each followed by its contact and trigger calls)
//   -> pointer presses on colliders -> OnStart of components not yet started
//   -> OnFrame -> due delayed calls and sequence steps -> OnAfterFrame
//   -> deferred destruction (and a pending scene switch) -> draw.
// Windowed and headless runs use the same frame; headless advances exactly 1/60 s.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/core/scheduler.h"

namespace sf {

class PhysicsWorld;

// Services outside the core (input, drawing, audio, UI) plug into the frame here.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void ReadInput() {}
    // World-space point where the primary pointer was pressed this frame, if any.
    virtual std::optional<Vec2> PointerPressWorld() { return std::nullopt; }
    virtual void AfterFrame() {}
    virtual void Draw() {}
    virtual void SceneChanged() {}
};

struct EngineConfig {
    bool headless = true;
    uint64_t seed = 1;
    std::string assetsDir;  // empty: the build's assets folder
    double fixedStep = 1.0 / 60.0;
    int maxStepsPerFrame = 5;
    Vec2 gravity{0, -9.81f};
};

// Progress of a scene loaded in the background, polled once per frame.
class SceneLoad {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    const std::string& SceneName() const { return _name; }

private:
    friend class Engine;
    std::string _name;
    float _progress = 0;
    bool _done = false;
    int _stage = 0;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    static Engine& Current();
    static bool HasCurrent();

    const EngineConfig& Config() const { return _config; }
    Scene& ActiveScene() { return *_active; }
    Scene& PersistentScene() { return *_persistent; }
    Scheduler& Timers() { return _scheduler; }
    PhysicsWorld& Physics() { return *_physics; }

    // ---- clock ----
    double GameTime() const { return _gameTime; }
    double RealTime() const { return _realTime; }
    float DeltaTime() const { return _delta; }
    float UnscaledDeltaTime() const { return _unscaledDelta; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float s) { _timeScale = s < 0 ? 0 : s; }
    int64_t FrameCount() const { return _frame; }

    // One frame of `realDelta` unscaled seconds.
    void Frame(double realDelta);

    // ---- scenes ----
    // Scenes are JSON files under assets/Scenes/; their build numbers come from
    // assets/Scenes/build.json. The switch happens at the end of the current frame.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);
    // Loads a scene now, replacing the active one (start-up, tests). Throws DataError.
    void LoadSceneNow(const std::string& name);
    std::string SceneNameForIndex(int buildIndex) const;
    int BuildIndexOf(const std::string& name) const;

    void AddSubsystem(Subsystem* s);
    void RemoveSubsystem(Subsystem* s);
    const std::vector<Subsystem*>& Subsystems() const { return _subsystems; }

    // Calls a hook, logging an exception instead of letting it out.
    template <class F>
    static void Guard(Component* c, const char* hook, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogHookException(c, hook, e.what());
        } catch (...) {
            LogHookException(c, hook, nullptr);
        }
    }
    static void LogHookException(Component* c, const char* hook, const char* what);

    // ---- internal: used by Object, Scene and Component ----
    // OnCreate the first time, then OnActivate if enabled and active.
    void ActivateComponent(Component* c);
    // OnDeactivate if it was active; with objectGone its sequences end too.
    void DeactivateComponent(Component* c, bool objectGone = true);
    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    void QueueDestroy(Object* o);
    void QueueRemoveComponent(Component* c);
    void FlushDestroyed();
    size_t ComponentCount() const;

private:
    void RunPhysics();
    void DeliverPointerPress();
    void RunStarts();
    // The component in slot i if it takes part in the walk `hook` (a frame hook bit) and
    // is active and enabled now; clears the slot's walks when it is not.
    Component* AwakeAt(size_t i, uint8_t hook);
    // The walks a component takes part in while it is active: the hooks its class
    // overrides, and the start walk until it has started.
    static uint8_t WalksOf(const Component* c);
    void ProcessSceneSwitch();
    void AdvanceSceneLoads();
    std::unique_ptr<Scene> BuildScene(const std::string& name);

    EngineConfig _config;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<PhysicsWorld> _physics;
    Scheduler _scheduler;
    std::vector<Component*> _components;  // live components in creation order; null = gone
    // Per slot, the walks (frame hook bits) that visit it: none once a walk found the
    // component gone, disabled or inactive, set again whenever it is activated. The
    // frame's walks skip a slot without its bit without touching the component, so
    // sprites, bodies and interface pieces cost nothing once started.
    std::vector<uint8_t> _awake;
    size_t _liveComponents = 0;
    std::vector<Object*> _destroyQueue;
    std::vector<Component*> _removeQueue;
    std::vector<Subsystem*> _subsystems;
    std::string _pendingScene;
    std::vector<std::shared_ptr<SceneLoad>> _loads;
    double _gameTime = 0, _realTime = 0, _accumulator = 0;
    float _delta = 0, _unscaledDelta = 0, _timeScale = 1;
    int64_t _frame = 0;
    mutable std::vector<std::string> _buildOrder;
};

template <class T>
T* FindComponent() {
    Engine& e = Engine::Current();
    if (T* t = e.ActiveScene().FindComponent<T>()) return t;
    return e.PersistentScene().FindComponent<T>();
}

}  // namespace sf
