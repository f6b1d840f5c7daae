#pragma once

#include "engine/core/Transform.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/ui/CanvasElement.hpp"

#include <array>

namespace engine {

// A transform with a rectangle placed relative to its parent's rectangle. The anchors are
// fractions of the parent's rectangle; the pivot is a fraction of its own. anchoredPosition is
// the pivot's offset from the anchor reference point (the anchors' box, lerped by the pivot);
// sizeDelta is how much bigger the rectangle is than the anchors' box. The rectangle follows
// the parent's: when the parent's size changes, children keep their anchored positions and
// their rectangles are recomputed.
class RectTransform : public Transform, public CanvasElement {
public:
    RectTransform() = default;

    const Vector2& AnchorMin() const { return anchorMin_; }
    const Vector2& AnchorMax() const { return anchorMax_; }
    const Vector2& Pivot() const { return pivot_; }
    const Vector2& SizeDelta() const { return sizeDelta_; }
    Vector2 AnchoredPosition() const;
    Vector3 AnchoredPosition3D() const;
    // Corners of the rectangle relative to the anchors' corners.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    // In local space: the pivot is the origin.
    const Rect& GetRect() const { return rect_; }

    void SetAnchorMin(const Vector2& value);
    void SetAnchorMax(const Vector2& value);
    void SetPivot(const Vector2& value);
    void SetSizeDelta(const Vector2& value);
    void SetAnchoredPosition(const Vector2& value);
    void SetAnchoredPosition3D(const Vector3& value);
    void SetOffsetMin(const Vector2& value);
    void SetOffsetMax(const Vector2& value);
    // Size along one axis (0 x, 1 y), keeping the anchors: sizeDelta absorbs the difference.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Corners in local or world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // The parent's rectangle (a zero rectangle when the parent is no rect transform).
    Rect ParentRect() const;
    RectTransform* ParentRectTransform() const;

    void OnTransformParentChanged() override;
    // A queued layout root lays out its tree in the layout phase.
    void Rebuild(CanvasUpdate phase) override;
    Transform& ElementTransform() override { return *this; }

    // Every component on the object and below that listens, told the size changed.
    static void NotifyDimensionsChanged(RectTransform& rect);

private:
    Vector2 AnchorReference(const Rect& parent) const;
    // Recomputes the rectangle from the parent's; tells listeners and children when it changed.
    void Recalculate();
    void ParentResized(const Rect& oldParent);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Rect rect_{-50.0f, -50.0f, 100.0f, 100.0f};
};

}  // namespace engine
