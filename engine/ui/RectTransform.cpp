/*
 * Keeps the cached rect_ in step with the anchors, pivot, size delta and parent rectangle. The
 * anchored position is not stored but derived from the local position, so setters that move the
 * anchor reference read it first and write it back afterwards. Size changes go through
 * Recalculate, which tells listeners and hands the old rectangle to the children, so a resize runs
 * down the tree until a rectangle stays equal.
 */
#include "engine/ui/RectTransform.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/RectTransformListener.hpp"

namespace engine {

namespace {

Vector2 Lerp2(const Vector2& a, const Vector2& b, const Vector2& t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

Vector2 Times(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

RectTransform* RectTransform::ParentRectTransform() const { return dynamic_cast<RectTransform*>(Parent()); }

Rect RectTransform::ParentRect() const {
    const RectTransform* parent = ParentRectTransform();
    return parent ? parent->rect_ : Rect();
}

// In the parent's local space. For a parent from x -100 to 100 with anchors 0.25 and 0.75, the box
// runs from -50 to 50; pivot 0.5 gives 0, pivot 0 gives -50.
Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    const Vector2 low = parent.Position() + Times(parent.Size(), anchorMin_);
    const Vector2 high = parent.Position() + Times(parent.Size(), anchorMax_);
    return Lerp2(low, high, pivot_);
}

Vector2 RectTransform::AnchoredPosition() const {
    const Vector3& local = LocalPosition();
    return Vector2(local.x, local.y) - AnchorReference(ParentRect());
}

Vector3 RectTransform::AnchoredPosition3D() const {
    const Vector2 anchored = AnchoredPosition();
    return {anchored.x, anchored.y, LocalPosition().z};
}

// No Recalculate is needed: rect_ is relative to the pivot, so moving the pivot's position leaves
// it unchanged.
void RectTransform::SetAnchoredPosition(const Vector2& value) {
    const Vector2 at = AnchorReference(ParentRect()) + value;
    SetLocalPosition({at.x, at.y, LocalPosition().z});
}

void RectTransform::SetAnchoredPosition3D(const Vector3& value) {
    SetAnchoredPosition({value.x, value.y});
    SetLocalPosition({LocalPosition().x, LocalPosition().y, value.z});
}

Vector2 RectTransform::OffsetMin() const {
    const Rect parent = ParentRect();
    const Vector2 anchorCorner = parent.Position() + Times(parent.Size(), anchorMin_);
    const Vector3& local = LocalPosition();
    return Vector2(local.x, local.y) + rect_.Position() - anchorCorner;
}

Vector2 RectTransform::OffsetMax() const {
    const Rect parent = ParentRect();
    const Vector2 anchorCorner = parent.Position() + Times(parent.Size(), anchorMax_);
    const Vector3& local = LocalPosition();
    return Vector2(local.x, local.y) + rect_.Position() + rect_.Size() - anchorCorner;
}

// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5 and a change
// of 10, the size drops by 10 and the pivot moves by 5, so the left edge moves 10 and the right
// edge 0.
void RectTransform::SetOffsetMin(const Vector2& value) {
    const Vector2 change = value - OffsetMin();
    SetSizeDelta(sizeDelta_ - change);
    SetAnchoredPosition(AnchoredPosition() + Times(change, Vector2::one - pivot_));
}

// The counterpart: the size grows by the change and the pivot moves by its own fraction of it,
// which holds the lower-left corner still.
void RectTransform::SetOffsetMax(const Vector2& value) {
    const Vector2 change = value - OffsetMax();
    SetSizeDelta(sizeDelta_ + change);
    SetAnchoredPosition(AnchoredPosition() + Times(change, pivot_));
}

void RectTransform::SetAnchorMin(const Vector2& value) {
    if (value == anchorMin_) return;
    // Must be read before the anchor changes, since it is measured from the reference the anchors
    // define.
    const Vector2 anchored = AnchoredPosition();
    anchorMin_ = value;
    SetAnchoredPosition(anchored);
    Recalculate();
}

void RectTransform::SetAnchorMax(const Vector2& value) {
    if (value == anchorMax_) return;
    const Vector2 anchored = AnchoredPosition();
    anchorMax_ = value;
    SetAnchoredPosition(anchored);
    Recalculate();
}

// Keeps the anchored position, not the place on screen: with both anchors at one point and size
// 100, going from pivot 0.5 to 0 turns the local span -50..50 into 0..100.
void RectTransform::SetPivot(const Vector2& value) {
    if (value == pivot_) return;
    const Vector2 anchored = AnchoredPosition();
    pivot_ = value;
    SetAnchoredPosition(anchored);
    Recalculate();
}

void RectTransform::SetSizeDelta(const Vector2& value) {
    if (value == sizeDelta_) return;
    sizeDelta_ = value;
    Recalculate();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Rect parent = ParentRect();
    Vector2 delta = sizeDelta_;
    if (axis == 0) {
        // In a parent 400 wide with anchors 0 and 1, a size of 300 gives a delta of -100, which
        // Recalculate turns back into 400 - 100 = 300.
        delta.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
    } else {
        delta.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
    }
    SetSizeDelta(delta);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const float x0 = rect_.x, y0 = rect_.y, x1 = rect_.x + rect_.width, y1 = rect_.y + rect_.height;
    return {Vector3(x0, y0, 0.0f), Vector3(x0, y1, 0.0f), Vector3(x1, y1, 0.0f), Vector3(x1, y0, 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    for (auto& corner : corners) corner = TransformPoint(corner);
    return corners;
}

void RectTransform::OnTransformParentChanged() {
    Recalculate();
    // A new parent that lays out its children must take this one in.
    LayoutRebuilder::MarkLayoutForRebuild(*this);
}

void RectTransform::Rebuild(CanvasUpdate phase) {
    if (phase == CanvasUpdate::Layout) LayoutRebuilder::ForceRebuildLayoutImmediate(*this);
}

void RectTransform::Recalculate() {
    const Rect parent = ParentRect();
    const Vector2 size = Times(parent.Size(), anchorMax_ - anchorMin_) + sizeDelta_;
    const Rect next(-Times(pivot_, size), size);
    const Rect old = rect_;
    // Stored before anyone is told, because listeners read it through GetRect and children through
    // ParentRect.
    rect_ = next;
    // An unchanged rectangle ends the descent, so the subtree below is not visited.
    if (old == next) return;
    NotifyDimensionsChanged(*this);
    for (Transform* child : Children()) {
        if (auto* rect = dynamic_cast<RectTransform*>(child)) rect->ParentResized(old);
    }
}

// Runs after the parent has stored its new rectangle, hence the old one as a parameter. A child at
// local x 40 anchored to the right edge, when that edge goes from 50 to 100, keeps its offset of
// -10 and moves to 90.
void RectTransform::ParentResized(const Rect& oldParent) {
    // Keep the anchored position measured against the old rectangle.
    const Vector3& local = LocalPosition();
    const Vector2 anchored = Vector2(local.x, local.y) - AnchorReference(oldParent);
    const Vector2 at = AnchorReference(ParentRect()) + anchored;
    SetLocalPosition({at.x, at.y, local.z});
    Recalculate();
}

// Reaches the components of this one object; children are notified by their own Recalculate if
// their rectangle changes.
void RectTransform::NotifyDimensionsChanged(RectTransform& rect) {
    if (!rect.HasOwner()) return;
    for (const auto& component : rect.GetSceneObject().Components()) {
        if (auto* listener = dynamic_cast<RectTransformListener*>(component.get())) listener->OnRectTransformDimensionsChange();
    }
}

}  // namespace engine
