#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"

#include <memory>

namespace engine {

class Material;
class Mesh;
class Texture;

// What one UI element hands to the drawing of its canvas: a mesh in the element's local space,
// a material, a texture, an alpha and a cull flag. The mesh is its own copy; the back-end
// uploads it again only when it changed.
class CanvasRenderer : public Component {
public:
    CanvasRenderer();
    ~CanvasRenderer() override;

    // Copies the mesh (null clears it).
    void SetMesh(const Mesh* mesh);
    void Clear();
    // The renderer's own mesh, for graphics that fill it directly; call MeshChanged after.
    Mesh& OwnMesh() { return *mesh_; }
    const Mesh& GetMesh() const { return *mesh_; }
    bool HasMesh() const;

    void SetMaterial(const Material* material, const Texture* texture);
    void SetMaterial(const Material* material) { SetMaterial(material, GetTexture()); }
    void SetTexture(const Texture* texture);
    const Material* GetMaterial() const;
    const Texture* GetTexture() const;

    void SetColor(const Color& color) { color_ = color; }
    const Color& GetColor() const { return color_; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    float GetAlpha() const { return color_.a; }
    // The product of the canvas groups' alphas above (and on) this object, as drawing uses it.
    float GetInheritedAlpha() const;

    bool cull = false;
    // True when the element's mesh is also the stencil of a mask (its children are clipped to it).
    bool hasPopInstruction = false;

    void EnableRectClipping(const Rect& rect) {
        clipping_ = true;
        clipRect_ = rect;
    }
    void DisableRectClipping() { clipping_ = false; }
    bool HasRectClipping() const { return clipping_; }
    const Rect& ClipRect() const { return clipRect_; }

    // Changes since the mesh was last handed in (the drawing side re-reads it when this grows).
    std::uint64_t MeshVersion() const;

private:
    std::unique_ptr<Mesh> mesh_;
    Handle<Material> material_;
    Handle<Texture> texture_;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    bool clipping_ = false;
    Rect clipRect_;
};

}  // namespace engine
