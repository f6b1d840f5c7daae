#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/events/EventHandlers.hpp"

namespace engine {

class RectTransform;
class Scrollbar;

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

// Moves its content (a child of the viewport) by drag and by the wheel. Clamped content never
// leaves the viewport; elastic content may be pulled past an edge with growing resistance and
// springs back when let go; after a drag the content glides on with decelerating speed when
// inertia is on. Linked scrollbars follow the position and move it.
class ScrollRect : public Behaviour,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport;  // none: its own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;         // seconds the spring takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // of the speed left after one second
    float scrollSensitivity = 1.0f;
    Event<Vector2> onValueChanged;

    Scrollbar* horizontalScrollbar() const { return horizontalScrollbar_.Get(); }
    Scrollbar* verticalScrollbar() const { return verticalScrollbar_.Get(); }
    void SetHorizontalScrollbar(Scrollbar* bar);
    void SetVerticalScrollbar(Scrollbar* bar);

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    // 0 at the left/bottom end of the content, 1 at the right/top end.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    void StopMovement() { velocity_ = Vector2::zero; }

    // How far the content must move (in the viewport's space) to be back inside it after
    // moving by `delta`; zero for unrestricted movement.
    Vector2 CalculateOffset(Vector2 delta) const;
    // The pull shown for dragging `overStretching` past an edge of a view `viewSize` long.
    static float RubberDelta(float overStretching, float viewSize);

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void OnLateStep() override;
    void OnDisabled() override;

private:
    RectTransform* View() const;
    Rect ViewBounds() const;
    Rect ContentBounds() const;  // in the viewport's space, at least as large as the view
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalized(float value, int axis);
    void UpdateScrollbars();
    void Notify();

    Handle<Scrollbar> horizontalScrollbar_;
    Handle<Scrollbar> verticalScrollbar_;
    std::uint64_t horizontalListener_ = 0;
    std::uint64_t verticalListener_ = 0;
    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
    Vector2 previousPosition_;
    bool havePrevious_ = false;
    bool updatingScrollbars_ = false;
};

}  // namespace engine
