#pragma once

#include "engine/core/Handle.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/ui/events/BaseRaycaster.hpp"

namespace engine {

// One thing a raycaster found under a pointer. The event system sorts every raycaster's
// results into one list, topmost first.
struct RaycastResult {
    Handle<SceneObject> gameObject;
    Handle<BaseRaycaster> module;
    float distance = 0.0f;      // from the event camera, for 3D hits
    float index = 0.0f;         // the order its raycaster found it in
    int depth = 0;              // drawing depth within a canvas: higher is drawn later (on top)
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    bool IsValid() const { return gameObject.IsAlive() && module.IsAlive(); }
    void Clear() { *this = RaycastResult{}; }
};

}  // namespace engine
