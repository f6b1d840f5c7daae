#pragma once

#include "engine/math/Color.hpp"

namespace engine {

// What a colour tween drives: the colour of something drawn (an image). A fade of such a
// target changes the colour's alpha alone.
class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& color) = 0;
};

}  // namespace engine
