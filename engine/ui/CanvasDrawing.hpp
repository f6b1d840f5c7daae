#pragma once

#include "engine/math/Rect.hpp"
#include "engine/render/DrawSource.hpp"

#include <optional>
#include <vector>

namespace engine {

class Canvas;
class Transform;

// Hands the canvases' meshes to the render system. Canvases draw as blocks: every root canvas
// and every nested canvas that overrides sorting, ordered by sorting layer, then sorting
// order, then the order they were enabled in; within a block, elements in hierarchy order
// (parents before children, siblings in order). Overlay canvases go in the overlay pass over
// every camera; camera canvases with their camera; world canvases with every camera that sees
// their layer. Rectangle masks become scissor rectangles, masks stencil levels.
class CanvasDrawing : public DrawSource {
public:
    static CanvasDrawing& Instance();

    void AppendCameraItems(const Camera& camera, std::vector<DrawItem>& items) override;
    void AppendOverlayItems(int screenWidth, int screenHeight, std::vector<DrawItem>& items) override;

    // The canvases that draw as blocks, in drawing order.
    static std::vector<Canvas*> DrawOrder();

private:
    CanvasDrawing() = default;

    struct Walk {
        const Camera* camera = nullptr;
        std::vector<DrawItem>* out = nullptr;
        int layer = 0;
        int order = 0;
        Vector3 sortPoint;
        bool useSortPoint = false;
        int depth = 0;
    };
    void AppendCanvas(Canvas& canvas, Walk& walk);
    void Visit(Transform& transform, Walk& walk, const std::optional<Rect>& clip, int stencil, bool isBlockRoot);
};

}  // namespace engine
