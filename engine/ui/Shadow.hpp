#pragma once

#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/BaseMeshEffect.hpp"

#include <vector>

namespace engine {

struct UIVertex;

// A copy of the graphic's triangles drawn under it, offset by effectDistance in effectColor
// (times the graphic's alpha with useGraphicAlpha): the triangle stream doubles.
class Shadow : public BaseMeshEffect {
public:
    const Color& EffectColor() const { return effectColor_; }
    void SetEffectColor(const Color& color);
    const Vector2& EffectDistance() const { return effectDistance_; }
    void SetEffectDistance(const Vector2& distance);
    bool UseGraphicAlpha() const { return useGraphicAlpha_; }
    void SetUseGraphicAlpha(bool on);

    void ModifyMesh(VertexHelper& vh) override;

protected:
    // Appends a copy of `stream`'s first `count` vertices, offset and coloured.
    void ApplyShadow(std::vector<UIVertex>& stream, std::size_t count, const Vector2& offset) const;

private:
    Color effectColor_{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance_{1.0f, -1.0f};
    bool useGraphicAlpha_ = true;
};

}  // namespace engine
