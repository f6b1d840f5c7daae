#pragma once

#include "engine/core/Event.hpp"
#include "engine/ui/widgets/Selectable.hpp"

namespace engine {

// Calls its listeners when clicked while interactable.
class Button : public Selectable, public PointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
