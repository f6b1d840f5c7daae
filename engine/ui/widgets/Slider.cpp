/*
 * Maps a pointer position on a track to a value in a range, and the value back to fill and handle
 * anchors. Input goes through UpdateDrag and SetNormalizedValue into Set, which clamps, stores,
 * redraws and notifies, in that order, so listeners see the new value and layout. The range
 * setters pass the present value through Set again to keep it within the new limits.
 */
#include "engine/ui/widgets/Slider.hpp"

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
    // Needed besides Set, which returns early when the value itself is unchanged: at value 5,
    // raising the maximum from 10 to 20 still moves the handle from 0.5 to 0.25.
    UpdateVisualPositions();
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    UpdateVisualPositions();
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
    UpdateVisualPositions();
}

float Slider::ClampValue(float v) const {
    // std::clamp requires its lower bound first, so the limits are sorted to allow a minimum above
    // the maximum.
    v = std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    const float clamped = ClampValue(v);
    // Setting the same value again is silent, which also ends a loop where a listener writes the
    // value back.
    if (clamped == value_) return;
    value_ = clamped;
    UpdateVisualPositions();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0.0f;
    // Works for a falling range too: from 10 down to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
    // Equal limits are handled above to avoid dividing by zero.
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

// Goes through SetValue, so whole-number rounding and the notification apply. In a range from 10
// to 20, 0.25 becomes 12.5.
void Slider::SetNormalizedValue(float n) { SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(n, 0.0f, 1.0f)); }

int Slider::Axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

RectTransform* Slider::Track() const {
    if (const RectTransform* handle = handleRect.Get()) return handle->ParentRectTransform();
    if (const RectTransform* fill = fillRect.Get()) return fill->ParentRectTransform();
    return nullptr;
}

void Slider::UpdateDrag(const PointerEventData& eventData, const Camera* camera) {
    RectTransform* track = Track();
    if (!track) return;
    const Rect area = track->GetRect();
    const float length = Axis() == 0 ? area.width : area.height;
    if (length <= 0.0f) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, eventData.position, camera, local)) return;
    // Subtracting the rectangle's corner makes the position count from the track's left or bottom
    // end. On a track from -100 to 100, a local x of 50 is 150 along, which gives 0.75.
    local = local - Vector2(area.x, area.y) - grabOffset_;
    const float along = Axis() == 0 ? local.x : local.y;
    const float n = std::clamp(along / length, 0.0f, 1.0f);
    // Unlike the scrollbar, the full length counts, because the handle is anchored at a point and
    // takes no share of the track.
    SetNormalizedValue(Reversed() ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    Selectable::OnPointerDown(eventData);
    grabOffset_ = Vector2::zero;
    const Camera* camera = eventData.pressEventCamera();
    RectTransform* handle = handleRect.Get();
    if (handle && RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.position, camera)) {
        // Grabbed on the handle: keep the grab point under the pointer instead of jumping.
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, eventData.position, camera, local)) {
            grabOffset_ = local - handle->GetRect().Center();
        }
        // A press on the handle changes nothing by itself; the value moves with the first drag.
        return;
    }
    UpdateDrag(eventData, camera);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(eventData, eventData.pressEventCamera());
}

void Slider::OnEnabled() {
    Selectable::OnEnabled();
    // Assigned directly instead of through Set, so bringing the value into range on enabling
    // raises no event.
    value_ = ClampValue(value_);
    UpdateVisualPositions();
}

void Slider::UpdateVisualPositions() {
    const float n = normalizedValue();
    const int axis = Axis();
    auto set = [axis](Vector2 v, float to) {
        (axis == 0 ? v.x : v.y) = to;
        return v;
    };
    if (RectTransform* fill = fillRect.Get()) {
        // The fill starts at the track's end when reversed: a normalized value of 0.3 covers 0.7
        // to 1 instead of 0 to 0.3.
        Vector2 min = set(Vector2(0.0f, 0.0f), Reversed() ? 1.0f - n : 0.0f);
        Vector2 max = set(Vector2(1.0f, 1.0f), Reversed() ? 1.0f : n);
        fill->SetAnchorMin(min);
        fill->SetAnchorMax(max);
    }
    if (RectTransform* handle = handleRect.Get()) {
        const float at = Reversed() ? 1.0f - n : n;
        // Both anchors get the same coordinate along the axis, so the handle keeps its own length
        // there and stretches only across the track.
        handle->SetAnchorMin(set(Vector2(0.0f, 0.0f), at));
        handle->SetAnchorMax(set(Vector2(1.0f, 1.0f), at));
    }
}

}  // namespace engine
