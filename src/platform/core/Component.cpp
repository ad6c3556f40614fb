/*
 * Connects a component to the engine that runs it, found through its entity and scene, and passes
 * enabling, routines and delayed calls on to it. Without such an engine, starting a routine or
 * scheduling a call throws, while stopping routines is done locally and cancelling calls does
 * nothing. Started routines are held in routines_ until they are stopped or the component goes.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace sd {
namespace {

Engine* EngineOf(const Component& c) {
    if (!c.HasEntity() || !c.GetEntity().GetScene()) return nullptr;
    return c.GetEntity().GetScene()->GetEngine();
}

Engine& RequireEngine(const Component& c) {
    Engine* e = EngineOf(c);
    if (!e) throw std::logic_error(std::string(c.TypeName()) + " is not in a live scene");
    return *e;
}

}  // namespace

Engine& Component::EngineOrCurrent() const {
    Engine* e = EngineOf(*this);
    return e ? *e : Engine::Current();
}

// Only the enabled flag is copied. Entity, lifecycle flags, list positions and routines keep their
// defaults, so a clone starts unattached and not yet created.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() {
    // Teardown stops routines before this; one started later (from OnDestroy) ends here.
    for (auto& r : routines_) {
        r->stopped = true;
        r->DestroyFrame();
    }
}

Transform& Component::GetTransform() const { return entity_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // The flag is set before the engine is told, so the refresh sees the new value. Outside a live
    // scene only the flag changes.
    if (Engine* e = EngineOf(*this); e && entity_->GetScene()->IsLive()) e->RefreshComponent(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && running_; }

RoutineHandle Component::StartRoutine(Routine routine) {
    Engine& engine = RequireEngine(*this);
    RoutineHandle state(new RoutineState());
    Routine::Handle h = routine.Release();
    if (!h) return state;
    state->owner = this;
    state->top = h;
    h.promise().state = state.get();
    h.promise().owner = this;
    // Routines of an inactive entity never run.
    if (!entity_->ActiveInHierarchy()) {
        state->stopped = true;
        state->DestroyFrame();
        return state;
    }
    // Listed before it starts, because the routine runs at once up to its first wait and its body
    // may already ask for the running count.
    routines_.push_back(state);
    engine.StartRoutineNow(state.get(), h);
    return state;
}

void Component::StopRoutine(const RoutineHandle& routine) {
    if (!routine || routine->stopped) return;
    if (Engine* e = EngineOf(*this)) {
        e->StopRoutines(*this, routine.get());
    } else {
        routine->stopped = true;
        routine->DestroyFrame();
    }
    routines_.erase(std::remove(routines_.begin(), routines_.end(), routine), routines_.end());
}

void Component::StopAllRoutines() {
    if (routines_.empty()) return;
    // The handles move to a local list, which keeps them alive while frames are destroyed;
    // destructors run by that find routines_ already empty.
    auto list = std::move(routines_);
    routines_.clear();
    if (Engine* e = EngineOf(*this)) {
        e->StopRoutines(*this, nullptr, &list);
    } else {
        for (auto& r : list) {
            r->stopped = true;
            r->DestroyFrame();
        }
    }
}

int Component::RunningRoutineCount() const {
    int n = 0;
    // The list may still hold routines that are over, so its size is not the answer.
    for (auto& r : routines_) n += (!r->done && !r->stopped) ? 1 : 0;
    return n;
}

void Component::CallLater(const std::string& name, float seconds, std::function<void()> fn) {
    // The period of -1 stands where CallRepeating passes its own.
    RequireEngine(*this).ScheduleCall(*this, name, seconds, -1, std::move(fn));
}

void Component::CallRepeating(const std::string& name, float delay, float period,
                              std::function<void()> fn) {
    RequireEngine(*this).ScheduleCall(*this, name, delay, period, std::move(fn));
}

void Component::CancelCalls(const std::string& name) {
    if (Engine* e = EngineOf(*this)) e->CancelCalls(*this, &name);
}

bool Component::IsCallPending(const std::string& name) const {
    Engine* e = EngineOf(*this);
    return e && e->IsCallPending(*this, name);
}

// Destroying a coroutine leaves its handle dangling, so the handle is cleared and a second call
// does nothing.
void RoutineState::DestroyFrame() {
    if (top) {
        top.destroy();
        top = {};
    }
}

}  // namespace sd
