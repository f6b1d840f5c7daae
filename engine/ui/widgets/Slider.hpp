#pragma once

#include "engine/core/Event.hpp"
#include "engine/tween/ValueTarget.hpp"
#include "engine/ui/widgets/Selectable.hpp"

namespace engine {

class Camera;
class RectTransform;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// A value between minValue and maxValue, shown by a fill (stretched from the start of its
// parent up to the value) and a handle (anchored at the value). Pressing the track jumps to the
// point; dragging follows the pointer (from where the handle was grabbed). Tweens drive it
// as a value target.
class Slider : public Selectable,
               public ValueTarget,
               public InitializePotentialDragHandler,
               public DragHandler {
public:
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    Event<float> onValueChanged;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);

    float value() const { return value_; }
    void SetValue(float v) override { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float GetValue() const override { return value_; }
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEnabled() override;

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    int Axis() const;
    bool Reversed() const;
    // The rectangle the pointer is measured against: the handle's parent, else the fill's.
    RectTransform* Track() const;
    void UpdateDrag(const PointerEventData& eventData, const Camera* camera);
    void UpdateVisualPositions();

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    Vector2 grabOffset_;
};

}  // namespace engine
