#pragma once

#include "engine/render/LineStrip.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

#include <span>
#include <vector>

namespace engine {

// A polyline of given points, widened into a strip (see BuildLineStrip), in world space or in
// its object's space.
class LineRenderer : public Renderer {
public:
    LineRenderer();

    int PositionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int count);
    Vector3 GetPosition(int index) const;
    bool SetPosition(int index, const Vector3& position);
    void SetPositions(std::span<const Vector3> positions);
    std::span<const Vector3> Positions() const { return positions_; }

    LineStyle style;
    bool useWorldSpace = true;

    bool WorldBounds(Bounds& out) const override;
    void AppendDrawItems(std::vector<DrawItem>& into) const override;

    const Mesh& StripMesh() const;

private:
    Matrix4x4 Model() const;

    std::vector<Vector3> positions_;
    mutable Mesh strip_{"Line"};
};

}  // namespace engine
