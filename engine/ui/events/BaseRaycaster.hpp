#pragma once

#include "engine/core/Behaviour.hpp"

#include <span>
#include <vector>

namespace engine {

class Camera;
class PointerEventData;
struct RaycastResult;

// Finds what lies under a pointer for the event system. Every enabled raycaster is in one
// list, which the event system asks in turn; the results are then sorted together.
class BaseRaycaster : public Behaviour {
public:
    // Appends what lies under the event's position.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    // The camera that screen points are taken through; null for a canvas drawn over the screen.
    virtual Camera* eventCamera() const = 0;
    // Raycasters of higher priority come first: canvases over the screen by sorting order.
    virtual int sortOrderPriority() const { return kNoPriority; }
    virtual int renderOrderPriority() const { return kNoPriority; }

    static constexpr int kNoPriority = -2147483647 - 1;

    // The enabled raycasters, in the order they were enabled.
    static std::span<BaseRaycaster* const> All();

    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace engine
