/*
 * Keeps a queue of timed world positions and rebuilds the strip mesh from it in Advance; bounds
 * and drawing only read that mesh, so they show the state of the last Advance.
 */
#include "engine/render/TrailRenderer.hpp"

#include "engine/core/Transform.hpp"

#include <vector>

namespace engine {

TrailRenderer::TrailRenderer() { strip_.MarkDynamic(); }

// Points are added in time order, so expiry only looks at the front, and it goes on while not
// emitting.
void TrailRenderer::Advance(double now) {
    while (!points_.empty() && now - points_.front().born > static_cast<double>(time)) points_.pop_front();
    const Vector3 here = GetTransform().Position();
    if (emitting && (points_.empty() || (here - points_.back().position).Magnitude() >= minVertexDistance)) {
        points_.push_back({here, now});
    }
    std::vector<Vector3> positions;
    positions.reserve(points_.size());
    // The newest point is the start of the strip, so widths and colours run from the object back.
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) positions.push_back(it->position);
    BuildLineStrip(positions, style, strip_);
    strip_.RecalculateBounds();
}

bool TrailRenderer::WorldBounds(Bounds& out) const {
    if (strip_.VertexCount() == 0) return false;
    out = strip_.GetBounds();
    return true;
}

void TrailRenderer::AppendDrawItems(std::vector<DrawItem>& into) const {
    // The points are already in world space, hence the identity matrix.
    if (strip_.VertexCount() > 0) AppendMeshItems(strip_, Matrix4x4::identity, into);
}

}  // namespace engine
