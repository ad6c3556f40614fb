/*
 * Stores the local pose and derives the world pose from it on demand. Local setters end in
 * MarkChanged, which bumps the change count of the whole subtree and tells the watchers;
 * RefreshWorld later compares counts and recomputes just the stale part of the chain. World
 * setters convert into the parent's space and then use the local setters. SetParent relinks the
 * tree and, if asked, solves for local values that give the old world pose.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/core/Entity.h"

namespace sd {

void Transform::MarkChanged() {
    ++changeCount_;
    if (watcher_) watcher_->OnTransformChanged(*this);
    if (children_.empty()) return;
    // Depth first, children in sibling order, with a stack of our own: a recursive walk
    // overflows on a deep chain.
    std::vector<Transform*> stack(children_.rbegin(), children_.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        ++t->changeCount_;
        if (t->watcher_) t->watcher_->OnTransformChanged(*t);
        // Pushed in reverse so that the first child is on top: for children A and B, A and its
        // whole subtree are visited before B.
        stack.insert(stack.end(), t->children_.rbegin(), t->children_.rend());
    }
}

void Transform::RefreshWorld() const {
    if (WorldIsFresh()) return;
    auto refresh = [](const Transform& t) {
        Matrix4x4 local = Matrix4x4::TRS(t.localPosition_, t.localRotation_, t.localScale_);
        if (t.parent_) {
            // Reads the parent's cache without checking it, so the parent must be refreshed before
            // its child.
            t.worldMatrix_ = t.parent_->worldMatrix_ * local;
            // Renormalizing at each level keeps rounding errors from building up down a long
            // chain.
            t.worldRotation_ = (t.parent_->worldRotation_ * t.localRotation_).Normalized();
        } else {
            t.worldMatrix_ = local;
            t.worldRotation_ = t.localRotation_;
        }
        t.worldStamp_ = t.changeCount_;
        // With the parent recorded too, the cache goes stale as soon as parent_ is swapped, before
        // any count changes.
        t.worldParent_ = t.parent_;
    };
    // Mostly only this one is stale: no list needed.
    if (!parent_ || parent_->WorldIsFresh()) {
        refresh(*this);
        return;
    }
    // The stale part of the chain, nearest first; it ends below the first fresh ancestor.
    std::vector<const Transform*> stale;
    for (const Transform* t = this; t && !t->WorldIsFresh(); t = t->parent_) stale.push_back(t);
    // Reversed to go from the top down: with A fresh and A > B > C, stale holds C, B, and B must
    // be done before C reads it.
    for (auto it = stale.rbegin(); it != stale.rend(); ++it) refresh(**it);
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkChanged();
}

void Transform::SetLocalRotation(Quaternion r) {
    localRotation_ = r.Normalized();
    MarkChanged();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkChanged();
}

// Needs just the parent's matrix, so reading the position after a move does not rebuild this
// transform's own.
Vector3 Transform::Position() const {
    return parent_ ? parent_->LocalToWorldMatrix().MultiplyPoint(localPosition_) : localPosition_;
}

Quaternion Transform::Rotation() const {
    if (!parent_) return localRotation_;
    RefreshWorld();
    return worldRotation_;
}

// A plain product per component that ignores rotation: x scales of 2 under 3 give 6.
Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->WorldToLocalMatrix().MultiplyPoint(p) : p);
}

void Transform::SetRotation(Quaternion r) {
    // World rotation is parent * local, so the local one is the parent's inverse * world.
    SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * r : r);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
    SetPosition(p);
    SetRotation(r);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    RefreshWorld();
    return worldMatrix_;
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    if (space == Space::Self) {
        // Multiplying on the right turns about the transform's own axes, on the left (below) about
        // the world's.
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::Rotate(Vector3 e, Space space) {
    Quaternion q = Quaternion::Euler(e);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
    owner_->ActivityChanged();
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // A transform without children is nobody's ancestor: no walk up the new parent's chain.
    if (parent && (parent == this || (!children_.empty() && parent->IsChildOf(*this)))) {
        // Thrown before anything is relinked, so the hierarchy stays as it was.
        throw std::invalid_argument("cannot parent '" + owner_->name +
                                    "' under its own descendant '" + parent->owner_->name + "'");
    }
    if (parent && parent->owner_->GetScene() != owner_->GetScene()) {
        owner_->MoveToScene(parent->owner_->GetScene());
    }
    // Taken before detaching, since these all depend on the old parent.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    bool wasActive = owner_->ActiveInHierarchy();
    DetachFromParent();
    parent_ = parent;
    owner_->ActivityChanged();
    if (parent) parent->children_.push_back(this);
    owner_->OnParentChanged();
    if (keepWorldPose) {
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        // A world x scale of 6 under a parent's 3 becomes 2. An axis the parent scales to 0 cannot
        // be divided out and takes the world value as it is.
        localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                       ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                       ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
        SetRotation(worldRot);
        SetPosition(worldPos);
    }
    // Needed when the local values are kept: no setter has run then, yet the world pose follows
    // the new parent.
    MarkChanged();
    owner_->OnHierarchyActivityMaybeChanged(wasActive);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        throw std::out_of_range("child index " + std::to_string(index) + " outside 0.." +
                                std::to_string(ChildCount()) + " of '" + owner_->name + "'");
    }
    return *children_[index];
}

// The walk starts at this transform itself, so a transform counts as its own child.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace sd
