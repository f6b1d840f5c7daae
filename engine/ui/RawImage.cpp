/*
 * Draws one textured quad over the pixel-adjusted rectangle, with uvRect choosing the part of the
 * texture shown. Setters return early on an equal value and otherwise mark only what depends on
 * it: a new texture touches vertices and material, a new uvRect just the vertices.
 */
#include "engine/ui/RawImage.hpp"

#include "engine/render/Texture.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/VertexHelper.hpp"

namespace engine {

Texture* RawImage::GetTexture() const { return texture_.Get(); }

void RawImage::SetTexture(const Texture* texture) {
    if (texture_ == texture) return;
    texture_ = texture;
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::SetUvRect(const Rect& rect) {
    if (uvRect_ == rect) return;
    uvRect_ = rect;
    SetVerticesDirty();
}

const Texture* RawImage::MainTexture() const { return texture_.Get(); }

void RawImage::SetNativeSize() {
    const Texture* texture = texture_.Get();
    if (!texture) return;
    RectTransform& rect = GetRectTransform();
    // With the anchors together the size delta is the full size. A 1024x512 texture with a uvRect
    // 0.5 wide and 1 high gives 512x512.
    rect.SetAnchorMax(rect.AnchorMin());
    rect.SetSizeDelta({static_cast<float>(texture->Width()) * uvRect_.width,
                       static_cast<float>(texture->Height()) * uvRect_.height});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    const Color32 c = Color32::FromColor(GetColor());
    const float u0 = uvRect_.x, v0 = uvRect_.y, u1 = uvRect_.x + uvRect_.width, v1 = uvRect_.y + uvRect_.height;
    vh.AddVert({r.XMin(), r.YMin(), 0.0f}, c, {u0, v0});
    vh.AddVert({r.XMin(), r.YMax(), 0.0f}, c, {u0, v1});
    vh.AddVert({r.XMax(), r.YMax(), 0.0f}, c, {u1, v1});
    vh.AddVert({r.XMax(), r.YMin(), 0.0f}, c, {u1, v0});
    // The fixed indices expect the helper to arrive without vertices. The two triangles share the
    // diagonal from bottom-left to top-right.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace engine
