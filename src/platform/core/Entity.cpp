/*
 * Keeps an entity's components, its place in the hierarchy and its scene membership in step. A
 * changed active flag makes the cached activity of the subtree stale; ActiveInHierarchy works it
 * out again on demand, and the answers before and after decide whether the engine activates or
 * deactivates the tree. Work on whole subtrees goes through Walk. The engine is told of changes
 * only while the scene is live; otherwise just the entity's own records change.
 */
#include "platform/core/Entity.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace sd {

Entity::Entity(std::string n) : name(std::move(n)), transform_(*this) {}

// Popping one by one fixes the order, which the vector's own destructor leaves open. The name and
// transform_ still exist meanwhile.
Entity::~Entity() {
    // Components go first, in reverse order of adding.
    while (!components_.empty()) components_.pop_back();
}

bool Entity::ActiveInHierarchy() const {
    if (activityKnown_) return activeInHierarchy_;
    bool active = activeSelf_;
    // Climbs until an inactive ancestor or one with a known answer. For root A (off) over B over
    // C, all unknown, C passes B, meets A and gets false; only C's answer is stored.
    for (const Transform* t = transform_.Parent(); active && t; t = t->Parent()) {
        const Entity& up = t->GetEntity();
        if (up.activityKnown_) {
            active = up.activeInHierarchy_;
            break;
        }
        active = up.activeSelf_;
    }
    activeInHierarchy_ = active;
    activityKnown_ = true;
    return active;
}

void Entity::ActivityChanged() {
    activityKnown_ = false;
    if (transform_.Children().empty()) return;
    // Inactive branches are included, as their entities may hold cached answers too.
    Walk(true, [](Entity& e) {
        e.activityKnown_ = false;
        return true;
    });
}

void Entity::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Must be read before the flag changes. Under an inactive parent it is false both before and
    // after, so the engine is not called.
    bool was = ActiveInHierarchy();
    activeSelf_ = active;
    ActivityChanged();
    OnHierarchyActivityMaybeChanged(was);
}

// Needs ActivityChanged to have run first, or the old cached answer would hide the change.
void Entity::OnHierarchyActivityMaybeChanged(bool wasActive) {
    if (!scene_ || !scene_->IsLive()) return;
    bool now = ActiveInHierarchy();
    if (now == wasActive) return;
    Engine& engine = *scene_->GetEngine();
    if (now) {
        engine.ActivateTree(*this);
    } else {
        engine.DeactivateTree(*this);
    }
}

void Entity::Attach(std::unique_ptr<Component> c) {
    c->entity_ = this;
    c->callbacks_ = c->Callbacks();
    Component& ref = *c;
    // The component itself does not move, so ref stays good after the pointer is handed over and
    // when the vector grows.
    components_.push_back(std::move(c));
    ++componentsVersion_;
    if (scene_ && scene_->IsLive()) scene_->GetEngine()->OnComponentAttached(ref);
}

Component& Entity::AddComponentCopy(const Component& original) {
    std::unique_ptr<Component> c = original.CloneComponent();
    Component& ref = *c;
    Attach(std::move(c));
    return ref;
}

// "a/b" picks the first child named "a", then its child "b". There is no going back to a second
// "a" if the first lacks "b". An empty path gives null.
Entity* Entity::FindChild(std::string_view path) {
    Entity* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        Entity* next = nullptr;
        for (Transform* c : current->transform_.Children()) {
            if (c->GetEntity().name == part) {
                next = &c->GetEntity();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return current == this ? nullptr : current;
}

bool Entity::Walk(bool includeInactive, const std::function<bool(Entity&)>& visit) {
    // Pre-order with a stack of our own: hierarchies may be thousands deep. Each entity's
    // children are taken after its visit, which may change them.
    std::vector<Entity*> stack{this};
    while (!stack.empty()) {
        Entity& e = *stack.back();
        stack.pop_back();
        // Skipping an entity leaves out its whole subtree. Ancestors of the starting entity are
        // not looked at.
        if (!includeInactive && !e.activeSelf_) continue;
        if (!visit(e)) return false;
        const std::vector<Transform*>& children = e.transform_.Children();
        // Pushed last to first, so the first child is popped next. The stack holds plain pointers:
        // a visitor must not destroy the visited entity or one still waiting.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->GetEntity());
    }
    return true;
}

void Entity::SetSceneRecursive(Scene* scene) {
    Walk(true, [scene](Entity& e) {
        e.scene_ = scene;
        return true;
    });
}

void Entity::MoveToScene(Scene* target) {
    if (!target || target == scene_) return;
    Scene* source = scene_;
    std::vector<Entity*> subtree;
    Walk(true, [&](Entity& e) {
        subtree.push_back(&e);
        return true;
    });
    bool isRoot = transform_.Parent() == nullptr;
    for (Entity* e : subtree) {
        // Ownership passes from scene to scene one entity at a time, descendants included.
        std::unique_ptr<Entity> owned = source ? source->Release(e) : nullptr;
        if (owned) target->Adopt(std::move(owned));
        e->scene_ = target;
    }
    if (isRoot) target->AddRoot(this);
}

void Entity::OnParentChanged() {
    if (!scene_) return;
    if (transform_.Parent()) {
        // A child is reached through its parent, so only parentless entities are listed as roots;
        // the search below prevents a double entry.
        scene_->RemoveRoot(this);
    } else if (std::find(scene_->roots_.begin(), scene_->roots_.end(), this) ==
               scene_->roots_.end()) {
        scene_->AddRoot(this);
    }
}

}  // namespace sd
