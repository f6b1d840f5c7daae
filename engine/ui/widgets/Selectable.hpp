#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/math/Color.hpp"
#include "engine/ui/events/EventHandlers.hpp"

namespace engine {

class Graphic;

enum class SelectableTransition { None = 0, ColorTint = 1 };
enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

// The tints of a selectable's states, times colorMultiplier.
struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
};

// The base of the widgets a pointer works: it follows hover, press and selection and tints its
// target graphic for the state (through the graphic's canvas renderer, so the graphic's own
// colour stays). It is interactable when its own switch is on and no canvas group above it
// says otherwise.
class Selectable : public Behaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler {
public:
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    Handle<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // The own switch and every canvas group up the hierarchy.
    bool IsInteractable() const;

    SelectionState CurrentSelectionState() const;
    // The tint the target graphic has for the current state.
    Color StateColor() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void OnEnabled() override;
    void OnDisabled() override;
    void OnStartStep() override;

protected:
    bool IsPressed() const { return pointerDown_ && hovered_; }
    // Applies the state's tint; widgets call it when their state may have changed.
    void UpdateVisuals();

private:
    bool interactable_ = true;
    bool hovered_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
};

}  // namespace engine
