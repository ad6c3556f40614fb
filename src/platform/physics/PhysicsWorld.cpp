/*
 * Steps a Bullet world and keeps it in agreement with entity transforms and component settings.
 * New components wait in queues until Flush builds them, bodies first, because a collider looks up
 * the tree for a built body to join. A solid one becomes a child of that body's compound; a
 * trigger or ownerless collider gets its own object and a follower entry. A fixed step flushes,
 * pushes outside changes in, simulates, writes poses back and reports contacts. Touching pairs are
 * keyed by Bullet object, so a collider that changes object has its pairs carried across.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

namespace sd {
namespace {

// Compares addresses without reading the object, so obj may already be destroyed.
template <class Pairs>
void ForgetPairs(Pairs& pairs, const btCollisionObject* obj) {
    std::erase_if(pairs, [&](const auto& p) { return p.first == obj || p.second == obj; });
}

btTransform EntityPose(const Transform& t) { return ToBt(t.Position(), t.Rotation()); }

Vector3 AbsScale(Vector3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// Converts drag to the fraction of speed lost per second. Drag 0.6 gives 1 - exp(-0.6), about
// 0.45; negative drag counts as 0, and very high drag stops at 0.999.
float DampingFromDrag(float drag) {
    // Bullet keeps (1 - damping) ^ dt of the speed; drag keeps about exp(-drag * dt).
    float d = 1 - std::exp(-std::max(drag, 0.0f));
    return std::clamp(d, 0.0f, 0.999f);
}

// Bullet puts a body's origin at its centre of mass, while an entity's origin can be elsewhere.
// Multiplying an entity pose by this gives the body pose, and multiplying by its inverse goes
// back. With centre (0, 1, 0), an unrotated entity at height 5 has its body at height 6.
btTransform ComOffset(const Vector3& com) {
    return btTransform(btQuaternion::getIdentity(), ToBt(com));
}

// A collider with no material gets friction 0.6 and no bounce, the same as a default
// PhysicsMaterial.
void ApplyMaterial(btCollisionObject& obj, const Collider& c) {
    const PhysicsMaterial* m = c.sharedMaterial.get();
    obj.setFriction(m ? m->dynamicFriction : 0.6f);
    obj.setRestitution(m ? m->bounciness : 0.0f);
}

}  // namespace

// ---------------------------------------------------------------- life

PhysicsWorld::PhysicsWorld(Engine& /*engine*/) : bullet_(std::make_unique<BulletWorld>()) {}

// The actions are raw pointers held for others, so they are taken out of the world without being
// deleted, and onLost is not called.
PhysicsWorld::~PhysicsWorld() {
    for (ActionEntry& a : actions_) bullet_->world->removeAction(a.action);
}

PhysicsWorld& PhysicsWorld::Of(const Component& c) {
    return c.EngineOrCurrent().Service<PhysicsWorld>();
}

btDiscreteDynamicsWorld& PhysicsWorld::Bullet() { return *bullet_->world; }

Vector3 PhysicsWorld::Gravity() const { return FromBt(bullet_->world->getGravity()); }

void PhysicsWorld::SetGravity(Vector3 g) {
    bullet_->world->setGravity(ToBt(g));
    // Bullet's world passes new gravity on to active bodies but not to sleeping ones, which would
    // wake with the old value; hence the explicit loop.
    for (Rigidbody* rb : bodies_) {
        RigidbodyState& st = rb->State();
        if (st.gravity) st.body->setGravity(ToBt(g));
    }
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::OnFixedStep(float dt) {
    Flush();
    SyncBodiesIn();
    bullet_->Step(dt);
    ++stepCount_;
    SyncBodiesOut();
    ReportContacts();
}

// Loops because building a body can queue colliders that now belong to it. Bodies go first in each
// round, since FindOwner accepts just those that already have a Bullet body.
void PhysicsWorld::Flush() {
    while (!pendingBodies_.empty() || !pendingColliders_.empty()) {
        std::vector<Rigidbody*> bodies = std::move(pendingBodies_);
        pendingBodies_.clear();
        for (Rigidbody* rb : bodies)
            if (rb->State().pending) BuildBody(*rb);
        std::vector<Collider*> colliders = std::move(pendingColliders_);
        pendingColliders_.clear();
        for (Collider* c : colliders)
            if (c->State().pending) BuildCollider(*c);
    }
    SyncFollowers();  // carries the pairs of moved colliders too
}

// A trigger can have both an owner and an object of its own, so its own object is looked at first.
// The result is null for a collider that is not built or has no shape.
const btCollisionObject* PhysicsWorld::ObjectOf(const Collider& c) const {
    const ColliderState& st = c.State();
    if (st.object) return st.object.get();
    if (st.owner && st.shape) return st.owner->State().body.get();
    return nullptr;
}

// Rewrites touching pairs from a collider's old object to its new one: (old, X) becomes (now, X),
// so the contact does not count as a new collision. If the collider has no new object, the pair is
// dropped.
void PhysicsWorld::CarryPairs() {
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> carried;
    for (auto& [old, c] : moved_) {
        const btCollisionObject* now = ObjectOf(*c);
        for (auto& p : touching_) {
            const btCollisionObject* other = p.first == old    ? p.second
                                             : p.second == old ? p.first
                                                               : nullptr;
            // Pairs hold the lower address first; without this order the same contact could be
            // stored in two forms and the sort and unique below would miss it.
            if (other && now)
                carried.push_back(now < other ? std::make_pair(now, other)
                                              : std::make_pair(other, now));
        }
    }
    // A separate pass, because several colliders may have left the same old body and each needs to
    // find its pairs before they go.
    for (auto& [old, c] : moved_) ForgetPairs(touching_, old);
    moved_.clear();
    touching_.insert(touching_.end(), carried.begin(), carried.end());
    std::sort(touching_.begin(), touching_.end());
    touching_.erase(std::unique(touching_.begin(), touching_.end()), touching_.end());
}

// Compares the public fields of each body with the values last given to Bullet and passes on what
// differs. Assigning a field such as mass or drag therefore takes effect at the next step.
void PhysicsWorld::SyncBodiesIn() {
    for (Rigidbody* rb : bodies_) {
        RigidbodyState& st = rb->State();
        btRigidBody& body = *st.body;
        if (rb->mass != st.mass || rb->isKinematic != st.kinematic) {
            bool regroup = rb->isKinematic != st.kinematic;
            st.kinematic = rb->isKinematic;
            // A kinematic body must not fall asleep, or it would stop following its entity; a
            // dynamic one gets normal sleeping back.
            if (regroup) {
                int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
                body.setCollisionFlags(st.kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT
                                                    : flags);
                body.forceActivationState(st.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
            }
            UpdateMassProperties(*rb);
            // Comes after the mass update, so that Bullet sees the right mass and flags when the
            // body is added again.
            if (regroup) ReAddBody(*rb);
        }
        if (rb->useGravity != st.gravity) {
            st.gravity = rb->useGravity;
            // The flag keeps the world from giving this body its gravity later, but does not clear
            // what the body already has, so that is set as well.
            int flags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
            body.setFlags(st.gravity ? flags : flags | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(st.gravity ? bullet_->world->getGravity() : btVector3(0, 0, 0));
            body.activate();
        }
        if (rb->drag != st.drag || rb->angularDrag != st.angularDrag) {
            st.drag = rb->drag;
            st.angularDrag = rb->angularDrag;
            body.setDamping(DampingFromDrag(st.drag), DampingFromDrag(st.angularDrag));
        }
        const Transform& t = rb->GetTransform();
        // SyncBodiesOut records the count after its own write, so a difference here means that
        // something else moved the entity.
        if (t.ChangeCount() != st.seenChange) {
            // Moved from outside since the last step: the body goes there.
            btTransform pose = EntityPose(t) * ComOffset(st.centerOfMass);
            body.setWorldTransform(pose);
            // For a kinematic body the old interpolation pose is left in place: Bullet derives its
            // velocity from the distance between the two, which lets it push what it touches. A
            // dynamic body is teleported and gains no speed from the jump.
            if (!st.kinematic) body.setInterpolationWorldTransform(pose);
            body.activate();
            st.seenChange = t.ChangeCount();
        }
        // The sums gathered by AddForce and AddTorque are handed over once and zeroed, so a
        // lasting push has to be added anew for each step.
        if (st.force != Vector3::Zero() || st.torque != Vector3::Zero()) {
            body.applyCentralForce(ToBt(st.force));
            body.applyTorque(ToBt(st.torque));
            body.activate();
            st.force = st.torque = Vector3::Zero();
        }
    }
}

// Puts objects with their own follower entry where their transforms now are. Watched transforms
// come from dirty_, the rest from a sweep of the list.
void PhysicsWorld::SyncFollowers() {
    if (!moved_.empty()) CarryPairs();
    // Rebuilding removes and appends entries in followers_, which would upset the loops below, so
    // these colliders are collected first.
    std::vector<Collider*> rescaled;
    auto check = [&](Follower& f) {
        if (f.transform->ChangeCount() != f.seenChange && !PlaceFollower(*f.collider))
            rescaled.push_back(f.collider);
    };
    if (!dirty_.empty()) {
        std::vector<Transform*> dirty;
        // Swapped out, so that changes reported from now on land in a fresh list and not in the
        // one being walked.
        dirty.swap(dirty_);
        for (Transform* t : dirty) {
            for (Collider* c : t->GetEntity().GetComponents<Collider>()) {
                // Solid colliders attached to a body have no follower entry: they move with the
                // compound.
                const ColliderState& st = c->State();
                if (st.followIndex >= 0 && st.world == this)
                    check(followers_[static_cast<size_t>(st.followIndex)]);
            }
        }
    }
    // One polled follower is enough to walk the whole list; with none, the sweep is skipped.
    if (polledCount_ > 0) {
        const size_t n = followers_.size();
        Follower* f = followers_.data();
        for (size_t i = 0; i < n; ++i) {
            // Thousands of transforms scattered in memory: ask for the ones ahead early.
            if (i + 24 < n) __builtin_prefetch(f[i + 24].transform);
            if (f[i].polled) check(f[i]);
        }
    }
    // A new scale needs a new shape.
    for (Collider* c : rescaled) {
        // The old object has to be noted before Detach destroys it, or its contacts could not be
        // carried over.
        if (const btCollisionObject* old = ObjectOf(*c)) moved_.emplace_back(old, c);
        Detach(*c, true);
        Enqueue(*c);
        BuildCollider(*c);
    }
    if (!moved_.empty()) CarryPairs();
}

// Just notes the transform, which keeps moving an entity cheap; the work waits for SyncFollowers.
void PhysicsWorld::OnTransformChanged(Transform& transform) { dirty_.push_back(&transform); }

// Writes simulated poses to the entities. Kinematic bodies are skipped because their transforms
// drive them, and sleeping ones because they have not moved.
void PhysicsWorld::SyncBodiesOut() {
    for (Rigidbody* rb : bodies_) {
        RigidbodyState& st = rb->State();
        if (st.kinematic || !st.body->isActive()) continue;
        btTransform pose = st.body->getWorldTransform() * ComOffset(st.centerOfMass).inverse();
        Transform& t = rb->GetTransform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        st.seenChange = t.ChangeCount();
    }
}

// ---------------------------------------------------------------- building

void PhysicsWorld::Enqueue(Collider& c) {
    ColliderState& st = c.State();
    if (st.pending) return;
    st.pending = true;
    pendingColliders_.push_back(&c);
}

void PhysicsWorld::Enqueue(Rigidbody& rb) {
    RigidbodyState& st = rb.State();
    if (st.pending || st.body) return;
    st.pending = true;
    pendingBodies_.push_back(&rb);
}

namespace {
// Colliders that belong to `rb`: on its entity and below, down to the next rigid body.
void CollectOwnColliders(Entity& e, bool isRoot, std::vector<Collider*>& out) {
    if (!isRoot) {
        Rigidbody* inner = e.GetComponent<Rigidbody>();
        if (inner && inner->IsActiveAndEnabled()) return;
    }
    for (Collider* c : e.GetComponents<Collider>()) out.push_back(c);
    for (Transform* child : e.GetTransform().Children())
        if (child->GetEntity().ActiveSelf()) CollectOwnColliders(child->GetEntity(), false, out);
}

// The nearest enabled ancestor that already has a Bullet body wins. One still waiting in the queue
// is passed over; when built, BuildBody pulls its colliders in.
Rigidbody* FindOwner(Collider& c) {
    for (Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        Rigidbody* rb = t->GetEntity().GetComponent<Rigidbody>();
        if (rb && rb->IsActiveAndEnabled() && rb->BulletBody()) return rb;
    }
    return nullptr;
}
}  // namespace

// Makes the body with an empty compound; colliders add their shapes later. Flags are set before
// the body enters the world, since adding it applies the world's gravity unless the flag forbids
// that.
void PhysicsWorld::BuildBody(Rigidbody& rb) {
    RigidbodyState& st = rb.State();
    st.pending = false;
    st.compound = std::make_unique<btCompoundShape>();
    // The mass of 1 is a placeholder that UpdateMassProperties replaces below. There is no motion
    // state, so poses are copied by the two sync methods.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, st.compound.get());
    st.body = std::make_unique<btRigidBody>(info);
    st.link = BodyLink{nullptr, &rb};
    st.body->setUserPointer(&st.link);
    st.centerOfMass = rb.centerOfMass;
    st.kinematic = rb.isKinematic;
    st.gravity = rb.useGravity;
    st.drag = rb.drag;
    st.angularDrag = rb.angularDrag;
    if (st.kinematic) {
        st.body->setCollisionFlags(st.body->getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
        st.body->forceActivationState(DISABLE_DEACTIVATION);
    }
    if (!st.gravity) st.body->setFlags(st.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    st.body->setDamping(DampingFromDrag(st.drag), DampingFromDrag(st.angularDrag));
    UpdateMassProperties(rb);
    const Transform& t = rb.GetTransform();
    btTransform pose = EntityPose(t) * ComOffset(st.centerOfMass);
    st.body->setWorldTransform(pose);
    st.body->setInterpolationWorldTransform(pose);
    st.seenChange = t.ChangeCount();
    if (st.kinematic) {
        bullet_->world->addRigidBody(st.body.get(), BulletWorld::kKinematicGroup,
                                     BulletWorld::kKinematicMask);
    } else {
        bullet_->world->addRigidBody(st.body.get(), BulletWorld::kDynamicGroup,
                                     BulletWorld::kDynamicMask);
        // Speeds set on the component before the body existed take effect here. For a kinematic
        // body they are discarded.
        st.body->setLinearVelocity(ToBt(st.velocity));
        st.body->setAngularVelocity(ToBt(st.angularVelocity));
    }
    if (!st.gravity) st.body->setGravity(btVector3(0, 0, 0));
    st.velocity = st.angularVelocity = Vector3::Zero();
    // Remembers the slot in bodies_, so that Remove can fill the gap with the last entry without
    // searching.
    st.index = static_cast<int>(bodies_.size());
    bodies_.push_back(&rb);

    // Colliders already in the simulation below this body move into it.
    std::vector<Collider*> own;
    CollectOwnColliders(rb.GetEntity(), true, own);
    for (Collider* c : own) {
        if (!c->IsActiveAndEnabled()) continue;
        ColliderState& cs = c->State();
        // A collider still in the queue will find this body by itself. The others may be
        // standalone or attached to a body further up, and change over to this one.
        if (cs.pending || cs.owner == &rb) continue;
        if (const btCollisionObject* old = ObjectOf(*c)) moved_.emplace_back(old, c);
        Detach(*c, true);
        Enqueue(*c);
    }
}

// Call after the shapes, the mass or the kinematic state change. Mass 0 is how Bullet marks a body
// that forces cannot move; a dynamic body gets at least 0.001 so that it does not turn into one.
void PhysicsWorld::UpdateMassProperties(Rigidbody& rb) {
    RigidbodyState& st = rb.State();
    // Stores the raw value, not the clamped one; otherwise a mass of 0 would look changed at every
    // step.
    st.mass = rb.mass;
    if (st.kinematic) {
        st.body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        float mass = std::max(rb.mass, 0.001f);
        btVector3 inertia(mass / 6, mass / 6, mass / 6);  // a 1 m cube when there is no shape yet
        if (st.compound->getNumChildShapes() > 0) {
            // A compound's inertia is worked out from the box around its children, so that box has
            // to be current.
            st.compound->recalculateLocalAabb();
            st.compound->calculateLocalInertia(mass, inertia);
        }
        st.body->setMassProps(mass, inertia);
    }
    st.body->updateInertiaTensor();
}

// Bullet takes the collision group and mask when a body is added, so changing them means removing
// and adding it again.
void PhysicsWorld::ReAddBody(Rigidbody& rb) {
    RigidbodyState& st = rb.State();
    auto* btw = bullet_->world.get();
    btVector3 v = st.body->getLinearVelocity(), w = st.body->getAngularVelocity();
    btw->removeRigidBody(st.body.get());
    if (st.kinematic) {
        btw->addRigidBody(st.body.get(), BulletWorld::kKinematicGroup, BulletWorld::kKinematicMask);
    } else {
        btw->addRigidBody(st.body.get(), BulletWorld::kDynamicGroup, BulletWorld::kDynamicMask);
        st.body->setLinearVelocity(v);
        st.body->setAngularVelocity(w);
    }
    if (!st.gravity) st.body->setGravity(btVector3(0, 0, 0));
}

// Builds the shape, then either adds it to the owner's compound or makes a separate object of mass
// 0 for it. FindOwner must run first, because the shape may depend on whether the owner moves.
void PhysicsWorld::BuildCollider(Collider& c) {
    ColliderState& st = c.State();
    st.pending = false;
    Rigidbody* owner = FindOwner(c);
    const Transform& t = c.GetTransform();
    // PlaceFollower compares against this to tell a plain move from a change of size.
    st.builtScale = t.LossyScale();
    bool moving = owner && !owner->isKinematic;
    c.BuildShape(st, AbsScale(st.builtScale), moving);
    if (!st.shape) return;  // nothing to collide with (an empty mesh): stays out
    st.shape->setUserPointer(&c);
    st.owner = owner;
    if (owner && !c.isTrigger) {
        RigidbodyState& rs = owner->State();
        const Transform& ot = owner->GetTransform();
        // The child's pose is relative to the body, whose origin is the centre of mass. Without
        // rotation or shape offset, an owner at (10, 0, 0), a collider at (12, 0, 0) and a centre
        // of (0, 0, 1) give (2, 0, -1).
        btTransform rel = EntityPose(ot).inverse() * EntityPose(t) * st.shapeOffset;
        rs.compound->addChildShape(ComOffset(rs.centerOfMass).inverse() * rel, st.shape.get());
        rs.colliders.push_back(&c);
        // Friction and bounce are set per Bullet object, so the first collider's material serves
        // the whole body.
        if (rs.colliders.size() == 1) ApplyMaterial(*rs.body, c);
        UpdateMassProperties(*owner);
        if (rs.body->getBroadphaseHandle()) {
            // Collision data cached for this body was made for the old set of children; dropping
            // it makes Bullet build it afresh.
            bullet_->world->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
                rs.body->getBroadphaseHandle(), bullet_->dispatcher.get());
        }
        rs.body->activate();
        return;
    }
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, st.shape.get());
    st.object = std::make_unique<btRigidBody>(info);
    st.link = BodyLink{&c, nullptr};
    st.object->setUserPointer(&st.link);
    ApplyMaterial(*st.object, c);
    st.object->setWorldTransform(EntityPose(t) * st.shapeOffset);
    // Must precede AddFollower, which copies this count into the follower entry.
    st.seenChange = t.ChangeCount();
    if (c.isTrigger) {
        // The object still reports overlaps but pushes nothing. Ray queries recognise triggers by
        // this same flag.
        st.object->setCollisionFlags(st.object->getCollisionFlags() |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
        bullet_->world->addRigidBody(st.object.get(), BulletWorld::kTriggerGroup,
                                     BulletWorld::kTriggerMask);
    } else {
        bullet_->world->addRigidBody(st.object.get(), BulletWorld::kStaticGroup,
                                     BulletWorld::kStaticMask);
    }
    AddFollower(c);
}

// A transform holds one watcher. If that place is free or already ours, the collider relies on
// change reports and is counted in watched_; if another watcher has it, the collider is polled.
void PhysicsWorld::AddFollower(Collider& c) {
    Transform& t = c.GetTransform();
    bool polled = true;
    if (!t.Watcher()) t.SetWatcher(this);
    if (t.Watcher() == this) {
        ++watched_[&t];
        polled = false;
    }
    polledCount_ += polled ? 1 : 0;
    c.State().followIndex = static_cast<int>(followers_.size());
    followers_.push_back({&t, c.State().seenChange, &c, polled});
}

void PhysicsWorld::RemoveFollower(Collider& c) {
    int i = c.State().followIndex;
    if (i < 0) return;
    Follower& f = followers_[static_cast<size_t>(i)];
    if (f.polled) {
        --polledCount_;
    } else if (auto it = watched_.find(f.transform); it != watched_.end() && --it->second == 0) {
        watched_.erase(it);
        if (f.transform->Watcher() == this) f.transform->SetWatcher(nullptr);
        std::erase(dirty_, f.transform);
    }
    // The last entry fills the gap, which changes the order of followers_. If c is itself the
    // last, the next line writes i into its state, so the reset to -1 has to come at the end.
    followers_[static_cast<size_t>(i)] = followers_.back();
    followers_[static_cast<size_t>(i)].collider->State().followIndex = i;
    followers_.pop_back();
    c.State().followIndex = -1;
}

bool PhysicsWorld::PlaceFollower(Collider& c) {
    ColliderState& st = c.State();
    const Transform& t = c.GetTransform();
    if (t.LossyScale() != st.builtScale) return false;
    st.object->setWorldTransform(EntityPose(t) * st.shapeOffset);
    // Refreshes the broadphase box at once, so that a ray cast before the next step finds the
    // object at its new place.
    bullet_->world->updateSingleAabb(st.object.get());
    st.object->activate();
    st.seenChange = t.ChangeCount();
    followers_[static_cast<size_t>(st.followIndex)].seenChange = st.seenChange;
    return true;
}

// ---------------------------------------------------------------- leaving

void PhysicsWorld::Remove(Collider& c) { Detach(c, false); }

// With keepPairs the collider is changing objects and the caller has noted the old one in moved_;
// without it, its touching pairs are forgotten too.
void PhysicsWorld::Detach(Collider& c, bool keepPairs) {
    ColliderState& st = c.State();
    if (!keepPairs) {
        // Leaving for good: what it touched before a move is forgotten with it.
        for (auto it = moved_.begin(); it != moved_.end();) {
            if (it->second != &c) {
                ++it;
                continue;
            }
            ForgetPairs(touching_, it->first);
            it = moved_.erase(it);
        }
    }
    // A queued collider has nothing in Bullet yet, so leaving the queue is enough.
    if (st.pending) {
        st.pending = false;
        std::erase(pendingColliders_, &c);
        return;
    }
    if (st.object) {
        RemoveFollower(c);
        // Bullet holds plain pointers, so the object leaves the world before it is freed, and the
        // shape is released after that.
        bullet_->world->removeRigidBody(st.object.get());
        if (!keepPairs) ForgetPairs(touching_, st.object.get());
        st.object.reset();
    } else if (st.owner && st.shape) {
        RigidbodyState& rs = st.owner->State();
        rs.compound->removeChildShape(st.shape.get());
        std::erase(rs.colliders, &c);
        UpdateMassProperties(*st.owner);
        if (rs.body->getBroadphaseHandle()) {
            bullet_->world->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
                rs.body->getBroadphaseHandle(), bullet_->dispatcher.get());
        }
        if (!keepPairs) ForgetPairs(touching_, rs.body.get());
    }
    st.owner = nullptr;
    st.shape.reset();
    st.meshData.reset();
}

// Takes the body out and lets go of its colliders. With rehome they are queued again, to become
// static or to join a body further up; without it they stay out of the simulation.
void PhysicsWorld::Remove(Rigidbody& rb, bool rehome) {
    RigidbodyState& st = rb.State();
    if (st.pending) {
        st.pending = false;
        std::erase(pendingBodies_, &rb);
        return;
    }
    if (!st.body) return;
    // Entries are moved out first, so an onLost that calls RemoveAction finds nothing and cannot
    // disturb a list being walked.
    std::vector<ActionEntry> lost;
    std::erase_if(actions_, [&](ActionEntry& a) {
        if (a.body != &rb) return false;
        lost.push_back(std::move(a));
        return true;
    });
    for (ActionEntry& a : lost) {
        bullet_->world->removeAction(a.action);
        if (a.onLost) a.onLost();
    }
    bullet_->world->removeRigidBody(st.body.get());
    std::vector<Collider*> attached = std::move(st.colliders);
    st.colliders.clear();
    for (Collider* c : attached) {
        ColliderState& cs = c->State();
        cs.owner = nullptr;
        cs.shape.reset();
        cs.meshData.reset();
        if (rehome) {
            moved_.emplace_back(st.body.get(), c);
            Enqueue(*c);
        }
    }
    // When colliders are rehomed the pairs have to survive until CarryPairs hands them on;
    // otherwise nobody will claim them.
    if (!rehome || attached.empty()) ForgetPairs(touching_, st.body.get());
    if (st.index >= 0) {
        auto i = static_cast<size_t>(st.index);
        bodies_[i] = bodies_.back();
        bodies_[i]->State().index = st.index;
        bodies_.pop_back();
        st.index = -1;
    }
    // Triggers riding on this body have objects of their own; they let go of it too.
    for (size_t i = 0; i < followers_.size();) {
        Collider* c = followers_[i].collider;
        if (c->State().owner != &rb) {
            ++i;
        } else if (rehome) {
            moved_.emplace_back(ObjectOf(*c), c);
            Detach(*c, true);  // takes it out of this list
            Enqueue(*c);
        } else {
            c->State().owner = nullptr;
            ++i;
        }
    }
    st.body.reset();
    st.compound.reset();
    st.force = st.torque = st.velocity = st.angularVelocity = Vector3::Zero();
}

void PhysicsWorld::AddAction(Rigidbody& rb, btActionInterface* action,
                             std::function<void()> onLost) {
    bullet_->world->addAction(action);
    actions_.push_back({&rb, action, std::move(onLost)});
}

// An action already dropped together with its body is not found, so a late call does nothing.
// onLost is not called here.
void PhysicsWorld::RemoveAction(btActionInterface* action) {
    auto it = std::find_if(actions_.begin(), actions_.end(),
                           [&](const ActionEntry& a) { return a.action == action; });
    if (it == actions_.end()) return;
    bullet_->world->removeAction(action);
    actions_.erase(it);
}

}  // namespace sd
