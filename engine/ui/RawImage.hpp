#pragma once

#include "engine/core/Handle.hpp"
#include "engine/math/Rect.hpp"
#include "engine/ui/MaskableGraphic.hpp"

namespace engine {

// Draws a texture (or a render texture) directly, the part of it given by uvRect.
class RawImage : public MaskableGraphic {
public:
    Texture* GetTexture() const;
    void SetTexture(const Texture* texture);
    const Rect& UvRect() const { return uvRect_; }
    void SetUvRect(const Rect& rect);

    const Texture* MainTexture() const override;
    // Anchors together and the texture's size in pixels (the part uvRect covers).
    void SetNativeSize() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Handle<Texture> texture_;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
