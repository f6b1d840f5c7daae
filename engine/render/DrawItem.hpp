#pragma once

#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector3.hpp"

#include <cstdint>

namespace engine {

class Material;
class MaterialPropertyBlock;
class Mesh;
class Texture;

// What drawing an item does to the stencil where it passes the stencil test.
enum class StencilOp { Keep = 0, Increment = 1, Decrement = 2 };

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
    // Items of one UI canvas sort as one: their depth is taken at this point, so that equal
    // keys keep the canvas's own order.
    bool useSortPoint = false;
    Vector3 sortPoint;
    // Clipped to this rectangle in pixels of the target (UI rectangle masks).
    bool scissor = false;
    Rect scissorRect;
    // Drawn only where the stencil equals stencilRef (UI masks); with 0 and Keep no stencil test.
    int stencilRef = 0;
    StencilOp stencilOp = StencilOp::Keep;
    bool colourWrite = true;
};

}  // namespace engine
