/*
 * Invokes onClick for left clicks while the button is active, enabled and interactable.
 */
#include "engine/ui/widgets/Button.hpp"

namespace engine {

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
