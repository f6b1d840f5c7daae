#pragma once

#include "engine/ui/events/BaseRaycaster.hpp"

#include <cstdint>

namespace engine {

// Finds 3D colliders under a pointer through the camera on its own object: a ray from the
// camera through the point, as far as the far plane, against the layers in `eventMask` that
// the camera sees. Nearer hits lie on top.
class PhysicsRaycaster : public BaseRaycaster {
public:
    std::uint32_t eventMask = 0xFFFFFFFFu;

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;

    // The mask the query uses: eventMask limited to what the camera sees.
    std::uint32_t finalEventMask() const;
};

}  // namespace engine
