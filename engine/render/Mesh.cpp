#include "engine/render/Mesh.hpp"

namespace engine {

std::string Mesh::Validate() const {
    const auto count = vertices.size();
    if (!normals.empty() && normals.size() != count) return "normals do not match the vertex count";
    if (!uv.empty() && uv.size() != count) return "uv do not match the vertex count";
    if (!colors.empty() && colors.size() != count) return "colors do not match the vertex count";
    if (triangles.size() % 3 != 0) return "the triangle list is not a multiple of 3";
    for (auto index : triangles) {
        if (index < 0 || static_cast<std::size_t>(index) >= count) {
            return "triangle index " + std::to_string(index) + " is out of range";
        }
    }
    return {};
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
}

}  // namespace engine
