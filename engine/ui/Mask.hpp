#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {

class Camera;
class Graphic;

// Clips what lies below it to the shape of the graphic on its object, through the stencil:
// the graphic is drawn into the stencil (and shown only with showMaskGraphic), the maskable
// graphics below are drawn only where it marked, and afterwards the mark is taken back out.
// Masks nest.
class Mask : public Behaviour {
public:
    bool showMaskGraphic = true;

    Graphic* GetGraphic() const;
    // Enabled, on an active object and with an enabled graphic beside it.
    bool MaskEnabled() const;
    bool IsRaycastLocationValid(const Vector2& screenPoint, const Camera* eventCamera) const;

    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace engine
