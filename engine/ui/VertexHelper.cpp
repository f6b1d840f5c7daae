/*
 * Collects vertices and triangle indices in two growing lists and copies them into a mesh. A mesh
 * effect can expand them into a flat triangle stream, clear the helper and add the changed stream
 * back. That trip ends vertex sharing: a quad of 4 vertices and 6 indices comes back as 6 of each.
 */
#include "engine/ui/VertexHelper.hpp"

#include "engine/render/Mesh.hpp"

namespace engine {

void VertexHelper::Clear() {
    vertices_.clear();
    indices_.clear();
}

void VertexHelper::AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void VertexHelper::AddUIVertexQuad(std::span<const UIVertex, 4> quad) {
    // Taken before the vertices are added: with 4 already held, the triangles are 4 5 6 and 6 7 4.
    const int start = currentVertCount();
    for (const auto& vertex : quad) AddVert(vertex);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexTriangleStream(std::span<const UIVertex> stream) {
    const int start = currentVertCount();
    for (const auto& vertex : stream) AddVert(vertex);
    // One or two vertices left over stay in the list without a triangle: 7 vertices give 2
    // triangles.
    for (int i = 0; i + 2 < static_cast<int>(stream.size()); i += 3) AddTriangle(start + i, start + i + 1, start + i + 2);
}

void VertexHelper::AddUIVertexStream(std::span<const UIVertex> vertices, std::span<const int> indices) {
    // Neither span may view this helper's own lists, which are emptied first.
    Clear();
    vertices_.assign(vertices.begin(), vertices.end());
    indices_.assign(indices.begin(), indices.end());
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    for (int index : indices_) stream.push_back(vertices_[static_cast<std::size_t>(index)]);
}

void VertexHelper::FillMesh(Mesh& mesh) const {
    mesh.Clear(false);
    std::vector<Vector3> positions;
    std::vector<Color> colours;
    std::vector<Vector2> uv[4];
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    positions.reserve(vertices_.size());
    colours.reserve(vertices_.size());
    for (const auto& v : vertices_) {
        positions.push_back(v.position);
        colours.push_back(v.color.ToColor());
        uv[0].push_back(v.uv0);
        uv[1].push_back(v.uv1);
        uv[2].push_back(v.uv2);
        uv[3].push_back(v.uv3);
        normals.push_back(v.normal);
        tangents.push_back(v.tangent);
    }
    mesh.SetVertices(positions);
    mesh.SetColors(colours);
    for (int set = 0; set < 4; ++set) mesh.SetUVs(set, uv[set]);
    mesh.SetNormals(normals);
    mesh.SetTangents(tangents);
    // The indices go in last, once the vertices they refer to are set.
    mesh.SetTriangles(indices_);
}

}  // namespace engine
