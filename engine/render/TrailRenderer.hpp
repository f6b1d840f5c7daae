#pragma once

#include "engine/render/LineStrip.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

#include <deque>

namespace engine {

// A strip behind its moving object: a point is added once the object moved `minVertexDistance`
// from the last one, and each point goes `time` seconds after it was added.
class TrailRenderer : public Renderer {
public:
    TrailRenderer();

    float time = 5.0f;
    float minVertexDistance = 0.1f;
    bool emitting = true;
    LineStyle style;

    void Clear() { points_.clear(); }
    int PositionCount() const { return static_cast<int>(points_.size()); }
    // Called by the render system once per frame with the frame's time.
    void Advance(double now);

    bool WorldBounds(Bounds& out) const override;
    void AppendDrawItems(std::vector<DrawItem>& into) const override;

private:
    struct Point {
        Vector3 position;
        double born;
    };

    std::deque<Point> points_;
    Mesh strip_{"Trail"};
};

}  // namespace engine
