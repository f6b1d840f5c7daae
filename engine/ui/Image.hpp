#pragma once

#include "engine/core/Handle.hpp"
#include "engine/math/Vector4.hpp"
#include "engine/ui/LayoutSource.hpp"
#include "engine/ui/MaskableGraphic.hpp"

namespace engine {

class Sprite;

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// Draws a sprite (or a plain colour without one): stretched (simple), nine-sliced by the
// sprite's borders, tiled, or filled in part (horizontal, vertical or radial, by fillAmount
// from fillOrigin). fillOrigin by method: horizontal 0 left, 1 right; vertical 0 bottom,
// 1 top; radial 90 the corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right;
// radial 180 the edge 0 bottom, 1 left, 2 top, 3 right; radial 360 the start 0 bottom,
// 1 right, 2 top, 3 left.
class Image : public MaskableGraphic, public LayoutSource {
public:
    Sprite* GetSprite() const;
    void SetSprite(const Sprite* sprite);
    // Drawn instead of the sprite while set.
    Sprite* GetOverrideSprite() const;
    void SetOverrideSprite(const Sprite* sprite);
    Sprite* ActiveSprite() const;

    ImageType Type() const { return type_; }
    void SetType(ImageType type) { Change(type_, type); }
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on) { Change(preserveAspect_, on); }
    bool FillCenter() const { return fillCenter_; }
    void SetFillCenter(bool on) { Change(fillCenter_, on); }
    engine::FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(engine::FillMethod method) { Change(fillMethod_, method); }
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool on) { Change(fillClockwise_, on); }
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { Change(fillOrigin_, origin); }
    float PixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
    void SetPixelsPerUnitMultiplier(float value);

    // Sprite pixels per canvas unit.
    float PixelsPerUnit() const;
    bool HasBorder() const;

    const Texture* MainTexture() const override;
    // Anchors together and the size of the sprite in canvas units.
    void SetNativeSize() override;

    float PreferredWidth() const override;
    float PreferredHeight() const override;
    float FlexibleWidth() const override { return -1.0f; }
    float FlexibleHeight() const override { return -1.0f; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    // The sprite's natural size in canvas units (zero without a sprite).
    Vector2 NativeSize() const;

private:
    template <class T>
    void Change(T& field, T value) {
        if (field == value) return;
        field = value;
        SetVerticesDirty();
    }
    // Texture coordinates of the sprite's rectangle: xMin, yMin, xMax, yMax.
    Vector4 OuterUV() const;
    Vector4 InnerUV() const;
    Rect DrawingRect() const;
    void GenerateSimple(VertexHelper& vh) const;
    void GenerateSliced(VertexHelper& vh) const;
    void GenerateTiled(VertexHelper& vh) const;
    void GenerateFilled(VertexHelper& vh) const;

    Handle<Sprite> sprite_;
    Handle<Sprite> overrideSprite_;
    ImageType type_ = ImageType::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    engine::FillMethod fillMethod_ = engine::FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    int fillOrigin_ = 0;
    float pixelsPerUnitMultiplier_ = 1.0f;
};

}  // namespace engine
