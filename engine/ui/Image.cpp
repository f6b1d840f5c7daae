/*
 * Builds the mesh of a sprite or plain rectangle in one of four ways. OnPopulateMesh picks a
 * generator by type; each takes a rectangle in canvas units and texture coordinates from OuterUV
 * or InnerUV, then emits quads or, for radial fills, clipped wedges. ActiveSprite decides which
 * sprite counts throughout, and PixelsPerUnit is the one scale between sprite pixels and canvas
 * units, so native size, borders and tiles stay consistent. Setters only mark the graphic dirty;
 * geometry is made when OnPopulateMesh runs.
 */
#include "engine/ui/Image.hpp"

#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/VertexHelper.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
// A tiled image can add eight border quads on top: 16000 * 4 + 32 = 64032 vertices, still below
// 65536.
constexpr int kMaxTiles = 16000;  // four vertices each, well inside a 16-bit index range

struct Corners {
    Vector2 min, max;
};

void AddQuad(VertexHelper& vh, const Vector2& p0, const Vector2& p1, const Vector2& uv0, const Vector2& uv1, Color32 c) {
    // Taken before the vertices are added, so the indices also hold when the mesh already has
    // earlier quads.
    const int start = vh.currentVertCount();
    vh.AddVert({p0.x, p0.y, 0.0f}, c, {uv0.x, uv0.y});
    vh.AddVert({p0.x, p1.y, 0.0f}, c, {uv0.x, uv1.y});
    vh.AddVert({p1.x, p1.y, 0.0f}, c, {uv1.x, uv1.y});
    vh.AddVert({p1.x, p0.y, 0.0f}, c, {uv1.x, uv0.y});
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

// Keeps the part of a convex polygon on the side of the line through `at` that `normal` points to.
std::vector<Vector2> ClipHalfPlane(const std::vector<Vector2>& polygon, const Vector2& at, const Vector2& normal) {
    std::vector<Vector2> out;
    const auto side = [&](const Vector2& p) { return Vector2::Dot(p - at, normal); };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector2& a = polygon[i];
        const Vector2& b = polygon[(i + 1) % polygon.size()];
        const float sa = side(a), sb = side(b);
        // Points exactly on the line count as inside, so an edge lying on the cut survives.
        if (sa >= 0.0f) out.push_back(a);
        // The edge crosses the line, so one distance is negative and the other is not, and the
        // divisor cannot be zero. Distances 3 and -1 cut at 3 / 4 of the way from a to b.
        if ((sa >= 0.0f) != (sb >= 0.0f)) out.push_back(a + (b - a) * (sa / (sa - sb)));
    }
    return out;
}

// Angle 0 points right and 90 points up.
Vector2 Direction(float degrees) {
    return {std::cos(degrees * kDegreesToRadians), std::sin(degrees * kDegreesToRadians)};
}

// The part of the rectangle inside the wedge from angle `from` to `to` (counter-clockwise, at
// most 90 degrees) around `centre`, as a fan.
void AddWedge(VertexHelper& vh, const Corners& rect, const Vector4& uv, const Vector2& centre, float from, float to,
              Color32 c) {
    // Same corner order as AddQuad. Clipping preserves it, so the fan's triangles wind the same
    // way as the quads.
    std::vector<Vector2> polygon = {rect.min, {rect.min.x, rect.max.y}, rect.max, {rect.max.x, rect.min.y}};
    const Vector2 a = Direction(from), b = Direction(to);
    // Each normal is its direction turned 90 degrees into the wedge: `from` turned
    // counter-clockwise, `to` turned clockwise. For 0 to 90 degrees they are (0, 1) and (1, 0),
    // which leaves the part above and right of the centre.
    polygon = ClipHalfPlane(polygon, centre, {-a.y, a.x});
    polygon = ClipHalfPlane(polygon, centre, {b.y, -b.x});
    // Fewer than three points enclose no area, as when the wedge misses the rectangle.
    if (polygon.size() < 3) return;
    const Vector2 size = rect.max - rect.min;
    const int start = vh.currentVertCount();
    for (const Vector2& p : polygon) {
        // Texture coordinates follow from the position within the whole rectangle, so a wedge
        // uncovers its part of the sprite without distorting it. A flat rectangle uses 0 rather
        // than dividing by zero.
        const float u = size.x != 0.0f ? (p.x - rect.min.x) / size.x : 0.0f;
        const float v = size.y != 0.0f ? (p.y - rect.min.y) / size.y : 0.0f;
        vh.AddVert({p.x, p.y, 0.0f}, c, {uv.x + (uv.z - uv.x) * u, uv.y + (uv.w - uv.y) * v});
    }
    // The clipped polygon is convex, so a fan from its first point covers it: five points give
    // three triangles.
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i) vh.AddTriangle(start, start + i, start + i + 1);
}

}  // namespace

Sprite* Image::GetSprite() const { return sprite_.Get(); }

Sprite* Image::GetOverrideSprite() const { return overrideSprite_.Get(); }

void Image::SetSprite(const Sprite* sprite) {
    if (sprite_ == sprite) return;
    sprite_ = sprite;
    // A sprite can change the texture and the preferred size as well as the mesh, so this marks
    // more than the vertices that Change does.
    SetAllDirty();
}

// Passing null removes the override, and ActiveSprite falls back to the ordinary sprite.
void Image::SetOverrideSprite(const Sprite* sprite) {
    if (overrideSprite_ == sprite) return;
    overrideSprite_ = sprite;
    SetAllDirty();
}

Sprite* Image::ActiveSprite() const {
    if (Sprite* over = overrideSprite_.Get()) return over;
    return sprite_.Get();
}

// GenerateFilled relies on the 0 to 1 range. Clamping first also means that 1.5 on a full image is
// no change and marks nothing.
void Image::SetFillAmount(float amount) { Change(fillAmount_, std::clamp(amount, 0.0f, 1.0f)); }

// The multiplier ends up in a divisor, so zero and negative values become 0.01.
void Image::SetPixelsPerUnitMultiplier(float value) { Change(pixelsPerUnitMultiplier_, std::max(0.01f, value)); }

const Texture* Image::MainTexture() const {
    const Sprite* sprite = ActiveSprite();
    return sprite ? sprite->GetTexture() : nullptr;
}

// Sprite density 200 over a canvas reference of 100 gives 2, so 64 sprite pixels cover 32 units.
// Without a sprite or canvas, 100 stands in for the missing value; the canvas is looked up only
// once there is an owner.
float Image::PixelsPerUnit() const {
    const Sprite* sprite = ActiveSprite();
    const float spritePixels = sprite ? sprite->PixelsPerUnit() : 100.0f;
    const Canvas* canvas = HasOwner() ? GetCanvas() : nullptr;
    const float reference = canvas ? canvas->referencePixelsPerUnit : 100.0f;
    return spritePixels / reference * pixelsPerUnitMultiplier_;
}

// Border order is x left, y bottom, z right, w top. A true result also implies a sprite, which
// GenerateSliced depends on.
bool Image::HasBorder() const {
    const Sprite* sprite = ActiveSprite();
    if (!sprite) return false;
    const Vector4& b = sprite->Border();
    return b.x > 0.0f || b.y > 0.0f || b.z > 0.0f || b.w > 0.0f;
}

Vector2 Image::NativeSize() const {
    const Sprite* sprite = ActiveSprite();
    if (!sprite) return Vector2::zero;
    return sprite->GetRect().Size() / PixelsPerUnit();
}

void Image::SetNativeSize() {
    // Without a sprite the native size is zero, and going on would collapse the rectangle.
    if (!ActiveSprite()) return;
    RectTransform& rect = GetRectTransform();
    // The size delta equals the size only while both anchors coincide on each axis, so the anchors
    // must be joined for the next line to give the native size.
    rect.SetAnchorMax(rect.AnchorMin());
    rect.SetSizeDelta(NativeSize());
    SetAllDirty();
}

float Image::PreferredWidth() const { return NativeSize().x; }

float Image::PreferredHeight() const { return NativeSize().y; }

Vector4 Image::OuterUV() const {
    const Sprite* sprite = ActiveSprite();
    const Texture* texture = sprite ? sprite->GetTexture() : nullptr;
    // No usable texture means the full 0 to 1 range, which also avoids dividing by zero.
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return {0.0f, 0.0f, 1.0f, 1.0f};
    const Rect& r = sprite->GetRect();
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    // A sprite at x 64, 32 wide, in a texture of width 128 runs from 0.5 to 0.75.
    return {r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h};
}

Vector4 Image::InnerUV() const {
    const Sprite* sprite = ActiveSprite();
    const Texture* texture = sprite ? sprite->GetTexture() : nullptr;
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return {0.0f, 0.0f, 1.0f, 1.0f};
    const Rect& r = sprite->GetRect();
    const Vector4& b = sprite->Border();
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    // Borders are in sprite pixels here, not canvas units. With x 64, width 32, texture width 128
    // and side borders of 8, the inner part runs from 0.5625 to 0.6875.
    return {(r.x + b.x) / w, (r.y + b.y) / h, (r.x + r.width - b.z) / w, (r.y + r.height - b.w) / h};
}

Rect Image::DrawingRect() const {
    Rect r = GetPixelAdjustedRect();
    const Vector2 native = NativeSize();
    // Both aspect ratios below divide by these sizes, so an empty rectangle or absent sprite
    // leaves the rectangle as it is.
    if (!preserveAspect_ || native.x <= 0.0f || native.y <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return r;
    // Shrink one side to the sprite's aspect, keeping the pivot where it is.
    const Vector2 pivot = GetRectTransform().Pivot();
    const float spriteAspect = native.x / native.y;
    // The rectangle is too wide for the sprite. A square sprite in 200 by 100 gets width 100, and
    // with pivot 0.5 its left edge moves by 50.
    if (r.width / r.height > spriteAspect) {
        const float width = r.height * spriteAspect;
        r.x += (r.width - width) * pivot.x;
        r.width = width;
    } else {
        const float height = r.width / spriteAspect;
        r.y += (r.height - height) * pivot.y;
        r.height = height;
    }
    return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    switch (type_) {
        case ImageType::Simple:
            GenerateSimple(vh);
            break;
        case ImageType::Sliced:
            // Without borders there is nothing to keep unstretched, and GenerateSliced reads the
            // active sprite without checking it.
            if (HasBorder()) {
                GenerateSliced(vh);
            } else {
                GenerateSimple(vh);
            }
            break;
        case ImageType::Tiled:
            GenerateTiled(vh);
            break;
        case ImageType::Filled:
            GenerateFilled(vh);
            break;
    }
}

void Image::GenerateSimple(VertexHelper& vh) const {
    const Rect r = DrawingRect();
    const Vector4 uv = OuterUV();
    AddQuad(vh, r.Min(), r.Max(), {uv.x, uv.y}, {uv.z, uv.w}, Color32::FromColor(GetColor()));
}

void Image::GenerateSliced(VertexHelper& vh) const {
    const Rect r = GetPixelAdjustedRect();
    const Vector4 outer = OuterUV(), inner = InnerUV();
    Vector4 border = ActiveSprite()->Border();
    const float ppu = PixelsPerUnit();
    // Positions need the borders in canvas units, while the coordinates from InnerUV keep using
    // pixels.
    border = Vector4(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu);
    // Borders wider than the rectangle shrink together.
    const float sumX = border.x + border.z, sumY = border.y + border.w;
    if (sumX > r.width && sumX > 0.0f) {
        // Side borders of 30 and 30 in a width of 40 scale by 2 / 3 to 20 each. They meet exactly,
        // and the middle column has no width left.
        const float k = std::max(0.0f, r.width) / sumX;
        border.x *= k;
        border.z *= k;
    }
    if (sumY > r.height && sumY > 0.0f) {
        const float k = std::max(0.0f, r.height) / sumY;
        border.y *= k;
        border.w *= k;
    }
    // Four lines per axis bound three columns and three rows. Positions and texture coordinates
    // share an index, so corners keep their proportions while the middle cells stretch.
    const std::array<float, 4> xs = {r.XMin(), r.XMin() + border.x, r.XMax() - border.z, r.XMax()};
    const std::array<float, 4> ys = {r.YMin(), r.YMin() + border.y, r.YMax() - border.w, r.YMax()};
    const std::array<float, 4> us = {outer.x, inner.x, inner.z, outer.z};
    const std::array<float, 4> vs = {outer.y, inner.y, inner.w, outer.w};
    const Color32 c = Color32::FromColor(GetColor());
    for (int ix = 0; ix < 3; ++ix) {
        for (int iy = 0; iy < 3; ++iy) {
            if (!fillCenter_ && ix == 1 && iy == 1) continue;
            // A missing border or a squeezed middle gives a cell without area, which adds no
            // vertices.
            if (xs[ix + 1] - xs[ix] <= 0.0f || ys[iy + 1] - ys[iy] <= 0.0f) continue;
            AddQuad(vh, {xs[ix], ys[iy]}, {xs[ix + 1], ys[iy + 1]}, {us[ix], vs[iy]}, {us[ix + 1], vs[iy + 1]}, c);
        }
    }
}

void Image::GenerateTiled(VertexHelper& vh) const {
    const Sprite* sprite = ActiveSprite();
    const Rect r = GetPixelAdjustedRect();
    if (!sprite || r.width <= 0.0f || r.height <= 0.0f) {
        GenerateSimple(vh);
        return;
    }
    const float ppu = PixelsPerUnit();
    Vector4 border = sprite->Border();
    border = Vector4(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu);
    const Vector4 inner = InnerUV(), outer = OuterUV();
    const Color32 c = Color32::FromColor(GetColor());
    // The tiled middle: the sprite's inner part repeated from the bottom-left, cut at the far edges.
    const Vector2 tile = sprite->GetRect().Size() / ppu - Vector2(border.x + border.z, border.y + border.w);
    const Vector2 low(r.XMin() + border.x, r.YMin() + border.y);
    const Vector2 high(r.XMax() - border.z, r.YMax() - border.w);
    // The borders use up the sprite, so no middle is left to repeat and the tile counts would
    // divide by zero or less.
    if (tile.x <= 0.0f || tile.y <= 0.0f) {
        GenerateSimple(vh);
        return;
    }
    // Rounded up to include a cut last tile: a width of 250 with tiles of 100 gives three columns,
    // the last 50 wide.
    const int nx = static_cast<int>(std::ceil((high.x - low.x) / tile.x));
    const int ny = static_cast<int>(std::ceil((high.y - low.y) / tile.y));
    // The product is taken in long long because two large counts could overflow an int. A sprite
    // without borders ignores fillCenter_, since the middle is all it has to draw.
    if ((fillCenter_ || !HasBorder()) && nx > 0 && ny > 0 && static_cast<long long>(nx) * ny <= kMaxTiles) {
        for (int j = 0; j < ny; ++j) {
            const float y0 = low.y + static_cast<float>(j) * tile.y, y1 = std::min(high.y, y0 + tile.y);
            // A cut tile also ends early in the texture: half a tile of height stops halfway
            // between inner.y and inner.w.
            const float v1 = inner.y + (inner.w - inner.y) * (y1 - y0) / tile.y;
            for (int i = 0; i < nx; ++i) {
                const float x0 = low.x + static_cast<float>(i) * tile.x, x1 = std::min(high.x, x0 + tile.x);
                const float u1 = inner.x + (inner.z - inner.x) * (x1 - x0) / tile.x;
                AddQuad(vh, {x0, y0}, {x1, y1}, {inner.x, inner.y}, {u1, v1}, c);
            }
        }
    }
    if (!HasBorder()) return;
    // Borders stretched along their edges, corners as they are.
    const std::array<float, 4> xs = {r.XMin(), low.x, high.x, r.XMax()};
    const std::array<float, 4> ys = {r.YMin(), low.y, high.y, r.YMax()};
    const std::array<float, 4> us = {outer.x, inner.x, inner.z, outer.z};
    const std::array<float, 4> vs = {outer.y, inner.y, inner.w, outer.w};
    for (int ix = 0; ix < 3; ++ix) {
        for (int iy = 0; iy < 3; ++iy) {
            // The middle belongs to the tiles above, or is left open on purpose when fillCenter_
            // is off.
            if (ix == 1 && iy == 1) continue;
            if (xs[ix + 1] - xs[ix] <= 0.0f || ys[iy + 1] - ys[iy] <= 0.0f) continue;
            AddQuad(vh, {xs[ix], ys[iy]}, {xs[ix + 1], ys[iy + 1]}, {us[ix], vs[iy]}, {us[ix + 1], vs[iy + 1]}, c);
        }
    }
}

void Image::GenerateFilled(VertexHelper& vh) const {
    if (fillAmount_ <= 0.0f) return;
    const Rect r = DrawingRect();
    const Vector4 uv = OuterUV();
    const Color32 c = Color32::FromColor(GetColor());
    const float f = fillAmount_;
    if (fillMethod_ == engine::FillMethod::Horizontal || fillMethod_ == engine::FillMethod::Vertical) {
        Vector2 p0 = r.Min(), p1 = r.Max();
        Vector2 t0(uv.x, uv.y), t1(uv.z, uv.w);
        // Meant for the straight fills, where 1 is right or top; any other value fills from the
        // left or bottom.
        const bool fromFar = fillOrigin_ == 1;
        if (fillMethod_ == engine::FillMethod::Horizontal) {
            if (fromFar) {
                // Position and texture are cut by the same fraction, so the sprite is uncovered,
                // not squeezed. Width 200 filled to 0.25 from the far side keeps the right 50
                // units and the last quarter of the texture.
                p0.x = p1.x - r.width * f;
                t0.x = t1.x - (uv.z - uv.x) * f;
            } else {
                p1.x = p0.x + r.width * f;
                t1.x = t0.x + (uv.z - uv.x) * f;
            }
        } else if (fromFar) {
            p0.y = p1.y - r.height * f;
            t0.y = t1.y - (uv.w - uv.y) * f;
        } else {
            p1.y = p0.y + r.height * f;
            t1.y = t0.y + (uv.w - uv.y) * f;
        }
        AddQuad(vh, p0, p1, t0, t1, c);
        return;
    }
    const Corners rect{r.Min(), r.Max()};
    const Vector2 mid = r.Center();
    Vector2 centre;
    float start = 0.0f;  // the counter-clockwise end of the span
    float span = 360.0f;
    // SetFillOrigin accepts any int, and this value indexes arrays of four.
    const int origin = std::clamp(fillOrigin_, 0, 3);
    if (fillMethod_ == engine::FillMethod::Radial90) {
        const std::array<Vector2, 4> corners = {rect.min, Vector2(rect.min.x, rect.max.y), rect.max,
                                                Vector2(rect.max.x, rect.min.y)};
        // Each start is where the quarter turn into the rectangle begins. From the top-left corner
        // it runs from 270, straight down, to 360, straight right.
        const std::array<float, 4> starts = {0.0f, 270.0f, 180.0f, 90.0f};
        centre = corners[static_cast<std::size_t>(origin)];
        start = starts[static_cast<std::size_t>(origin)];
        span = 90.0f;
    } else if (fillMethod_ == engine::FillMethod::Radial180) {
        const std::array<Vector2, 4> edges = {Vector2(mid.x, rect.min.y), Vector2(rect.min.x, mid.y),
                                              Vector2(mid.x, rect.max.y), Vector2(rect.max.x, mid.y)};
        // The half turn faces inwards from the middle of an edge: from the left edge it goes from
        // -90, down, through 0 to 90, up.
        const std::array<float, 4> starts = {0.0f, -90.0f, 180.0f, 90.0f};
        centre = edges[static_cast<std::size_t>(origin)];
        start = starts[static_cast<std::size_t>(origin)];
        span = 180.0f;
    } else {
        centre = mid;
        const std::array<float, 4> starts = {270.0f, 0.0f, 90.0f, 180.0f};
        // A full turn starts at the origin's direction either way round.
        start = starts[static_cast<std::size_t>(origin)] - (fillClockwise_ ? 360.0f : 0.0f);
    }
    const float sweep = span * f;
    // A clockwise fill holds the upper end of the span and grows downwards in angle. Radial180
    // from the bottom at 0.25 sweeps 45 degrees: 135 to 180 clockwise, 0 to 45 otherwise.
    const float from = fillClockwise_ ? start + span - sweep : start;
    const float to = fillClockwise_ ? start + span : start + sweep;
    // AddWedge intersects two half planes, which cannot describe a wide angle, so the sweep is cut
    // into quarter turns: 270 degrees takes three. The small margin drops a sliver left by
    // rounding.
    for (float a = from; a < to - 1e-4f; a += 90.0f) AddWedge(vh, rect, uv, centre, a, std::min(a + 90.0f, to), c);
}

}  // namespace engine
