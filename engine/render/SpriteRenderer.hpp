#pragma once

#include "engine/core/Handle.hpp"
#include "engine/math/Color.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {

// Draws a sprite as a quad in its object's XY plane, tinted by `color`, with the material's
// shader (a default transparent one when it has no material).
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer();

    Sprite* GetSprite() const { return sprite_.Get(); }
    void SetSprite(Sprite* sprite) { sprite_ = sprite; }
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool flipX = false;
    bool flipY = false;

    bool WorldBounds(Bounds& out) const override;
    void AppendDrawItems(std::vector<DrawItem>& into) const override;
    void CollectReferences(std::vector<InstanceId>& into) const override;

    // The shared material sprites use when none is set.
    static Material& DefaultMaterial();

private:
    // Rebuilds the quad when the sprite or flips changed.
    const Mesh& Quad() const;

    Handle<Sprite> sprite_;
    mutable Mesh quad_{"Sprite"};
    mutable InstanceId builtFor_ = kNoInstance;
    mutable int builtFlips_ = -1;
};

}  // namespace engine
