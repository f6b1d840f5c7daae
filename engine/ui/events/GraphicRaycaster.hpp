#pragma once

#include "engine/ui/events/BaseRaycaster.hpp"

namespace engine {

class Canvas;

// Finds the graphics of the canvas on its own object under a pointer: enabled graphics that
// are raycast targets, not under a canvas group that blocks raycasts, inside every RectMask2D
// above them and containing the point. Later-drawn graphics (deeper in hierarchy order) lie on
// top; canvases drawn over the screen rank by their sorting order above everything else.
class GraphicRaycaster : public BaseRaycaster {
public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;

    Canvas* GetCanvas() const;
};

}  // namespace engine
