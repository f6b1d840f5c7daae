#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/ui/events/EventHandlers.hpp"

#include <functional>

namespace engine {
class SceneObject;
}

namespace hub {

// Turns the UI events of its object into calls of plain functions that take the object, so
// that scripts can listen without a script-bound component:
//     EventTriggerListener.Get(go).OnClick = function(go) ... end
class EventTriggerListener : public engine::Behaviour,
                             public engine::PointerClickHandler,
                             public engine::PointerDownHandler,
                             public engine::PointerEnterHandler,
                             public engine::PointerExitHandler,
                             public engine::PointerUpHandler,
                             public engine::DragHandler {
public:
    using VoidDelegate1 = std::function<void(engine::SceneObject*)>;

    VoidDelegate1 OnClick;
    VoidDelegate1 OnDown;
    VoidDelegate1 OnEnter;
    VoidDelegate1 OnExit;
    VoidDelegate1 OnUp;
    VoidDelegate1 OnDragging;

    // The object's listener, added when it has none.
    static EventTriggerListener* Get(engine::SceneObject* object);

    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;

private:
    void Invoke(const VoidDelegate1& listener);
};

}  // namespace hub
