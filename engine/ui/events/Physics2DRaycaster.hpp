#pragma once

#include "engine/ui/events/PhysicsRaycaster.hpp"

namespace engine {

// Finds 2D colliders under a pointer through the camera on its own object: the point where
// the camera's ray crosses the 2D world's plane (z = 0), against the layers of `eventMask`.
// Colliders nearer to the camera (smaller z) lie on top.
class Physics2DRaycaster : public PhysicsRaycaster {
public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
};

}  // namespace engine
