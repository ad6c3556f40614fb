#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace sd {

class Entity;
class Transform;

enum class Space { Self, World };

// Told whenever the world pose of a watched transform may have changed (its own or an
// ancestor's move). The physics layer watches the transforms of static colliders, so that a
// step touches only the ones that moved.
class TransformWatcher {
public:
    virtual void OnTransformChanged(Transform& transform) = 0;

protected:
    ~TransformWatcher() = default;
};

// Position, rotation and scale of an entity relative to its parent.
class Transform {
public:
    explicit Transform(Entity& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Entity& GetEntity() const { return *owner_; }

    Vector3 LocalPosition() const { return localPosition_; }
    Quaternion LocalRotation() const { return localRotation_; }
    Vector3 LocalScale() const { return localScale_; }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion r);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    Vector3 LossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion r);
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 p, Quaternion r);

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint(p); }

    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);

    Transform* Parent() const { return parent_; }
    // Keeps the world pose by default; false keeps the local values instead.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    Transform& Root();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const;  // throws outside [0, ChildCount)
    const std::vector<Transform*>& Children() const { return children_; }
    bool IsChildOf(const Transform& other) const;

    // Changes whenever the world pose of this transform may have changed (own or an ancestor's).
    uint64_t ChangeCount() const { return changeCount_; }
    // One watcher per transform, null for none; copies made by Spawn start unwatched.
    void SetWatcher(TransformWatcher* watcher) { watcher_ = watcher; }
    TransformWatcher* Watcher() const { return watcher_; }

private:
    void MarkChanged();
    void DetachFromParent();
    // Brings the cached world matrix and rotation of this transform and its ancestors up to
    // date, from the top down, without recursion: chains may be thousands deep.
    void RefreshWorld() const;
    bool WorldIsFresh() const { return worldStamp_ == changeCount_ && worldParent_ == parent_; }

    Entity* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    uint64_t changeCount_ = 0;
    TransformWatcher* watcher_ = nullptr;
    // World pose as last computed; fresh while nothing upstream changed (every change of this
    // transform or an ancestor bumps changeCount_), so each query costs one step, not the depth.
    mutable Matrix4x4 worldMatrix_;
    mutable Quaternion worldRotation_;
    mutable uint64_t worldStamp_ = UINT64_MAX;  // never computed
    mutable const Transform* worldParent_ = nullptr;
    friend class Entity;
    friend class Engine;
};

}  // namespace sd
