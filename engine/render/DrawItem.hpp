#pragma once

#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"

#include <cstdint>

namespace engine {

class Material;
class MaterialPropertyBlock;
class Mesh;
class Texture;

// One submesh to draw with one material, as the render system hands it to a back-end, in
// drawing order.
struct DrawItem {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    Matrix4x4 model;
    const Material* material = nullptr;
    const MaterialPropertyBlock* block = nullptr;  // null when the renderer has none
    const Texture* texture = nullptr;              // replaces the main texture (sprites)
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};            // times the material colour (sprites)
    int sortingLayerValue = 0;
    int sortingOrder = 0;
    std::uint64_t sortKey = 0;
    float depth = 0.0f;                            // view-space depth of the bounds' centre
};

}  // namespace engine
