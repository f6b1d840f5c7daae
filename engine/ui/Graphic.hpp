#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/tween/ColorTarget.hpp"
#include "engine/tween/FadeTarget.hpp"
#include "engine/ui/CanvasElement.hpp"
#include "engine/ui/RectTransformListener.hpp"

namespace engine {

class Camera;
class Canvas;
class CanvasRenderer;
class Material;
class RectTransform;
class Texture;
class VertexHelper;

// Something drawn on a canvas: it fills a VertexHelper with its mesh (OnPopulateMesh), mesh
// effects on the object change it, and the result goes to the object's CanvasRenderer. Changes
// only mark it dirty; the rebuild pass before drawing does the work once. Colour and alpha are
// tween targets.
class Graphic : public Behaviour,
                public CanvasElement,
                public RectTransformListener,
                public ColorTarget,
                public FadeTarget {
public:
    Graphic();
    ~Graphic() override;

    Color GetColor() const override { return color_; }
    void SetColor(const Color& color) override;
    float GetAlpha() const override { return color_.a; }
    void SetAlpha(float alpha) override { SetColor(color_.WithAlpha(alpha)); }

    // Null means the default UI material.
    const Material* GetMaterial() const;
    void SetMaterial(const Material* material);
    const Material& MaterialForRendering() const;
    static const Material& DefaultGraphicMaterial();
    // The texture drawn (white when null).
    virtual const Texture* MainTexture() const { return nullptr; }

    // Whether hit tests find this graphic.
    bool raycastTarget = true;

    RectTransform& GetRectTransform() const;
    CanvasRenderer& GetCanvasRenderer();
    Canvas* GetCanvas() const;
    // Drawing index within its canvas in the last drawn frame (-1: not drawn).
    int Depth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth; }

    void SetAllDirty();
    void SetLayoutDirty();
    void SetVerticesDirty();
    void SetMaterialDirty();
    bool VerticesDirty() const { return verticesDirty_; }

    // Whether a screen point hits this graphic, seen through the camera (null: overlay).
    virtual bool Raycast(const Vector2& screenPoint, const Camera* eventCamera) const;
    // Resizes the rectangle to the natural size of what is drawn (nothing for most graphics).
    virtual void SetNativeSize() {}
    // The rectangle to draw into, in local space.
    virtual Rect GetPixelAdjustedRect() const;

    void Rebuild(CanvasUpdate phase) override;
    Transform& ElementTransform() override;
    void OnRectTransformDimensionsChange() override;

    void HandleCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    // Builds the mesh now (what the rebuild pass does): populate, mesh effects, hand over.
    void UpdateGeometry();
    void UpdateMaterial();

protected:
    // Fills the helper with this graphic's mesh; by default one quad of the rectangle in colour.
    virtual void OnPopulateMesh(VertexHelper& vh);

private:
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    Handle<Material> material_;
    bool verticesDirty_ = false;
    bool materialDirty_ = false;
    int depth_ = -1;
};

}  // namespace engine
