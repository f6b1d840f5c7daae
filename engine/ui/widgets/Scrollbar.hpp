#pragma once

#include "engine/core/Event.hpp"
#include "engine/ui/widgets/Selectable.hpp"

namespace engine {

class Camera;
class RectTransform;

enum class ScrollbarDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// A position (value, 0 to 1) and the visible share (size) of something scrolled. The handle
// covers `size` of its parent (the track) at `value`; dragging the handle moves the value, a
// press on the track beside the handle moves it by one page (size) toward the pointer.
class Scrollbar : public Selectable,
                  public InitializePotentialDragHandler,
                  public BeginDragHandler,
                  public DragHandler {
public:
    Handle<RectTransform> handleRect;
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    int numberOfSteps = 0;  // 0 or 1: continuous
    Event<float> onValueChanged;

    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void SetSize(float s);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEnabled() override;

private:
    void Set(float v, bool notify);
    int Axis() const;
    bool Reversed() const;
    RectTransform* Track() const;
    // Where the pointer is along the track, 0 to 1, with the grab offset taken off.
    bool PointerValue(const PointerEventData& eventData, const Camera* camera, float& value) const;
    void UpdateVisuals();

    float value_ = 0.0f;
    float size_ = 0.2f;
    Vector2 grabOffset_;
};

}  // namespace engine
