/*
 * Runs a game frame by frame and decides when component callbacks happen. Step advances the
 * clocks, then runs input, fixed steps, starts, updates, routines, delayed calls, late updates,
 * drawing, destruction and scene loads in that order. RefreshComponent moves a component through
 * create, enable and disable, while RunStarts gives it OnStart and puts it in the per-callback
 * lists that RunList walks. Callbacks may destroy or disable almost anything, so the code holds
 * Ref handles and looks them up again after a call, blanks list slots instead of erasing them, and
 * queues ordinary destruction for the end of the frame.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"

namespace sd {
namespace {

// Caps the catch-up after a slow frame. With a step of 1/60 s, a 0.5 s frame would call for about
// 30 steps; 8 run and the rest of the time is dropped.
constexpr int kMaxFixedStepsPerFrame = 8;
enum { kUpdateList = 0, kLateList = 1, kFixedList = 2 };
// Indexed by the list constants above, so both must keep the same order; Register uses it to pick
// the lists a component joins.
constexpr uint32_t kListBits[3] = {kCallsUpdate, kCallsLateUpdate, kCallsFixedUpdate};

}  // namespace

// The template scene stays out of scenes_, so lookups and the active-scene walks do not reach it.
// The newest engine becomes the current one.
Engine::Engine() {
    templates_ = std::make_unique<Scene>(nullptr, Scene::Kind::Templates, -1, "Templates");
    scenes_.push_back(std::make_unique<Scene>(this, Scene::Kind::KeptAlive, -1, "KeptAlive"));
    keptAlive_ = scenes_.back().get();
    live_.push_back(this);
    MakeCurrent(this);
}

Engine::~Engine() {
    {
        // The order below matters: components get their last callbacks while scenes and services
        // still exist, then scenes go, then templates, then the services that components may have
        // been using.
        CurrentScope scope(*this);  // components tearing down reach this engine, not another
        TearDownAll();
        for (auto& list : queues_.lists) list.clear();
        scenes_.clear();
        templates_.reset();
        DestroyServices();
    }
    // By now the scope has put the previous engine back, which may be this one. In that case the
    // next line hands over to the most recently created engine left, or to none.
    std::erase(live_, this);
    if (current_ == this) MakeCurrent(live_.empty() ? nullptr : live_.back());
}

// Both pointers must change together, otherwise routines would queue on one engine while
// components talk to another.
void Engine::MakeCurrent(Engine* engine) {
    current_ = engine;
    RoutineQueues::current = engine ? &engine->queues_ : nullptr;
}

Engine::CurrentScope::CurrentScope(Engine& engine) : previous_(current_) { MakeCurrent(&engine); }

Engine::CurrentScope::~CurrentScope() {
    // The engine that was current may have gone meanwhile.
    bool previousLives = std::find(live_.begin(), live_.end(), previous_) != live_.end();
    MakeCurrent(previousLives ? previous_ : (live_.empty() ? nullptr : live_.back()));
}

void Engine::NoEngine() { throw std::logic_error("no engine is running"); }

void Engine::AddSystem(EngineSystem* system) { systems_.push_back(system); }

void Engine::RemoveSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---------------------------------------------------------------- frame loop

void Engine::Step(float realSeconds) {
    // Callbacks in this frame reach this engine through Current(), even if another one was current
    // before the call.
    CurrentScope scope(*this);
    ++frameCount_;
    unscaledDeltaTime_ = realSeconds;
    // Only game time is scaled: a 0.02 s frame at time scale 0.5 adds 0.01 to gameTime_ and 0.02
    // to realTime_. At scale 0 game time stands still while frames go on.
    deltaTime_ = realSeconds * timeScale_;
    gameTime_ += deltaTime_;
    realTime_ += realSeconds;
    queues_.now = gameTime_;
    // Notes how many waiters each queue holds before any callback of this frame can add more.
    for (int k = 0; k < 3; ++k) queues_.ready[k] = queues_.lists[k].size();

    // Walks a copy, so a callback can add or remove systems without breaking the loop; the change
    // counts from the next pass.
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_))
        Guard("input", [&] { s->OnInput(); });
    RunFixedSteps();
    RunStarts();
    RunList(kUpdateList);
    RunRoutines(RoutineWait::Seconds);
    RunRoutines(RoutineWait::NextFrame);
    RunDelayedCalls();
    RunList(kLateList);
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_))
        Guard("draw", [&] { s->OnDraw(); });
    RunRoutines(RoutineWait::EndOfFrame);
    RunDestruction();
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_))
        Guard("frame end", [&] { s->OnFrameEnd(); });
    RunSceneLoads();
    // Closing gaps moves entries and their stored indices, so it waits until the frame's list
    // passes are over.
    for (int i = 0; i < 3; ++i)
        if (listDirty_[i]) Compact(i);
}

void Engine::StepSeconds(float realSeconds) {
    // The small deduction absorbs rounding error: a quotient of 30.00001 gives 30 frames, not 31,
    // while 30.5 still gives 31.
    int frames = static_cast<int>(std::ceil(realSeconds / fixedFrameTime_ - 1e-4));
    StepFrames(frames);
}

void Engine::RunFixedSteps() {
    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    while (fixedAccumulator_ + kTimeEpsilon >= fixedDeltaTime_ && steps < kMaxFixedStepsPerFrame) {
        RunList(kFixedList);
        for (EngineSystem* s : std::vector<EngineSystem*>(systems_))
            Guard("fixed step", [&] { s->OnFixedStep(fixedDeltaTime_); });
        fixedAccumulator_ -= fixedDeltaTime_;
        ++steps;
    }
    if (steps == kMaxFixedStepsPerFrame)
        fixedAccumulator_ = 0;  // a long frame drops time, not the game
    // The epsilon in the loop test lets a step run when the time is a hair short, which can leave
    // a tiny negative remainder.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

void Engine::RunStarts() {
    // An OnStart may enable further components, which join pendingStart_. Looping until it is
    // empty starts those in the same frame, before the first update.
    while (!pendingStart_.empty()) {
        std::vector<Ref<Component>> batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (Ref<Component>& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared before the checks, so a component that was disabled while waiting can be
            // queued again when it is next enabled.
            c->startPending_ = false;
            if (!c->running_ || c->started_) continue;
            c->started_ = true;
            Guard(c->TypeName(), [&] { c->OnStart(); });
            // OnStart may have destroyed or disabled the component, so it is looked up again and
            // joins the lists only if it still runs. Since Guard catches errors, a failed OnStart
            // does not prevent this.
            if ((c = ref.Get()) && c->running_) Register(*c);
        }
    }
}

void Engine::RunList(int list) {
    std::vector<Component*>& items = lists_[list];
    // The count is fixed up front: a component registered during this pass is first called in the
    // next one. Indexing also survives the vector growing, which an iterator would not.
    const size_t n = items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = items[i];
        if (!c) continue;
        try {
            switch (list) {
                case kUpdateList:
                    c->OnUpdate();
                    break;
                case kLateList:
                    c->OnLateUpdate();
                    break;
                default:
                    c->OnFixedUpdate();
                    break;
            }
        } catch (const std::exception& ex) {
            // The slot is read again because the callback may have unregistered or freed its own
            // component before throwing; the slot is then null and c must not be touched.
            Log::Error(std::string(items[i] ? items[i]->TypeName() : "component") + ": " +
                       ex.what());
        }
    }
}

// Harmless to repeat, since a listIndex_ of 0 or more means the component is already listed. The
// stored index lets Unregister find the slot without a search.
void Engine::Register(Component& c) {
    for (int i = 0; i < 3; ++i) {
        if ((c.callbacks_ & kListBits[i]) && c.listIndex_[i] < 0) {
            c.listIndex_[i] = static_cast<int>(lists_[i].size());
            lists_[i].push_back(&c);
        }
    }
}

void Engine::Unregister(Component& c) {
    for (int i = 0; i < 3; ++i) {
        if (c.listIndex_[i] >= 0) {
            // The slot is blanked, not erased, because RunList may be in the middle of this list
            // and erasing would shift entries past its index.
            lists_[i][c.listIndex_[i]] = nullptr;
            c.listIndex_[i] = -1;
            listDirty_[i] = true;
        }
    }
}

// Keeps the calling order: [A, null, B] becomes [A, B] and B's index goes from 2 to 1. As out
// never passes i, no unread entry is overwritten.
void Engine::Compact(int list) {
    std::vector<Component*>& items = lists_[list];
    size_t out = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        items[i]->listIndex_[list] = static_cast<int>(out);
        items[out++] = items[i];
    }
    items.resize(out);
    listDirty_[list] = false;
}

// ---------------------------------------------------------------- lifecycle

void Engine::OnComponentAttached(Component& c) {
    if (c.entity_->ActiveInHierarchy()) RefreshComponent(c);
}

// Compares what the component should be with what it is and makes the missing callbacks, so
// calling it with nothing changed does nothing. OnCreate runs once, when the entity is first
// active, even if the component itself is disabled.
void Engine::RefreshComponent(Component& c) {
    Ref<Component> ref(c);
    Entity& e = *c.entity_;
    if (!e.scene_ || !e.scene_->IsLive() || c.destroyRequested_ || tearingDown_) return;
    bool entityActive = e.ActiveInHierarchy();
    if (entityActive && !c.created_) {
        // Set before the callback, so a refresh triggered from inside OnCreate does not create it
        // twice. The same goes for running_ around OnEnable and OnDisable.
        c.created_ = true;
        Guard(c.TypeName(), [&] { c.OnCreate(); });
        if (!ref || c.destroyRequested_ || e.destroyRequested_) return;
    }
    bool should = entityActive && c.enabled_;
    if (should && !c.running_) {
        c.running_ = true;
        Guard(c.TypeName(), [&] { c.OnEnable(); });
        if (!ref) return;
        // OnEnable may have switched the component off again. A first-time component waits for
        // OnStart before it gets updates; one that has started before rejoins the lists directly.
        if (c.running_) {
            if (!c.started_) {
                if (!c.startPending_) {
                    c.startPending_ = true;
                    pendingStart_.push_back(ref);
                }
            } else {
                Register(c);
            }
        }
    } else if (!should && c.running_) {
        c.running_ = false;
        Unregister(c);
        Guard(c.TypeName(), [&] { c.OnDisable(); });
    }
}

namespace {
// Pre-order over the entities that are active below `root`, the root itself included.
void CollectActive(Entity& root, std::vector<Ref<Entity>>& out, bool rootRegardless) {
    // DeactivateTree passes rootRegardless, because its root may already be switched off and would
    // otherwise be left out with everything below it.
    if (!rootRegardless && !root.ActiveSelf()) return;
    out.emplace_back(root);
    for (Transform* c : root.GetTransform().Children()) {
        c->GetEntity().Walk(false, [&](Entity& e) {
            out.emplace_back(e);
            return true;
        });
    }
}
}  // namespace

void Engine::ActivateTree(Entity& root) {
    if (!root.ActiveInHierarchy()) return;
    // Handles are collected first because the callbacks can create, destroy or move entities while
    // the tree is being processed. Components are listed per entity only when its turn comes.
    std::vector<Ref<Entity>> entities;
    CollectActive(root, entities, false);
    for (Ref<Entity>& er : entities) {
        std::vector<Ref<Component>> comps;
        if (!er) continue;
        for (auto& c : er->components_) comps.emplace_back(c.get());
        for (Ref<Component>& cr : comps)
            if (Component* c = cr.Get(); c && er && er->ActiveInHierarchy()) RefreshComponent(*c);
    }
}

void Engine::DeactivateTree(Entity& root) {
    std::vector<Ref<Entity>> entities;
    CollectActive(root, entities, true);
    for (Ref<Entity>& er : entities) {
        std::vector<Ref<Component>> comps;
        if (!er) continue;
        for (auto& c : er->components_) comps.emplace_back(c.get());
        for (Ref<Component>& cr : comps) {
            if (Component* c = cr.Get()) {
                RefreshComponent(*c);
                // Looked up again, as OnDisable may have destroyed it. Routines stop even for a
                // component that was not running; delayed calls are not cancelled here.
                if ((c = cr.Get())) c->StopAllRoutines();
            }
        }
    }
}

// ---------------------------------------------------------------- delayed calls

void Engine::ScheduleCall(Component& owner, const std::string& name, float delay, float period,
                          std::function<void()> fn) {
    // The due time is absolute game time: a delay of 2 at time 10 is due at 12, and a time scale
    // of 0 holds it back. A negative period means the call runs once.
    calls_.push_back(DelayedCall{nextCallId_++, Ref<Component>(owner), name, gameTime_ + delay,
                                 period, std::move(fn)});
}

// A null name cancels every call of the owner. Entries are only marked, since RunDelayedCalls may
// be going through them; it removes them when it finishes.
void Engine::CancelCalls(const Component& owner, const std::string* name) {
    for (DelayedCall& call : calls_)
        if (call.owner == &owner && (!name || call.name == *name)) call.cancelled = true;
}

bool Engine::IsCallPending(const Component& owner, const std::string& name) const {
    for (const DelayedCall& call : calls_)
        if (!call.cancelled && call.owner == &owner && call.name == name) return true;
    return false;
}

// Runs the calls that are due at its start. One scheduled by another call, even with no delay,
// waits for the next frame.
void Engine::RunDelayedCalls() {
    std::vector<size_t> due;
    for (size_t i = 0; i < calls_.size(); ++i) {
        if (!calls_[i].cancelled && calls_[i].due <= gameTime_ + kTimeEpsilon) due.push_back(i);
    }
    // Earliest due time first; equal times fall back to the id, which is the order of scheduling.
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        return calls_[a].due != calls_[b].due ? calls_[a].due < calls_[b].due
                                              : calls_[a].id < calls_[b].id;
    });
    std::vector<uint64_t> ids;
    for (size_t i : due) ids.push_back(calls_[i].id);
    for (uint64_t id : ids) {
        // Look the call up again: a call may schedule or cancel others.
        auto it = std::find_if(calls_.begin(), calls_.end(),
                               [&](const DelayedCall& c) { return c.id == id; });
        if (it == calls_.end() || it->cancelled) continue;
        if (!it->owner) {
            it->cancelled = true;
            continue;
        }
        // Copied because the function may schedule another call, which can reallocate calls_ and
        // leave the iterator dangling. For the same reason the entry is updated before the call.
        std::function<void()> fn = it->fn;
        const char* what = it->owner->TypeName();
        if (it->period >= 0) {
            // Counts from the planned time, not the actual one, so the rhythm does not drift: due
            // at 2.0 with period 0.5 and run at 2.1, it is next due at 2.5. The minimum keeps the
            // due time moving when the period is 0.
            it->due += std::max(it->period, 1e-6f);
        } else {
            it->cancelled = true;
        }
        Guard(what, fn);
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                [](const DelayedCall& c) { return c.cancelled; }),
                 calls_.end());
}

// ---------------------------------------------------------------- destruction

void Engine::Destroy(Entity& e) {
    // The flag is set when destruction begins, not here, so an entity can be queued twice in a
    // frame; the second entry then finds it gone or already marked.
    if (e.destroyRequested_) return;
    destroyEntities_.emplace_back(e);
}

void Engine::Destroy(Entity& e, float delaySeconds) {
    // Measured in game time. The handle lets the target vanish earlier by other means, in which
    // case nothing happens when the time comes.
    timedDestroy_.push_back(TimedDestroy{gameTime_ + delaySeconds, Ref<Entity>(e), {}});
}

void Engine::Destroy(Component& c) { destroyComponents_.emplace_back(c); }

void Engine::Destroy(Component& c, float delaySeconds) {
    timedDestroy_.push_back(TimedDestroy{gameTime_ + delaySeconds, {}, Ref<Component>(c)});
}

void Engine::DestroyNow(Entity& e) { DestroyEntityNow(e); }
void Engine::DestroyNow(Component& c) { DestroyComponentNow(c); }

void Engine::RunDestruction() {
    for (auto it = timedDestroy_.begin(); it != timedDestroy_.end();) {
        if (it->due <= gameTime_ + kTimeEpsilon) {
            if (Entity* e = it->entity.Get()) destroyEntities_.emplace_back(*e);
            if (Component* c = it->component.Get()) destroyComponents_.emplace_back(*c);
            it = timedDestroy_.erase(it);
        } else {
            ++it;
        }
    }
    // OnDestroy and OnDisable may ask for more destruction, which joins the queues and is
    // completed in this frame. Each queue is moved out first so that it can grow during the pass.
    while (!destroyEntities_.empty() || !destroyComponents_.empty()) {
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.Get()) DestroyComponentNow(*c);
        auto ents = std::move(destroyEntities_);
        destroyEntities_.clear();
        for (auto& r : ents)
            if (Entity* e = r.Get()) DestroyEntityNow(*e);
    }
}

// The flag goes up first so that RefreshComponent leaves the component alone from here on. Either
// callback may free it, hence the check after OnDisable and the result; OnDestroy is only for
// components that had OnCreate.
bool Engine::TearDown(Component& c) {
    Ref<Component> ref(c);
    c.destroyRequested_ = true;
    if (c.entity_) ++c.entity_->componentsVersion_;
    if (c.running_) {
        c.running_ = false;
        Unregister(c);
        Guard(c.TypeName(), [&] { c.OnDisable(); });
    }
    if (!ref) return false;
    c.StopAllRoutines();
    CancelCalls(c, nullptr);
    if (c.created_) Guard(c.TypeName(), [&] { c.OnDestroy(); });
    return static_cast<bool>(ref);
}

void Engine::DestroyComponentNow(Component& c) {
    if (c.destroyRequested_) return;
    if (!TearDown(c)) return;
    Entity& e = *c.entity_;
    // Searched for after the callbacks, which may have changed the component list. Erasing the
    // entry frees c.
    auto it = std::find_if(e.components_.begin(), e.components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it != e.components_.end()) {
        e.components_.erase(it);
        ++e.componentsVersion_;
    }
}

void Engine::DestroyEntityNow(Entity& root) {
    if (root.destroyRequested_) return;
    std::vector<Entity*> subtree;
    root.Walk(true, [&](Entity& e) {
        subtree.push_back(&e);
        return true;
    });
    // The whole subtree is marked before any callback runs, so a nested request to destroy one of
    // these entities returns at once.
    for (Entity* e : subtree) e->destroyRequested_ = true;
    std::vector<Ref<Entity>> refs(subtree.begin(), subtree.end());
    // Children before parents, last component first.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        Entity* e = it->Get();
        if (!e) continue;
        // The index is checked again on each round because a callback may have shortened the list.
        for (size_t i = e->components_.size(); i-- > 0;) {
            if (i < e->components_.size()) TearDown(*e->components_[i]);
        }
    }
    Entity* r = refs.front().Get();
    if (!r) return;
    r->GetTransform().DetachFromParent();
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        Entity* e = it->Get();
        if (!e) continue;
        // Children are freed before their parent, so the parent's links to them must be dropped
        // before it is released itself.
        e->transform_.children_.clear();
        e->transform_.parent_ = nullptr;
        e->ActivityChanged();
        Scene* s = e->scene_;
        std::unique_ptr<Entity> owned = s ? s->Release(e) : nullptr;
        // `owned` frees the entity here; an entity without a scene was never ours to free.
    }
}

void Engine::TearDownAll() {
    // Every component of every scene is disabled before any is destroyed, so an OnDestroy
    // never meets a neighbour that still runs; nothing starts once this has begun.
    tearingDown_ = true;
    pendingLoads_.clear();
    std::vector<Scene*> all;
    for (auto& s : scenes_) all.push_back(s.get());
    all.push_back(templates_.get());
    std::vector<Ref<Component>> comps;
    for (Scene* s : all) {
        for (auto e = s->entities_.rbegin(); e != s->entities_.rend(); ++e) {
            (*e)->destroyRequested_ = true;
            for (auto c = (*e)->components_.rbegin(); c != (*e)->components_.rend(); ++c) {
                // Components already marked had their callbacks from TearDown; skipping them
                // avoids a second OnDestroy.
                if ((*c)->destroyRequested_) continue;  // already torn down
                (*c)->destroyRequested_ = true;
                ++(*e)->componentsVersion_;
                comps.emplace_back(c->get());
            }
        }
    }
    for (Ref<Component>& ref : comps) {
        Component* c = ref.Get();
        if (!c || !c->running_) continue;
        c->running_ = false;
        Unregister(*c);
        Guard(c->TypeName(), [&] { c->OnDisable(); });
    }
    for (Ref<Component>& ref : comps) {
        // Each line looks the component up anew, because the step before it may have led to its
        // removal.
        if (Component* c = ref.Get()) c->StopAllRoutines();
        if (Component* c = ref.Get()) CancelCalls(*c, nullptr);
        if (Component* c = ref.Get(); c && c->created_)
            Guard(c->TypeName(), [&] { c->OnDestroy(); });
    }
}

// ---------------------------------------------------------------- entities

Entity& Engine::CreateEntity(const std::string& name) {
    Scene* s = activeScene_ ? activeScene_ : &CreateScene("Untitled");
    return s->CreateEntity(name);
}

// Copies entities only, parents before children, and records each pair; Spawn adds the components
// once the whole tree exists.
Entity* Engine::CopyTree(const Entity& src, Scene& dest, Entity* parent, CloneContext& ctx,
                         std::vector<std::pair<const Entity*, Entity*>>& pairs) {
    Entity& e = dest.CreateEntity(src.name);
    e.tag = src.tag;
    e.layer = src.layer;
    e.isStatic = src.isStatic;
    // Copies start inactive where the original is; no lifecycle runs until the tree is complete.
    e.GetTransform().SetLocalPosition(src.GetTransform().LocalPosition());
    e.GetTransform().SetLocalRotation(src.GetTransform().LocalRotation());
    e.GetTransform().SetLocalScale(src.GetTransform().LocalScale());
    if (parent) {
        // CreateEntity made the copy a root of the scene, so it must leave that list before it
        // hangs under a parent.
        dest.RemoveRoot(&e);
        e.GetTransform().parent_ = &parent->GetTransform();
        e.ActivityChanged();
        parent->GetTransform().children_.push_back(&e.GetTransform());
    }
    ctx.Map(src, e);
    pairs.emplace_back(&src, &e);
    for (const Transform* c : src.GetTransform().Children())
        CopyTree(c->GetEntity(), dest, &e, ctx, pairs);
    return &e;
}

Entity& Engine::Spawn(const Entity& original, Vector3 position, Quaternion rotation,
                      Transform* parent) {
    Scene* dest = parent ? parent->GetEntity().GetScene() : activeScene_;
    if (!dest) dest = &CreateScene("Untitled");
    bool wasBuilding = dest->building_;
    dest->building_ = true;  // holds lifecycles back until every copy exists
    Entity* root;
    {
        CloneContext ctx;
        std::vector<std::pair<const Entity*, Entity*>> pairs;
        root = CopyTree(original, *dest, nullptr, ctx, pairs);
        for (auto& [src, dst] : pairs) {
            dst->activeSelf_ = src->activeSelf_;
            dst->ActivityChanged();
            for (const auto& c : src->components_) {
                if (c->destroyRequested_) continue;
                std::unique_ptr<Component> copy = c->CloneComponent();
                ctx.Map(*c, *copy);
                dst->Attach(std::move(copy));
            }
        }
        // Comes after every entity and component pair has been mapped, so a link to a later part
        // of the tree can be resolved as well.
        ctx.Apply();
    }
    // The parent is linked only after copying, so spawning an entity beneath itself does not make
    // the copy part of what is being copied.
    if (parent) {
        dest->RemoveRoot(root);
        root->transform_.parent_ = parent;
        root->ActivityChanged();
        parent->children_.push_back(&root->transform_);
    }
    // Placed after parenting, since the pose is in world space, and before activation, so OnCreate
    // already sees the final position.
    root->GetTransform().SetPositionAndRotation(position, rotation);
    // Restores the earlier value instead of clearing it, so a spawn inside a scene still being
    // built does not end that build early.
    dest->building_ = wasBuilding;
    if (dest->IsLive()) ActivateTree(*root);
    return *root;
}

// With a parent, the original's local pose is read relative to it: local (1, 2, 0) under an
// unrotated, unscaled parent at (10, 0, 0) lands at (11, 2, 0). Without one, the copy takes the
// original's world pose.
Entity& Engine::Spawn(const Entity& original, Transform* parent) {
    const Transform& t = original.GetTransform();
    if (!parent) return Spawn(original, t.Position(), t.Rotation(), nullptr);
    Matrix4x4 m = parent->LocalToWorldMatrix();
    return Spawn(original, m.MultiplyPoint(t.LocalPosition()),
                 parent->Rotation() * t.LocalRotation(), parent);
}

Entity& Engine::Spawn(const Template& original, Vector3 position, Quaternion rotation,
                      Transform* parent) {
    return Spawn(original.Root(), position, rotation, parent);
}

// ---------------------------------------------------------------- lookups

void Engine::ForEachActiveEntity(const std::function<bool(Entity&)>& visit) const {
    for (const auto& scene : scenes_) {
        // A copy of the root list, so a visitor may create roots during the walk. A visitor that
        // returns false ends the search in the remaining scenes too.
        std::vector<Entity*> roots = scene->roots_;
        for (Entity* r : roots)
            if (!r->Walk(false, visit)) return;
    }
}

Entity* Engine::FindEntity(std::string_view name) const {
    Entity* found = nullptr;
    ForEachActiveEntity([&](Entity& e) {
        // An entity merely queued for the end of the frame is still found; it drops out once its
        // destruction has begun.
        if (e.name == name && !e.destroyRequested_) found = &e;
        return found == nullptr;
    });
    return found;
}

}  // namespace sd
