#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/RenderAssetTypes.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Triangle mesh data: positions and optional per-vertex normals, texture coordinates and
// colours (each either empty or one per vertex), and triangles as vertex index triples.
class Mesh : public AssetObject {
public:
    static constexpr AssetType kType = asset_types::Mesh;

    explicit Mesh(std::string name) : AssetObject(std::move(name)) {}

    AssetType Type() const override { return asset_types::Mesh; }

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<std::int32_t> triangles;

    // Empty when the data is consistent, otherwise what is wrong.
    std::string Validate() const;
    void Clear();
};

}  // namespace engine
