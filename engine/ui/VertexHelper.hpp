#pragma once

#include "engine/ui/UIVertex.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Mesh;

// Builds a graphic's mesh: vertices plus an index list of triangles. Mesh effects read the
// triangle stream (three vertices per triangle, no sharing), change it and write it back.
class VertexHelper {
public:
    VertexHelper() = default;

    void Clear();
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const UIVertex& vertex) { vertices_.push_back(vertex); }
    void AddVert(const Vector3& position, Color32 color, const Vector2& uv0) { AddVert(UIVertex::Simple(position, color, uv0)); }
    void AddTriangle(int a, int b, int c);
    // Four vertices in order round the quad, two triangles (0 1 2, 2 3 0).
    void AddUIVertexQuad(std::span<const UIVertex, 4> quad);
    // Three vertices per triangle.
    void AddUIVertexTriangleStream(std::span<const UIVertex> stream);
    // Replaces everything with the given triangle stream.
    void AddUIVertexStream(std::span<const UIVertex> vertices, std::span<const int> indices);

    UIVertex PopulateUIVertex(int index) const { return vertices_[static_cast<std::size_t>(index)]; }
    void SetUIVertex(const UIVertex& vertex, int index) { vertices_[static_cast<std::size_t>(index)] = vertex; }
    // The triangle stream: three vertices per triangle, in index order.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;

    std::span<const UIVertex> Vertices() const { return vertices_; }
    std::span<const int> Indices() const { return indices_; }

    // Writes the vertices and triangles into the mesh (replacing what it held).
    void FillMesh(Mesh& mesh) const;

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
