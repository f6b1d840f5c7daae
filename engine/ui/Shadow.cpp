#include "engine/ui/Shadow.hpp"

#include "engine/ui/VertexHelper.hpp"

#include <algorithm>

namespace engine {

void Shadow::SetEffectColor(const Color& color) {
    effectColor_ = color;
    MarkGraphicDirty();
}

void Shadow::SetEffectDistance(const Vector2& distance) {
    // Kept within a sane range, so that a typo cannot throw a copy off the screen.
    effectDistance_ = {std::clamp(distance.x, -600.0f, 600.0f), std::clamp(distance.y, -600.0f, 600.0f)};
    MarkGraphicDirty();
}

void Shadow::SetUseGraphicAlpha(bool on) {
    useGraphicAlpha_ = on;
    MarkGraphicDirty();
}

void Shadow::ApplyShadow(std::vector<UIVertex>& stream, std::size_t count, const Vector2& offset) const {
    const Color32 colour = Color32::FromColor(effectColor_);
    for (std::size_t i = 0; i < count; ++i) {
        UIVertex v = stream[i];
        v.position.x += offset.x;
        v.position.y += offset.y;
        Color32 c = colour;
        if (useGraphicAlpha_) c.a = static_cast<std::uint8_t>(colour.a * v.color.a / 255);
        v.color = c;
        stream.push_back(v);
    }
}

void Shadow::ModifyMesh(VertexHelper& vh) {
    if (!IsActiveAndEnabled()) return;
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    const std::size_t count = stream.size();
    ApplyShadow(stream, count, effectDistance_);
    // The copies first, so the graphic draws over its shadow.
    std::rotate(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(count), stream.end());
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
}

}  // namespace engine
