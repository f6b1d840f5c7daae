#pragma once

#include "engine/physics/Joint2D.hpp"

namespace engine {

// Pulls the anchors towards `distance` apart as a damped spring oscillating at `frequency`
// (Hz; 0 makes it rigid) with `dampingRatio` (0 none, 1 critical).
class SpringJoint2D : public Joint2D {
public:
    JointKind2D Kind() const override { return JointKind2D::Spring; }
    float distance = 1.0f;
    float frequency = 1.0f;
    float dampingRatio = 0.0f;
};

}  // namespace engine
