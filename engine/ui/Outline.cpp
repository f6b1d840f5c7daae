/*
 * Adds four offset copies of the mesh's triangles and writes the stream back with the original
 * last.
 */
#include "engine/ui/Outline.hpp"

#include "engine/ui/VertexHelper.hpp"

#include <algorithm>

namespace engine {

void Outline::ModifyMesh(VertexHelper& vh) {
    if (!IsActiveAndEnabled()) return;
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    const std::size_t count = stream.size();
    const Vector2 d = EffectDistance();
    for (const Vector2 offset : {Vector2(d.x, d.y), Vector2(d.x, -d.y), Vector2(-d.x, d.y), Vector2(-d.x, -d.y)}) {
        ApplyShadow(stream, count, offset);
    }
    // Moves the first `count` vertices, the original mesh, behind the copies, so that it is drawn
    // over them.
    std::rotate(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(count), stream.end());
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
}

}  // namespace engine
