/*
 * Each UI event handler passes its own callback slot to Invoke, which calls it with the scene
 * object that owns the listener. The event data is not handed on.
 */
#include "scripthost/EventTriggerListener.hpp"

#include "engine/core/SceneObject.hpp"

namespace hub {

// A null object gives null. Repeated calls for one object return the same listener, so assigning a
// slot again replaces the earlier callback.
EventTriggerListener* EventTriggerListener::Get(engine::SceneObject* object) {
    if (!object) return nullptr;
    if (auto* listener = object->GetComponent<EventTriggerListener>()) return listener;
    return &object->AddComponent<EventTriggerListener>();
}

// An empty slot is skipped, since calling an empty std::function would throw.
void EventTriggerListener::Invoke(const VoidDelegate1& listener) {
    // A copy: the listener may replace itself while it runs.
    if (VoidDelegate1 call = listener) call(&GetSceneObject());
}

void EventTriggerListener::OnPointerClick(engine::PointerEventData&) { Invoke(OnClick); }
void EventTriggerListener::OnPointerDown(engine::PointerEventData&) { Invoke(OnDown); }
void EventTriggerListener::OnPointerEnter(engine::PointerEventData&) { Invoke(OnEnter); }
void EventTriggerListener::OnPointerExit(engine::PointerEventData&) { Invoke(OnExit); }
void EventTriggerListener::OnPointerUp(engine::PointerEventData&) { Invoke(OnUp); }
void EventTriggerListener::OnDrag(engine::PointerEventData&) { Invoke(OnDragging); }

}  // namespace hub
