#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/events/EventHandlers.hpp"

#include <vector>

namespace engine::ExecuteEvents {

// Whether a component may receive events now: a behaviour must be enabled and running, any
// other component needs its object active.
bool IsLive(const Component& component);

// The live components of `target` that implement H.
template <class H>
std::vector<Handle<Component>> HandlersOn(const SceneObject& target) {
    std::vector<Handle<Component>> found;
    for (const auto& component : target.Components()) {
        if (dynamic_cast<H*>(component.get()) && IsLive(*component)) found.emplace_back(component.get());
    }
    return found;
}

template <class H>
bool CanHandle(const SceneObject* target) {
    return target && !HandlersOn<H>(*target).empty();
}

// Calls `method` on every live H of `target`; false when it has none. Handlers are gathered
// first, so one that destroys another (or its object) is safe.
template <class H, class Data>
bool Execute(SceneObject* target, Data& data, void (H::*method)(Data&)) {
    if (!target) return false;
    const Handle<SceneObject> object(target);
    const auto handlers = HandlersOn<H>(*target);
    for (const auto& handle : handlers) {
        Component* component = handle.Get();
        if (!component || !object.IsAlive() || !IsLive(*component)) continue;
        (dynamic_cast<H*>(component)->*method)(data);
    }
    return !handlers.empty();
}

// The first object from `root` up through its parents that can handle H.
template <class H>
SceneObject* GetEventHandler(SceneObject* root) {
    for (Transform* t = root ? &root->GetTransform() : nullptr; t; t = t->Parent()) {
        if (CanHandle<H>(&t->GetSceneObject())) return &t->GetSceneObject();
    }
    return nullptr;
}

// Sends the event to GetEventHandler<H>(root) and answers that object (null when none took it).
template <class H, class Data>
SceneObject* ExecuteHierarchy(SceneObject* root, Data& data, void (H::*method)(Data&)) {
    SceneObject* handler = GetEventHandler<H>(root);
    if (handler) Execute(handler, data, method);
    return handler;
}

}  // namespace engine::ExecuteEvents
