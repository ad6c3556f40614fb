#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace sd {

class Template;

// A part of the platform that takes part in the frame (physics, rendering, audio...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnInput() {}
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnDraw() {}
    virtual void OnFrameEnd() {}
};

enum class LoadMode { Single, Additive };

// A scene load in the background: progress up to 0.9 while activation is held back.
class SceneLoad {
public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    bool AllowActivation() const { return allowActivation_; }
    void SetAllowActivation(bool allow) { allowActivation_ = allow; }
    int BuildIndex() const { return buildIndex_; }

private:
    friend class Engine;
    int buildIndex_ = -1;
    LoadMode mode_ = LoadMode::Single;
    float progress_ = 0;
    bool done_ = false;
    bool allowActivation_ = true;
    int framesSeen_ = 0;
};

// One entry of the build list: scene number -> name -> builder.
struct SceneEntry {
    std::string name;
    std::function<void(Scene&)> build;
};

// The frame loop and everything it owns: scenes, game time, delayed calls, routines and
// deferred destruction. One engine is current at a time; components reach it through Current().
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current() {
        if (!current_) NoEngine();
        return *current_;
    }
    static bool HasCurrent() { return current_ != nullptr; }

    // Makes an engine current until the scope ends (two engines in one process: tools, tests).
    // The engine's own frame and teardown do this themselves.
    class CurrentScope {
    public:
        explicit CurrentScope(Engine& engine);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        Engine* previous_;
    };

    // ---- frame loop ----
    // Steps one frame of `realSeconds` (scaled by the time scale into game time).
    void Step(float realSeconds);
    void StepFrame() { Step(fixedFrameTime_); }
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) StepFrame();
    }
    // Steps whole frames of the fixed frame time until `gameSeconds` of real time have passed.
    void StepSeconds(float realSeconds);
    void SetFixedFrameTime(float seconds) { fixedFrameTime_ = seconds; }
    float FixedFrameTime() const { return fixedFrameTime_; }
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // ---- services: per-engine parts of the platform, made on first use ----
    // Owned by the engine and torn down in reverse order of creation, after every scene. A T
    // that is an EngineSystem takes part in the frame from the moment it is made. A T that can
    // be made from an Engine& is given this engine.
    template <class T>
    T& Service() {
        if (T* found = FindService<T>()) return *found;
        if constexpr (std::is_constructible_v<T, Engine&>) {
            return AddService(std::make_unique<T>(*this));
        } else {
            return AddService(std::make_unique<T>());
        }
    }
    // Null when this engine has not made a T.
    template <class T>
    T* FindService() const {
        std::size_t id = ServiceId<T>();
        return id < serviceById_.size() ? static_cast<T*>(serviceById_[id]) : nullptr;
    }
    // Hands a ready-made T to the engine (for a T made from other values than the defaults).
    template <class T>
    T& AddService(std::unique_ptr<T> service);

    // ---- game time ----
    float DeltaTime() const { return deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double GameTime() const { return gameTime_; }
    double RealTime() const { return realTime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    long FrameCount() const { return frameCount_; }

    // ---- scenes ----
    void SetBuildList(std::vector<SceneEntry> list) { buildList_ = std::move(list); }
    const std::vector<SceneEntry>& BuildList() const { return buildList_; }
    int SceneIndexOf(const std::string& name) const;  // -1 when absent
    // Loads now: single replaces every scene but the kept-alive entities.
    Scene& LoadSceneNow(int buildIndex, LoadMode mode = LoadMode::Single);
    // Loads at the end of this frame (what a callback asks for).
    void LoadScene(int buildIndex, LoadMode mode = LoadMode::Single);
    void LoadScene(const std::string& name, LoadMode mode = LoadMode::Single);
    std::shared_ptr<SceneLoad> LoadSceneInBackground(int buildIndex,
                                                     LoadMode mode = LoadMode::Single);
    std::shared_ptr<SceneLoad> LoadSceneInBackground(const std::string& name,
                                                     LoadMode mode = LoadMode::Single);
    // An empty scene that is not in the build list (tests and tools build into it).
    Scene& CreateScene(const std::string& name);
    Scene* ActiveScene() const { return activeScene_; }
    int ActiveSceneIndex() const;
    std::string ActiveSceneName() const;
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    Scene& KeptAliveScene() { return *keptAlive_; }
    Scene& TemplateScene() { return *templates_; }
    // Keeps the entity's root (with its subtree) alive across scene loads.
    void KeepAlive(Entity& entity);

    // ---- entities ----
    // Creates a root entity in the active scene (or a fresh scene when none is loaded).
    Entity& CreateEntity(const std::string& name = "Entity");
    // Copies an entity tree, settings included, at a world position and rotation under a parent.
    Entity& Spawn(const Entity& original, Vector3 position, Quaternion rotation,
                  Transform* parent = nullptr);
    Entity& Spawn(const Entity& original, Transform* parent = nullptr);
    Entity& Spawn(const Template& original, Vector3 position, Quaternion rotation,
                  Transform* parent = nullptr);
    void Destroy(Entity& e);  // at the end of the frame
    void Destroy(Entity& e, float delaySeconds);
    void DestroyNow(Entity& e);
    void Destroy(Component& c);
    void Destroy(Component& c, float delaySeconds);
    void DestroyNow(Component& c);

    // ---- lookups: active entities only ----
    template <class T>
    T* FindFirst() const {
        T* found = nullptr;
        ForEachActiveEntity([&](Entity& e) {
            found = e.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        ForEachActiveEntity([&](Entity& e) {
            for (T* t : e.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    Entity* FindEntity(std::string_view name) const;
    void ForEachActiveEntity(const std::function<bool(Entity&)>& visit) const;

    // ---- calls into components (errors are caught here, logged, and the frame goes on) ----
    template <class F>
    static void Guard(const char* what, F&& f);

    // ---- internal, used by entities and components ----
    void OnComponentAttached(Component& c);
    void RefreshComponent(Component& c);  // brings its lifecycle in line with its state
    void ActivateTree(Entity& root);      // after building or spawning
    void DeactivateTree(Entity& root);
    void ScheduleCall(Component& owner, const std::string& name, float delay, float period,
                      std::function<void()> fn);
    void CancelCalls(const Component& owner, const std::string* name);
    bool IsCallPending(const Component& owner, const std::string& name) const;
    // Routines: the wait records are the engine's own, so a frame's resumptions stay in one array.
    void StartRoutineNow(RoutineState* s, std::coroutine_handle<> top);
    // Stops one routine of `owner`, or all listed in `all`.
    void StopRoutines(Component& owner, RoutineState* one,
                      std::vector<RoutineHandle>* all = nullptr);
    void OnRoutineFinished(RoutineState* s) { finished_.push_back(s); }

private:
    struct DelayedCall;
    struct TimedDestroy;
    struct PendingLoad;

    void RunFixedSteps();
    void RunStarts();
    void RunList(int list);
    void RunDelayedCalls();
    void RunRoutines(RoutineWait kind);
    void Resume(RoutineState* s, std::coroutine_handle<> leaf);
    void AfterResume();
    void DropWaiters(const std::function<bool(const RoutineWaiter&)>& match);
    void RunDestruction();
    void RunSceneLoads();
    void Register(Component& c);
    void Unregister(Component& c);
    void Compact(int list);
    void DestroyEntityNow(Entity& e);
    void DestroyComponentNow(Component& c);
    // Disables, stops and tells a component it is destroyed; false once it is gone.
    bool TearDown(Component& c);
    void UnloadScene(Scene& s);
    Scene& BuildScene(int buildIndex, LoadMode mode);
    void CheckIndex(int buildIndex) const;
    static Entity* CopyTree(const Entity& src, Scene& dest, Entity* parent, CloneContext& ctx,
                            std::vector<std::pair<const Entity*, Entity*>>& pairs);

    std::vector<SceneEntry> buildList_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* keptAlive_ = nullptr;
    std::unique_ptr<Scene> templates_;

    float fixedFrameTime_ = 1.0f / 60.0f;
    float fixedDeltaTime_ = 1.0f / 60.0f;  // physics steps 60 times per second of game time
    float fixedAccumulator_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    double gameTime_ = 0;
    double realTime_ = 0;
    long frameCount_ = 0;

    std::vector<Component*> lists_[3];  // update, late update, fixed update; null = removed
    bool listDirty_[3] = {false, false, false};
    std::vector<Ref<Component>> pendingStart_;
    std::vector<DelayedCall> calls_;
    uint64_t nextCallId_ = 1;
    RoutineQueues queues_;
    std::vector<RoutineWaiter> spare_[3];
    std::vector<RoutineWaiter> resumeBuffer_[3];
    std::vector<RoutineWaiter>* batch_ = nullptr;  // the list being resumed, taken out of waiting_
    std::vector<RoutineState*> runningStack_;
    std::vector<RoutineState*> stoppedWhileRunning_;
    std::vector<RoutineState*> finished_;
    std::vector<Ref<Entity>> destroyEntities_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<TimedDestroy> timedDestroy_;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<EngineSystem*> systems_;

    struct ServiceRecord {
        std::size_t id;
        void* object;
        void (*destroy)(void*);
        EngineSystem* system;  // null when the service is not part of the frame
        const char* typeName;
    };
    static std::size_t NextServiceId();
    template <class T>
    static std::size_t ServiceId() {
        static const std::size_t id = NextServiceId();
        return id;
    }
    void RegisterService(ServiceRecord record);
    void DestroyServices();
    std::vector<ServiceRecord> services_;  // in order of creation
    std::vector<void*> serviceById_;
    bool servicesClosed_ = false;

    bool tearingDown_ = false;

    void TearDownAll();
    static void MakeCurrent(Engine* engine);
    static inline Engine* current_ = nullptr;
    static inline std::vector<Engine*> live_;  // in order of creation
    [[noreturn]] static void NoEngine();
};

template <class T>
T& Engine::AddService(std::unique_ptr<T> service) {
    static_assert(!std::is_abstract_v<T>, "a service is a concrete type");
    if (!service)
        throw std::invalid_argument(std::string("Engine::AddService: null ") + typeid(T).name());
    T* raw = service.release();  // the record owns it from here, and frees it if it is refused
    EngineSystem* system = nullptr;
    if constexpr (std::is_base_of_v<EngineSystem, T>) system = raw;
    RegisterService({ServiceId<T>(), raw, [](void* p) { delete static_cast<T*>(p); }, system,
                     typeid(T).name()});
    return *raw;
}

template <class F>
void Engine::Guard(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& ex) {
        Log::Error(std::string(what) + ": " + ex.what());
    } catch (...) {
        Log::Error(std::string(what) + ": unknown error");
    }
}

// Game-time shortcuts for components.
namespace Time {
inline float DeltaTime() { return Engine::Current().DeltaTime(); }
inline float TimeScale() { return Engine::Current().TimeScale(); }
inline void SetTimeScale(float s) { Engine::Current().SetTimeScale(s); }
inline double Now() { return Engine::Current().GameTime(); }
inline long FrameCount() { return Engine::Current().FrameCount(); }
inline float FixedDeltaTime() { return Engine::Current().FixedDeltaTime(); }
}  // namespace Time

}  // namespace sd
