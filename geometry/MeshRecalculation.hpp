#pragma once

#include "engine/math/Bounds.hpp"
#include "engine/render/Mesh.hpp"

// Stand-ins for the mesh's own recompute steps until the render layer's mesh has them.
namespace Net3dBool {

// Area-weighted vertex normals; a vertex used by one triangle only gets that triangle's normal,
// so a mesh whose triangles have their own vertices is shaded flat.
void RecalculateNormals(engine::Mesh& mesh);

// The box around all vertices (an empty box at the origin for no vertices).
engine::Bounds RecalculateBounds(const engine::Mesh& mesh);

}  // namespace Net3dBool
