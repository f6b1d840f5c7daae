/*
 * Builds a symmetric image by reporting half the rectangle's width to the drawing code and then
 * appending a mirrored copy of the resulting mesh.
 */
#include "engine/ui/NubiExtendImage.hpp"

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/VertexHelper.hpp"

#include <vector>

namespace engine {

void NubiExtendImage::SetExtend(bool on) {
    if (extend_ == on) return;
    extend_ = on;
    SetAllDirty();
}

Rect NubiExtendImage::GetPixelAdjustedRect() const {
    Rect r = Image::GetPixelAdjustedRect();
    if (extend_) r.width *= 0.5f;
    return r;
}

void NubiExtendImage::SetNativeSize() {
    Image::SetNativeSize();
    if (!extend_ || !ActiveSprite()) return;
    RectTransform& rect = GetRectTransform();
    const Vector2 size = rect.SizeDelta();
    rect.SetSizeDelta({size.x * 2.0f, size.y});
}

void NubiExtendImage::OnPopulateMesh(VertexHelper& vh) {
    Image::OnPopulateMesh(vh);
    // Calls the base version on purpose: the override would return the halved width and put the
    // centre line at a quarter.
    if (!extend_) return;
    // The left half mirrored about the rectangle's centre line, same texture coordinates.
    const Rect full = Image::GetPixelAdjustedRect();
    const float centre = full.x + full.width * 0.5f;
    const int vertices = vh.currentVertCount();
    // Copied because AddTriangle adds to the list being read.
    const auto indices = std::vector<int>(vh.Indices().begin(), vh.Indices().end());
    for (int i = 0; i < vertices; ++i) {
        UIVertex v = vh.PopulateUIVertex(i);
        // With x from -100 and width 200 the centre is 0, so a vertex at -100 lands at 100 and one
        // at 0 stays.
        v.position.x = 2.0f * centre - v.position.x;
        vh.AddVert(v);
    }
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // Mirroring flips the winding; keep it the same as the original's.
        vh.AddTriangle(indices[i] + vertices, indices[i + 2] + vertices, indices[i + 1] + vertices);
    }
}

}  // namespace engine
