// Touching pairs found after each step, told to the components of both sides.
#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sd {
namespace {

// Contacts closer than this count as touching (metres); Bullet keeps points a little apart too.
constexpr float kTouchDistance = 0.01f;

}  // namespace

// Finds the collider through the object's BodyLink. A static collider or trigger is linked
// directly; a rigid body's compound is searched by child, each child shape carrying its collider
// in its user pointer. Null when there is no link or the compound is empty.
Collider* ColliderOf(const btCollisionObject* obj, int childIndex) {
    auto* link = static_cast<BodyLink*>(obj->getUserPointer());
    if (!link) return nullptr;
    if (link->collider) return link->collider;
    if (!link->rigidbody) return nullptr;
    auto* compound = static_cast<const btCompoundShape*>(obj->getCollisionShape());
    int n = compound->getNumChildShapes();
    if (n == 0) return nullptr;
    // An index that names no child, such as -1, falls back to the first one.
    if (childIndex < 0 || childIndex >= n) childIndex = 0;
    return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}

// The link answers for a body's own compound. A trigger riding on a body has a separate object
// whose link names no body, so its collider is asked instead.
Rigidbody* RigidbodyOf(const btCollisionObject* obj, Collider* collider) {
    auto* link = static_cast<BodyLink*>(obj->getUserPointer());
    if (link && link->rigidbody) return link->rigidbody;
    return collider ? collider->AttachedRigidbody() : nullptr;
}

namespace {

// One contact point, stored in the A and B order of its Entry, whichever order the manifold had.
struct RawContact {
    btVector3 onA, onB, normalOnB;
    float distance;
    int indexA, indexB;
};

// One new touching pair of this step, with what is needed to tell both sides.
struct Entry {
    const btCollisionObject* a;
    const btCollisionObject* b;
    bool trigger;
    std::vector<RawContact> contacts;
};

// One party of a pair. Callbacks can destroy either party, so it holds Refs, and they are resolved
// again before each use.
struct Side {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    bool isTrigger = false;
};

Side SideOf(const btCollisionObject* obj, int childIndex) {
    Collider* c = ColliderOf(obj, childIndex);
    return Side{Ref<Collider>(c), Ref<Rigidbody>(RigidbodyOf(obj, c)), !obj->hasContactResponse()};
}

// The entities a side's callbacks go to: the collider's, and its rigid body's when different.
std::vector<Ref<Entity>> EntitiesOf(const Side& s) {
    std::vector<Ref<Entity>> out;
    if (Collider* c = s.collider.Get()) out.emplace_back(c->GetEntity());
    // The body's entity is added only when it differs from the collider's; otherwise its
    // components would be told twice about one touch.
    if (Rigidbody* rb = s.rigidbody.Get())
        if (!s.collider || &rb->GetEntity() != &s.collider->GetEntity())
            out.emplace_back(rb->GetEntity());
    return out;
}

// Calls f on the enabled components of the entities. The component list is copied first because f
// may add or remove components, which would upset a loop over the live list; those added meanwhile
// are not called.
template <class F>
void ForEachLiveComponent(const std::vector<Ref<Entity>>& entities, F&& f) {
    for (const Ref<Entity>& er : entities) {
        Entity* e = er.Get();
        if (!e) continue;
        std::vector<Ref<Component>> comps;
        for (const auto& c : e->Components()) comps.emplace_back(c.get());
        for (Ref<Component>& cr : comps) {
            Component* c = cr.Get();
            // Checked just before the call, since an earlier callback may have destroyed or
            // disabled this component.
            if (c && c->IsActiveAndEnabled()) f(*c);
        }
    }
}

// Fills info as seen from self, and returns false when either collider is gone. Velocities are
// read at the time of the call, and a side without a rigid body counts as still: a body moving at
// 10 along x into a static wall gets a relative velocity of -10.
bool BuildInfo(const Side& self, const Side& other, const Entry& entry, bool selfIsA,
               CollisionInfo& info) {
    Collider* oc = other.collider.Get();
    if (!oc || !self.collider) return false;
    Rigidbody* orb = other.rigidbody.Get();
    info.collider = oc;
    info.entity = &oc->GetEntity();
    info.rigidbody = orb;
    info.transform = orb ? &orb->GetTransform() : &oc->GetTransform();
    Vector3 vSelf = self.rigidbody ? self.rigidbody->Velocity() : Vector3::Zero();
    Vector3 vOther = orb ? orb->Velocity() : Vector3::Zero();
    info.relativeVelocity = vOther - vSelf;
    info.contacts.clear();
    for (const RawContact& rc : entry.contacts) {
        ContactPoint p;
        p.point = FromBt((rc.onA + rc.onB) * 0.5f);
        // Bullet's normal points from B to A.
        p.normal = selfIsA ? FromBt(rc.normalOnB) : -FromBt(rc.normalOnB);
        p.separation = rc.distance;
        p.thisCollider = self.collider.Get();
        p.otherCollider = oc;
        info.contacts.push_back(p);
    }
    return true;
}

}  // namespace

// Tells both sides of each pair that began touching since the previous call. It gathers the
// touching pairs from Bullet's manifolds, keeps contacts for those absent from touching_, makes
// the current set the new touching_, and only then runs callbacks. A pair that parts drops out of
// the set, so it is told again when it next meets.
void PhysicsWorld::ReportContacts() {
    btCollisionDispatcher& dispatcher = *bullet_->dispatcher;
    touchingNow_.clear();
    std::vector<Entry> entries;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
        // A trigger needs real contact or overlap: at 0.005 m apart two solid objects count as
        // touching, but a trigger and a body do not.
        const float limit = trigger ? 0.0f : kTouchDistance;
        bool touching = false;
        for (int p = 0; p < points && !touching; ++p)
            touching = m->getContactPoint(p).getDistance() <= limit;
        if (!touching) continue;
        // Ordering the two addresses gives a pair the same key whichever way round Bullet lists
        // it.
        auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
        touchingNow_.push_back(key);
        // Needs touching_ sorted, as the end of the previous call left it. The key is recorded
        // before this test, so a lasting touch stays remembered and is not reported again.
        if (std::binary_search(touching_.begin(), touching_.end(), key)) continue;
        // Compound bodies have a manifold per child: merge them into one entry.
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
            return (e.a == a && e.b == b) || (e.a == b && e.b == a);
        });
        if (it == entries.end()) {
            entries.push_back(Entry{a, b, trigger, {}});
            it = entries.end() - 1;
        }
        // A later manifold may list the pair the other way round from the entry. Its points and
        // indices are then exchanged and its normal negated, so that all contacts in an entry
        // share one orientation.
        const bool swapped = it->a != a;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > limit) continue;
            if (!swapped) {
                it->contacts.push_back({pt.getPositionWorldOnA(), pt.getPositionWorldOnB(),
                                        pt.m_normalWorldOnB, pt.getDistance(), pt.m_index0,
                                        pt.m_index1});
            } else {
                it->contacts.push_back({pt.getPositionWorldOnB(), pt.getPositionWorldOnA(),
                                        -pt.m_normalWorldOnB, pt.getDistance(), pt.m_index1,
                                        pt.m_index0});
            }
        }
    }
    // Sorted for the next call's binary search. Several manifolds of a compound can record the
    // same key, and sorting brings those duplicates together for unique to drop.
    std::sort(touchingNow_.begin(), touchingNow_.end());
    touchingNow_.erase(std::unique(touchingNow_.begin(), touchingNow_.end()), touchingNow_.end());
    // Done before the early return, so that pairs which parted are forgotten even when no new pair
    // began.
    touching_.swap(touchingNow_);
    if (entries.empty()) return;

    // Callbacks may change the world, so every side is resolved before any is told.
    struct Resolved {
        Side a, b;
        // Points into entries, which no longer grows from here on, so the address stays valid.
        const Entry* entry;
    };
    std::vector<Resolved> resolved;
    for (const Entry& e : entries) {
        // The first contact's child indices choose the collider that stands for each side, also
        // when contacts from several children were merged.
        int ia = e.contacts.empty() ? -1 : e.contacts[0].indexA;
        int ib = e.contacts.empty() ? -1 : e.contacts[0].indexB;
        resolved.push_back({SideOf(e.a, ia), SideOf(e.b, ib), &e});
    }
    for (const Resolved& r : resolved) {
        if (r.entry->trigger) {
            if (r.a.isTrigger && r.b.isTrigger) continue;  // two triggers do not meet
            const Side& trig = r.a.isTrigger ? r.a : r.b;
            const Side& other = r.a.isTrigger ? r.b : r.a;
            // The rigid body is left out on the trigger's side, so only the trigger collider's own
            // entity is told; the other side's body entity is told as well.
            ForEachLiveComponent(EntitiesOf(Side{trig.collider, {}, true}), [&](Component& c) {
                // Fetched again for each component, because an earlier handler may have destroyed
                // the collider that entered.
                if (Collider* entered = other.collider.Get())
                    Engine::Guard(c.TypeName(), [&] { c.OnTriggerEnter(*entered); });
            });
            ForEachLiveComponent(EntitiesOf(other), [&](Component& c) {
                if (Collider* t = trig.collider.Get())
                    Engine::Guard(c.TypeName(), [&] { c.OnTriggerEnter(*t); });
            });
            continue;
        }
        CollisionInfo info;
        ForEachLiveComponent(EntitiesOf(r.a), [&](Component& c) {
            // Built anew for each component, so what one handler changes in info does not reach
            // the next, and the calls stop once either collider is gone.
            if (BuildInfo(r.a, r.b, *r.entry, true, info))
                Engine::Guard(c.TypeName(), [&] { c.OnCollision(info); });
        });
        ForEachLiveComponent(EntitiesOf(r.b), [&](Component& c) {
            if (BuildInfo(r.b, r.a, *r.entry, false, info))
                Engine::Guard(c.TypeName(), [&] { c.OnCollision(info); });
        });
    }
}

}  // namespace sd
