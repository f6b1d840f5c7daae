/*
 * Stores a pose relative to the parent and works out world values by walking up the parent chain
 * on each call, with no cache to refresh. The hierarchy consists of non-owning pointers held on
 * both sides, so a change to parent_ must be matched in the parent's children_. SetParent reads
 * world pose and active state first, relinks, then restores the pose and passes on the active
 * change.
 */
#include "engine/core/Transform.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"

#include <algorithm>

namespace engine {

namespace {

// Divides per axis, with a zero divisor giving 0 instead of infinity: 6 / 2 is 3, 6 / 0 is 0.
Vector3 Divide(const Vector3& a, const Vector3& b) {
    auto safe = [](float num, float den) { return den == 0.0f ? 0.0f : num / den; };
    return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}

}  // namespace

// Unlinks in both directions so no neighbour keeps a pointer to this. The children are not
// deleted; they become parentless with their local pose unchanged.
Transform::~Transform() {
    Detach();
    for (auto* child : children_) child->parent_ = nullptr;
}

void Transform::Detach() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_ = nullptr;
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return true;
    // IsChildOf is true for the transform itself, so this also refuses self-parenting. A cycle
    // would make Root() and the world getters run without end.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("Cannot make " + GetSceneObject().Name() + " a child of itself or of its own descendant " +
                   parent->GetSceneObject().Name() + ".");
        return false;
    }
    auto& object = GetSceneObject();
    // This state and the world pose below derive from the parent chain, so they must be read
    // before it changes.
    const bool wasActive = object.ActiveInHierarchy();
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();

    Detach();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
        // A child lives in its parent's scene.
        Scene* target = parent->GetSceneObject().GetScene();
        if (target && target != object.GetScene()) MoveObjectTree(object, *target);
    }
    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        // The inverse of LossyScale(): a world scale of 6 under a parent scale of 2 becomes a
        // local 3. On an axis where the parent's scale is 0 the local scale becomes 0.
        localScale_ = parent_ ? Divide(scale, parent_->LossyScale()) : scale;
    }
    object.PropagateActive(wasActive);
    OnTransformParentChanged();
    return true;
}

void Transform::AdoptHierarchy(Transform& previous) {
    localPosition_ = previous.localPosition_;
    localRotation_ = previous.localRotation_;
    localScale_ = previous.localScale_;
    parent_ = previous.parent_;
    // Swapped in place, which keeps the sibling index.
    if (parent_) std::replace(parent_->children_.begin(), parent_->children_.end(), &previous, this);
    children_ = std::move(previous.children_);
    for (auto* child : children_) child->parent_ = this;
    // Without this, destroying `previous` would clear the parent link of children that now belong
    // here.
    previous.parent_ = nullptr;
    previous.children_.clear();
}

// A root takes its index from the scene's root list, or 0 when it has no scene or is not listed.
int Transform::GetSiblingIndex() const {
    if (!parent_) {
        auto* scene = GetSceneObject().GetScene();
        if (!scene) return 0;
        auto roots = scene->RootObjects();
        auto it = std::find(roots.begin(), roots.end(), &GetSceneObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;  // root order follows creation order
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    // The size no longer counts this transform, so it is the last valid slot. Among three
    // siblings, index 5 becomes 2 and -1 becomes 0.
    auto clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Empty steps are skipped, so "a//b" equals "a/b" and an empty path returns this transform. Among
// children of the same name the first is taken, with no return to try the others.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        auto name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (auto* child : current->children_) {
            if (child->GetSceneObject().Name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Vector3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(const Vector3& position) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
}

Quaternion Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const Quaternion& rotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up.
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->Rotation()) * rotation : rotation).Normalized();
}

Vector3 Transform::LossyScale() const {
    return parent_ ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

// Scales, then rotates, then moves. With scale 2, no rotation and position (5, 0, 0), local (1, 0,
// 0) becomes (7, 0, 0).
Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Position() + Rotation() * Vector3::Scale(LossyScale(), local);
}

// Undoes those steps in reverse order: (7 - 5) / 2 gives 1 again.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Divide(Quaternion::Inverse(Rotation()) * (world - Position()), LossyScale());
}

}  // namespace engine
