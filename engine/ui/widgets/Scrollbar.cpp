/*
 * Turns pointer presses and drags on a track into a value from 0 to 1 and places the handle to
 * match. PointerValue converts the pointer, Set stores and reports the result, and UpdateVisuals
 * writes it to the handle's anchors. A press records grabOffset_, which later drags subtract so
 * the handle keeps its place under the pointer.
 */
#include "engine/ui/widgets/Scrollbar.hpp"

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

float Scrollbar::value() const {
    // Snaps on reading only, while value_ keeps the raw number. With 5 steps, 0.3 becomes
    // round(1.2) / 4 = 0.25.
    if (numberOfSteps > 1) return std::round(value_ * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
    return value_;
}

void Scrollbar::Set(float v, bool notify) {
    const float before = value();
    value_ = std::clamp(v, 0.0f, 1.0f);
    // Compares the snapped values, so movement within one step neither redraws nor notifies,
    // though the raw value is already stored.
    if (value() == before) return;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value());
}

void Scrollbar::SetSize(float s) {
    size_ = std::clamp(s, 0.0f, 1.0f);
    UpdateVisuals();
}

int Scrollbar::Axis() const {
    return direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft ? 0 : 1;
}

bool Scrollbar::Reversed() const {
    return direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
}

// The track is the handle's parent; without a handle there is none, and PointerValue fails.
RectTransform* Scrollbar::Track() const {
    const RectTransform* handle = handleRect.Get();
    return handle ? handle->ParentRectTransform() : nullptr;
}

bool Scrollbar::PointerValue(const PointerEventData& eventData, const Camera* camera, float& value) const {
    RectTransform* track = Track();
    if (!track) return false;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, eventData.position, camera, local)) return false;
    const Rect area = track->GetRect();
    const float length = Axis() == 0 ? area.width : area.height;
    // The handle's centre travels over the track less one handle.
    const float travel = length * (1.0f - size_);
    // A handle that fills the track has nowhere to go, and this also guards the division below.
    if (travel <= 0.0f) return false;
    const Vector2 p = local - Vector2(area.x, area.y) - grabOffset_;
    // Half a handle is taken off because the value follows the handle's centre. On a track of 200
    // with size 0.2, a pointer 100 along gives (100 - 20) / 160 = 0.5.
    const float along = (Axis() == 0 ? p.x : p.y) - length * size_ * 0.5f;
    const float n = std::clamp(along / travel, 0.0f, 1.0f);
    value = Reversed() ? 1.0f - n : n;
    return true;
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    Selectable::OnPointerDown(eventData);
    const Camera* camera = eventData.pressEventCamera();
    RectTransform* handle = handleRect.Get();
    // Cleared before PointerValue runs below, or an offset from an earlier grab would shift this
    // press.
    grabOffset_ = Vector2::zero;
    if (!handle) return;
    if (RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.position, camera)) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, eventData.position, camera, local)) {
            grabOffset_ = local - handle->GetRect().Center();
        }
        return;
    }
    float target = 0.0f;
    if (!PointerValue(eventData, camera, target)) return;
    // One page toward the pointer.
    const float step = std::max(size_, 0.01f);
    // From 0.5 with size 0.2, a target of 0.9 moves to 0.7, while a target of 0.6 is reached
    // exactly and not overshot. The 0.01 floor keeps a tiny handle moving.
    SetValue(target > value_ ? std::min(target, value_ + step) : std::max(target, value_ - step));
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    float v = 0.0f;
    if (PointerValue(eventData, eventData.pressEventCamera(), v)) SetValue(v);
}

void Scrollbar::OnEnabled() {
    Selectable::OnEnabled();
    UpdateVisuals();
}

// Hides the base method of the same name: this one places the handle, while the base one tints,
// which is why OnEnabled calls both. At value 0.5 and size 0.2 the anchors run from 0.4 to 0.6;
// across the axis they span the whole track.
void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.Get();
    if (!handle) return;
    const float v = value();
    const float start = Reversed() ? (1.0f - v) * (1.0f - size_) : v * (1.0f - size_);
    Vector2 min(0.0f, 0.0f);
    Vector2 max(1.0f, 1.0f);
    (Axis() == 0 ? min.x : min.y) = start;
    (Axis() == 0 ? max.x : max.y) = start + size_;
    handle->SetAnchorMin(min);
    handle->SetAnchorMax(max);
}

}  // namespace engine
