#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {

class Camera;

// Clips the maskable graphics below it to its rectangle: drawn with a scissor rectangle, and
// a graphic wholly outside is culled (not drawn at all). Hit tests outside it miss.
class RectMask2D : public Behaviour {
public:
    // Whether a screen point lies inside the mask (what hit tests below it require).
    bool IsRaycastLocationValid(const Vector2& screenPoint, const Camera* eventCamera) const;
};

}  // namespace engine
