#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace sd {

class Engine;
class Entity;
class Transform;
class Collider;        // defined by the physics layer
struct CollisionInfo;  // defined by the physics layer
struct PointerEvent;   // defined by the user-interface layer

// Which per-frame callbacks a component kind overrides; the engine lists a component only
// where it has work to do.
enum CallbackBits : uint32_t {
    kCallsUpdate = 1,
    kCallsLateUpdate = 2,
    kCallsFixedUpdate = 4,
    kTakesPointerEvents = 8,  // not listed: tells the interface which entity a tap bubbles up to
};

// A behaviour attached to an entity. The engine tells it when it is created, enabled,
// started, every frame, late in the frame, at each fixed step, disabled and destroyed.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    virtual const char* TypeName() const = 0;
    virtual uint32_t Callbacks() const = 0;

    // Lifecycle. OnCreate runs once, the first time the entity is active in a live scene.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollision(const CollisionInfo&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnPointerEvent(const PointerEvent&) {}

    Entity& GetEntity() const { return *entity_; }
    Transform& GetTransform() const;
    bool HasEntity() const { return entity_ != nullptr; }
    // The engine whose scene holds this component; the current engine for one outside any
    // engine's scene (a template, a copy not yet placed). Throws when no engine runs.
    Engine& EngineOrCurrent() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsCreated() const { return created_; }
    bool IsStarted() const { return started_; }

    // Routines: run at once up to their first wait; end when the entity is deactivated or
    // destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();
    int RunningRoutineCount() const;

    // Delayed calls by name, in game time; they run while this component lives.
    void CallLater(const std::string& name, float seconds, std::function<void()> fn);
    void CallRepeating(const std::string& name, float delay, float period,
                       std::function<void()> fn);
    void CancelCalls(const std::string& name);
    bool IsCallPending(const std::string& name) const;

    template <class T>
    T* GetComponent() const;

private:
    friend class Entity;
    friend class Engine;
    friend class RoutineScheduler;

    Entity* entity_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool running_ = false;  // listed with the engine: enabled on an active entity in a live scene
    bool destroyRequested_ = false;
    bool startPending_ = false;
    uint32_t callbacks_ = 0;
    int listIndex_[3] = {-1, -1, -1};
    std::vector<RoutineHandle> routines_;
};

template <class T>
constexpr uint32_t ComputeCallbacks() {
    uint32_t bits = 0;
    if (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) bits |= kCallsUpdate;
    if (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>)
        bits |= kCallsLateUpdate;
    if (!std::is_same_v<decltype(&T::OnFixedUpdate), void (Component::*)()>)
        bits |= kCallsFixedUpdate;
    if (!std::is_same_v<decltype(&T::OnPointerEvent), void (Component::*)(const PointerEvent&)>)
        bits |= kTakesPointerEvents;
    return bits;
}

}  // namespace sd

// Declares what every concrete component kind needs: copying for templates, its kind name,
// and the per-frame callbacks it overrides.
#define SD_COMPONENT(Type)                                             \
public:                                                                \
    std::unique_ptr<::sd::Component> CloneComponent() const override { \
        return std::make_unique<Type>(*this);                          \
    }                                                                  \
    static constexpr const char* StaticTypeName() { return #Type; }    \
    const char* TypeName() const override { return #Type; }            \
    uint32_t Callbacks() const override { return ::sd::ComputeCallbacks<Type>(); }
