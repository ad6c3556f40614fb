#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace sd {

class Scene;

// A named node of a scene with a transform, a tag, a layer, an active flag and components.
class Entity : public Object {
public:
    explicit Entity(std::string name = "Entity");
    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool isStatic = false;

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene* GetScene() const { return scene_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Adds a component; in a live scene it is created and enabled at once when the entity is
    // active.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    Component& AddComponentCopy(const Component& original);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // The first component of kind T, added when there is none.
    template <class T>
    T& GetOrAddComponent() {
        if (T* t = GetComponent<T>()) return *t;
        return AddComponent<T>();
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first over this entity and its descendants.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        T* found = nullptr;
        Walk(includeInactive, [&](Entity& e) {
            if (!found) found = e.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        Walk(includeInactive, [&](Entity& e) {
            for (T* t : e.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Moves on whenever a component is added, asked to be destroyed or removed: what
    // GetComponent answers can only change with it, so a caller may keep its answer until then.
    uint32_t ComponentsVersion() const { return componentsVersion_; }

    // Direct child by name, or a path of names joined by "/". Inactive children count.
    Entity* FindChild(std::string_view nameOrPath);
    // Depth first, pre-order; the visitor returns false to stop the walk.
    bool Walk(bool includeInactive, const std::function<bool(Entity&)>& visit);

    // Moves a root entity (with its subtree) into another scene.
    void MoveToScene(Scene* scene);
    bool IsDestroyRequested() const { return destroyRequested_; }

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;

    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged();
    void OnHierarchyActivityMaybeChanged(bool wasActive);
    void SetSceneRecursive(Scene* scene);
    // A change of this entity's active flag or parent: the cached activity of its subtree is
    // stale (only there: the rest of the scene keeps its answers).
    void ActivityChanged();

    Transform transform_;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    // ActiveInHierarchy as last answered, valid until an active flag or a parent changes above
    // it: a query costs one step per entity that changed, not the depth.
    mutable bool activeInHierarchy_ = true;
    mutable bool activityKnown_ = false;
    bool destroyRequested_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    uint32_t componentsVersion_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return entity_ ? entity_->GetComponent<T>() : nullptr;
}

}  // namespace sd
