/*
 * Stores a line's points and widens them into a strip mesh for drawing. Setters touch just the
 * points; asking for the bounds rebuilds the strip, and appending draw items then reuses it, so
 * bounds must be requested first after a change.
 */
#include "engine/render/LineRenderer.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/RenderMath.hpp"

#include <algorithm>

namespace engine {

LineRenderer::LineRenderer() { strip_.MarkDynamic(); }

// A negative count clears the line; growing it adds default points at the end.
void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(count, 0))); }

// A bad index yields a default vector without logging, unlike SetPosition.
Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? positions_[static_cast<std::size_t>(index)] : Vector3();
}

bool LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= PositionCount()) {
        Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " is out of the " +
                   std::to_string(PositionCount()) + " positions; nothing changed");
        return false;
    }
    positions_[static_cast<std::size_t>(index)] = position;
    return true;
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) { positions_.assign(positions.begin(), positions.end()); }

// World-space points need no further transform, so moving the object leaves such a line in place.
Matrix4x4 LineRenderer::Model() const { return useWorldSpace ? Matrix4x4::identity : LocalToWorld(GetTransform()); }

const Mesh& LineRenderer::StripMesh() const {
    BuildLineStrip(positions_, style, strip_);
    strip_.RecalculateBounds();
    return strip_;
}

bool LineRenderer::WorldBounds(Bounds& out) const {
    const Mesh& strip = StripMesh();
    // No vertices means no bounds, and out is left untouched.
    if (strip.VertexCount() == 0) return false;
    out = TransformBounds(strip.GetBounds(), Model());
    return true;
}

void LineRenderer::AppendDrawItems(std::vector<DrawItem>& into) const {
    // WorldBounds ran first in the frame, so the strip is current.
    if (strip_.VertexCount() > 0) AppendMeshItems(strip_, Model(), into);
}

}  // namespace engine
