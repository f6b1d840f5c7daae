#pragma once

#include "engine/ui/Image.hpp"

namespace engine {

// An image for symmetric backgrounds drawn from half a sprite. With `extend` set the sprite
// fills the left half of the rectangle as an Image would fill the whole, and a mirror copy
// fills the right half; SetNativeSize then makes the rectangle twice the sprite's width.
// Without it, it is a plain Image.
class NubiExtendImage : public Image {
public:
    bool Extend() const { return extend_; }
    void SetExtend(bool on);

    void SetNativeSize() override;
    Rect GetPixelAdjustedRect() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    bool extend_ = false;
};

}  // namespace engine
