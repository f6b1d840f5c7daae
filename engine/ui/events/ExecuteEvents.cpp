/*
 * Decides whether a component may take an event, the test HandlersOn and Execute make before
 * calling a handler.
 */
#include "engine/ui/events/ExecuteEvents.hpp"

namespace engine::ExecuteEvents {

bool IsLive(const Component& component) {
    if (const auto* behaviour = dynamic_cast<const Behaviour*>(&component)) return behaviour->IsActiveAndEnabled();
    return component.GetSceneObject().ActiveInHierarchy();
}

}  // namespace engine::ExecuteEvents
