/*
 * Scrolls a content rectangle inside a viewport by drag, wheel, glide or linked scrollbar. The
 * drag and wheel handlers work out a wished position, correct it with CalculateOffset where the
 * movement type asks for it, and store it through SetContentAnchoredPosition. OnLateStep then runs
 * the spring and the glide, measures the drag speed and raises onValueChanged. OnDrag depends on
 * the two start points that OnBeginDrag saves. Scrollbars are fed by UpdateScrollbars and answer
 * through SetNormalized, with updatingScrollbars_ keeping the two from calling each other in a
 * circle.
 */
#include "engine/ui/widgets/ScrollRect.hpp"

#include "engine/core/Time.hpp"
#include "engine/math/MathFunctions.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "engine/ui/widgets/Scrollbar.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Lets one loop body serve both axes: 0 picks x, any other index picks y. This overload returns a
// reference, so it can be assigned to.
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

// Null when no viewport is set and the object's own transform is not a RectTransform, so callers
// have to check.
RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(&GetTransform());
}

Rect ScrollRect::ViewBounds() const {
    const RectTransform* view = View();
    return view ? view->GetRect() : Rect();
}

Rect ScrollRect::ContentBounds() const {
    const RectTransform* c = content.Get();
    if (!c) return Rect();
    const Rect r = c->GetRect();
    const Vector3 at = c->LocalPosition();
    const Vector3 scale = c->LocalScale();
    // The content's rectangle is relative to its own origin; scaling it and adding the local
    // position brings it into the parent's space, where the view's rectangle can be compared with
    // it.
    Rect bounds(at.x + r.x * scale.x, at.y + r.y * scale.y, r.width * scale.x, r.height * scale.y);
    // Content smaller than the view counts as the view's size, grown about its pivot, so it
    // rests where its pivot says rather than at an edge.
    const Rect view = ViewBounds();
    const Vector2 pivot = c->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        float& size = axis == 0 ? bounds.width : bounds.height;
        float& start = axis == 0 ? bounds.x : bounds.y;
        const float viewSize = axis == 0 ? view.width : view.height;
        if (size < viewSize) {
            // With a view 100 high, content 40 high and pivot y 1, the start drops by 60 and the
            // top edge stays put; with pivot 0.5 both ends grow by 30.
            start -= (viewSize - size) * At(pivot, axis);
            size = viewSize;
        }
    }
    return bounds;
}

// Both rectangles are read afresh, so `delta` counts from where the content is now, not from where
// a drag began. An axis that is switched off keeps a zero offset.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    const Rect view = ViewBounds();
    const Rect c = ContentBounds();
    const bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) continue;
        const float min = At(c.Min(), axis) + At(delta, axis);
        const float max = At(c.Max(), axis) + At(delta, axis);
        // For a view from 0 to 100 and content from -50 to 150, a delta of 70 puts the content's
        // start at 20, which leaves a gap, so the offset is -20. One test per axis is enough
        // because ContentBounds is never smaller than the view.
        if (min > At(view.Min(), axis)) {
            At(offset, axis) = At(view.Min(), axis) - min;
        } else if (max < At(view.Max(), axis)) {
            At(offset, axis) = At(view.Max(), axis) - max;
        }
    }
    return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // The result grows with the stretch but stays below viewSize. In a view of 100, a stretch of
    // 20 gives about 9.9 and a stretch of 100 about 35.5.
    const float pull = (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize;
    return overStretching < 0.0f ? -pull : pull;
}

// Drag, wheel and glide all store their result here, so this is where a switched-off axis is held
// at its present position. An unchanged position returns early and leaves the scrollbars alone.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) position.x = c->AnchoredPosition().x;
    if (!vertical) position.y = c->AnchoredPosition().y;
    if (position == c->AnchoredPosition()) return;
    c->SetAnchoredPosition(position);
    UpdateScrollbars();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    // A press stops a running glide at once, even if no drag follows.
    velocity_ = Vector2::zero;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* view = View();
    if (eventData.button != InputButton::Left || !IsActiveAndEnabled() || !view || !content.IsAlive()) return;
    // The pointer is measured in the view's space, which stays still while the content moves. If
    // the point can't be converted, no drag starts and OnDrag ignores the moves that follow.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position, eventData.pressEventCamera(),
                                                                  pointerStartLocal_)) {
        return;
    }
    contentStartPosition_ = content->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* view = View();
    if (!dragging_ || eventData.button != InputButton::Left || !IsActiveAndEnabled() || !view || !content.IsAlive()) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position, eventData.pressEventCamera(), local)) {
        return;
    }
    // Worked out from the start of the drag, not from the last position, so the resistance applied
    // below does not build up from one event to the next.
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    // Past an edge: clamped stops there, elastic follows with resistance.
    const Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    // Adding the offset lands exactly on the edge, which is already the final answer for clamped
    // movement.
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        const Rect bounds = ViewBounds();
        // The offset points back inside, so subtracting the pull moves outward again. Pulled 20
        // past the edge of a 100 wide view, offset.x is -20 and the content ends about 9.9 past
        // the edge.
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, bounds.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, bounds.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    // The velocity is kept on purpose: OnLateStep glides or springs on from it once dragging_ is
    // false.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!IsActiveAndEnabled() || !content.IsAlive()) return;
    Vector2 delta = eventData.scrollDelta;
    // The wheel turned up shows what is above: the content moves down.
    delta.y = -delta.y;
    if (vertical && !horizontal) {
        // With a single scrolling axis, the stronger wheel direction drives it, so a plain
        // vertical wheel also scrolls a horizontal list: a delta of (0, -1) becomes (-1, 0).
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = content->AnchoredPosition() + delta * scrollSensitivity;
    // Only clamped movement is corrected here. Elastic content may overshoot, and OnLateStep
    // brings it back.
    if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - content->AnchoredPosition());
    SetContentAnchoredPosition(position);
}

// Moves the content when no drag holds it, then samples the drag speed, then reports a change. The
// sampling has to come before previousPosition_ is overwritten, or the measured movement would be
// zero.
void ScrollRect::OnLateStep() {
    RectTransform* c = content.Get();
    if (!c) return;
    const auto dt = static_cast<float>(Time::UnscaledDeltaTime());
    const Vector2 offset = CalculateOffset(Vector2::zero);
    if (!dragging_ && dt > 0.0f && (offset != Vector2::zero || velocity_ != Vector2::zero)) {
        Vector2 position = c->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& speed = At(velocity_, axis);
            if (movementType == MovementType::Elastic && At(offset, axis) != 0.0f) {
                // The spring's target is the position with the offset added, which is the edge
                // itself. `speed` carries over between frames, so a glide that runs past the edge
                // flows into the spring.
                At(position, axis) = SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis), speed, elasticity, dt);
                if (std::abs(speed) < 1.0f) speed = 0.0f;
            } else if (inertia) {
                // Raising the rate to the power dt makes the slowdown independent of the frame
                // rate: at 0.135, one step of a second or two of half a second both leave 13.5% of
                // the speed.
                speed *= std::pow(decelerationRate, dt);
                // The decay alone would never reach zero, so a speed under one unit per second
                // counts as stopped.
                if (std::abs(speed) < 1.0f) speed = 0.0f;
                At(position, axis) += speed * dt;
            } else {
                speed = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - c->AnchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0.0f && havePrevious_) {
        const Vector2 moved = (c->AnchoredPosition() - previousPosition_) * (1.0f / dt);
        // Blends the measured speed in gradually to smooth out uneven pointer moves. A frame of
        // 0.02 s takes a fifth of the new speed; from 0.1 s on it replaces the old one entirely.
        const float t = std::min(1.0f, dt * 10.0f);
        velocity_ = velocity_ + (moved - velocity_) * t;
    }
    // Comparing positions here catches changes from drag, wheel, scrollbar or other code alike and
    // reports them at most once per step. The first pass only records the position, without
    // raising the event.
    if (!havePrevious_ || c->AnchoredPosition() != previousPosition_) {
        UpdateScrollbars();
        if (havePrevious_) Notify();
        previousPosition_ = c->AnchoredPosition();
        havePrevious_ = true;
    }
}

void ScrollRect::OnDisabled() {
    dragging_ = false;
    velocity_ = Vector2::zero;
}

void ScrollRect::Notify() { onValueChanged.Invoke(normalizedPosition()); }

Vector2 ScrollRect::normalizedPosition() const {
    const Rect view = ViewBounds();
    const Rect c = ContentBounds();
    Vector2 n;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = At(c.Size(), axis) - At(view.Size(), axis);
        // Content that fits shows its start: 0 when at or past the start, 1 past the end.
        if (hidden <= 0.0f) {
            // ContentBounds has already grown small content to the view's size, so only its place
            // relative to the view's start is left to tell.
            At(n, axis) = At(view.Min(), axis) > At(c.Min(), axis) ? 1.0f : 0.0f;
            continue;
        }
        // With 300 of content in a view of 100, 200 is hidden; a content start 50 before the
        // view's start gives 50 / 200 = 0.25.
        At(n, axis) = (At(view.Min(), axis) - At(c.Min(), axis)) / hidden;
    }
    return n;
}

void ScrollRect::SetNormalized(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    const float hidden = At(bounds.Size(), axis) - At(view.Size(), axis);
    const float wantedMin = At(view.Min(), axis) - value * hidden;
    Vector2 position = c->AnchoredPosition();
    At(position, axis) += wantedMin - At(bounds.Min(), axis);
    // Differences up to 0.01 are ignored, so a value that merely echoes the present position does
    // not cancel the velocity.
    if (std::abs(At(position, axis) - At(c->AnchoredPosition(), axis)) > 0.01f) {
        c->SetAnchoredPosition(position);
        velocity_ = Vector2::zero;
        UpdateScrollbars();
    }
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    SetNormalized(position.x, 0);
    SetNormalized(position.y, 1);
}

// The flag makes nested calls return at once and makes the scrollbar listeners ignore changes
// while the bars are being written.
void ScrollRect::UpdateScrollbars() {
    if (updatingScrollbars_) return;
    updatingScrollbars_ = true;
    const Rect view = ViewBounds();
    const Rect c = ContentBounds();
    const Vector2 n = normalizedPosition();
    Scrollbar* bars[2] = {horizontalScrollbar_.Get(), verticalScrollbar_.Get()};
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = bars[axis];
        if (!bar) continue;
        const float size = At(c.Size(), axis);
        // The handle's share is view over content, a third for 100 of 300. Content without size
        // gives a full handle and avoids a division by zero.
        bar->SetSize(size > 0.0f ? std::clamp(At(view.Size(), axis) / size, 0.0f, 1.0f) : 1.0f);
        bar->SetValueWithoutNotify(At(n, axis));
    }
    updatingScrollbars_ = false;
}

// Drops the subscription on the old bar first, so that bar no longer moves this content. Passing
// null just unlinks.
void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) {
    if (Scrollbar* old = horizontalScrollbar_.Get()) old->onValueChanged.Unsubscribe(horizontalListener_);
    horizontalScrollbar_ = bar;
    if (!bar) return;
    // The callback holds a handle instead of a bare `this`, since the bar may outlive this object;
    // it checks the handle on each call.
    const Handle<ScrollRect> self(this);
    horizontalListener_ = bar->onValueChanged.Subscribe([self](float v) {
        if (ScrollRect* s = self.Get(); s && !s->updatingScrollbars_) s->SetNormalized(v, 0);
    });
    UpdateScrollbars();
}

// Works like SetHorizontalScrollbar but drives axis 1. The closing update gives the new bar its
// size and value right away.
void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    if (Scrollbar* old = verticalScrollbar_.Get()) old->onValueChanged.Unsubscribe(verticalListener_);
    verticalScrollbar_ = bar;
    if (!bar) return;
    const Handle<ScrollRect> self(this);
    verticalListener_ = bar->onValueChanged.Subscribe([self](float v) {
        if (ScrollRect* s = self.Get(); s && !s->updatingScrollbars_) s->SetNormalized(v, 1);
    });
    UpdateScrollbars();
}

}  // namespace engine
