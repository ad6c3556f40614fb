#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

class btActionInterface;
class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace sd {

class Collider;
class Rigidbody;
struct BulletWorld;

// What a ray query found.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;  // metres from the ray's origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
};

// The physics simulation of one engine, on Bullet. It steps with the engine's fixed step (60
// times per second of game time): rigid bodies read transforms that were moved from outside,
// static colliders whose entity moved are put in place, Bullet steps once, bodies write
// their poses back, and collision and trigger entries are reported to the components of both
// entities. Each engine has one as a service (engine.Service<PhysicsWorld>()), torn down after
// every collider and body of the engine's scenes.
// Static colliders are found moved by watching their transforms; one that another watcher
// already holds is read at each step instead.
class PhysicsWorld : public EngineSystem, public TransformWatcher {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the engine whose scene holds the component (the current engine for one
    // outside any engine's scene), made on first use.
    static PhysicsWorld& Of(const Component& c);

    Vector3 Gravity() const;
    void SetGravity(Vector3 g);

    void OnFixedStep(float dt) override;
    void OnTransformChanged(Transform& transform) override;
    // Brings colliders and bodies enabled since the last step, and statics that moved, into
    // Bullet now (queries and the vehicle need them before the next step).
    void Flush();

    // Closest hit along the ray within maxDistance; triggers only when asked.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* hit = nullptr,
                 bool hitTriggers = false);

    // What touches `body` after the last step, triggers left out: each touching collider with
    // its rigid body (null for a static collider).
    struct Touch {
        Collider* collider = nullptr;
        Rigidbody* rigidbody = nullptr;
    };
    std::vector<Touch> TouchingOf(const Rigidbody& body) const;
    // The box around every static collider in the world (what a level is built of), false
    // when there is none.
    bool StaticBounds(Vector3& min, Vector3& max) const;

    long StepCount() const { return stepCount_; }
    int BodyCount() const { return static_cast<int>(bodies_.size()); }
    int FollowerCount() const { return static_cast<int>(followers_.size()); }
    btDiscreteDynamicsWorld& Bullet();

    // ---- for colliders, rigid bodies and the vehicle ----
    void Enqueue(Collider& c);
    void Enqueue(Rigidbody& rb);
    // Out of the simulation; `rehome` puts attached colliders back in the queue.
    void Remove(Collider& c);
    void Remove(Rigidbody& rb, bool rehome);
    // An action (the vehicle) that lives on a body: removed, and `onLost` called, when the
    // body leaves the simulation.
    void AddAction(Rigidbody& rb, btActionInterface* action, std::function<void()> onLost);
    void RemoveAction(btActionInterface* action);

private:
    // Kept together so that the per-step check reads one transform and nothing else.
    struct Follower {
        Transform* transform;
        uint64_t seenChange;  // the transform's change count the object was placed at
        Collider* collider;
        bool polled;  // its transform is not watched: read at every step
    };
    struct ActionEntry {
        Rigidbody* body;
        btActionInterface* action;
        std::function<void()> onLost;
    };

    void Detach(Collider& c, bool keepPairs);
    const btCollisionObject* ObjectOf(const Collider& c) const;
    void CarryPairs();
    void BuildBody(Rigidbody& rb);
    void BuildCollider(Collider& c);
    void SyncBodiesIn();
    void SyncFollowers();
    void SyncBodiesOut();
    void ReportContacts();
    bool PlaceFollower(Collider& c);  // false: its scale changed
    void AddFollower(Collider& c);
    void RemoveFollower(Collider& c);
    void UpdateMassProperties(Rigidbody& rb);
    void ReAddBody(Rigidbody& rb);

    std::unique_ptr<BulletWorld> bullet_;
    std::vector<Collider*> pendingColliders_;
    std::vector<Rigidbody*> pendingBodies_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Follower> followers_;
    int polledCount_ = 0;
    std::unordered_map<const Transform*, int> watched_;  // followers per transform we watch
    std::vector<Transform*> dirty_;  // watched transforms moved since the last look
    std::vector<ActionEntry> actions_;
    // Pairs of Bullet objects touching after the last step, sorted.
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> touching_,
        touchingNow_;
    // Colliders that moved to another Bullet object (a static obstacle given a rigid body, or
    // back): what their old object touched still counts as touching, not as a new collision.
    std::vector<std::pair<const btCollisionObject*, Collider*>> moved_;
    long stepCount_ = 0;
};

}  // namespace sd
