/*
 * Tracks hover, press and selection as separate flags and derives one visual state from them. The
 * event handlers change a flag and then call UpdateVisuals, which asks CurrentSelectionState
 * through StateColor and tints the target graphic. The state itself is not stored, so a flag
 * change shows only after UpdateVisuals runs.
 */
#include "engine/ui/widgets/Selectable.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/events/EventSystem.hpp"

namespace engine {

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) {
        pointerDown_ = false;
        // The selection is given up only if this object holds it, so switching one widget off
        // leaves another's selection alone.
        if (EventSystem* system = EventSystem::current(); system && system->currentSelectedGameObject() == &GetSceneObject()) {
            system->SetSelectedGameObject(nullptr);
        }
    }
    UpdateVisuals();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::InteractableAt(GetSceneObject()); }

// The order of the tests is the priority. A press counts only while the pointer is over the
// widget, so sliding off with the button held falls back to Selected or Normal.
SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::StateColor() const {
    Color tint = colors.normalColor;
    switch (CurrentSelectionState()) {
        case SelectionState::Normal: tint = colors.normalColor; break;
        case SelectionState::Highlighted: tint = colors.highlightedColor; break;
        case SelectionState::Pressed: tint = colors.pressedColor; break;
        case SelectionState::Selected: tint = colors.selectedColor; break;
        case SelectionState::Disabled: tint = colors.disabledColor; break;
    }
    const float m = colors.colorMultiplier;
    // The multiplier also scales alpha: the default disabled alpha of 0.5 becomes 1 with a
    // multiplier of 2.
    return {tint.r * m, tint.g * m, tint.b * m, tint.a * m};
}

void Selectable::UpdateVisuals() {
    Graphic* graphic = targetGraphic.Get();
    if (!graphic || transition != SelectableTransition::ColorTint) return;
    graphic->GetCanvasRenderer().SetColor(StateColor());
    graphic->SetVerticesDirty();
}

// Does not look at the button; Slider and Scrollbar filter for the left one before calling this.
void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
    if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject(&GetSceneObject());
    UpdateVisuals();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared without asking IsInteractable, so a widget that is switched off during a press does
    // not stay pressed.
    pointerDown_ = false;
    UpdateVisuals();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    // Hover is followed even while not interactable, so the highlight is right as soon as the
    // widget is switched on again.
    hovered_ = true;
    UpdateVisuals();
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    UpdateVisuals();
}

void Selectable::OnSelect(BaseEventData&) {
    selected_ = true;
    UpdateVisuals();
}

void Selectable::OnDeselect(BaseEventData&) {
    selected_ = false;
    UpdateVisuals();
}

void Selectable::OnEnabled() { UpdateVisuals(); }

// The target graphic may be set after the widget was enabled (templates, scripts).
void Selectable::OnStartStep() { UpdateVisuals(); }

// Forgets the pointer and selection flags, so a widget enabled again does not show a stale hover
// or press.
void Selectable::OnDisabled() {
    hovered_ = false;
    pointerDown_ = false;
    selected_ = false;
    UpdateVisuals();
}

}  // namespace engine
