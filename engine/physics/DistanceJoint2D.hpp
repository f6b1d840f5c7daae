#pragma once

#include "engine/physics/Joint2D.hpp"

namespace engine {

// Keeps the two anchors `distance` apart, like a rigid rod.
class DistanceJoint2D : public Joint2D {
public:
    JointKind2D Kind() const override { return JointKind2D::Distance; }
    float distance = 1.0f;
};

}  // namespace engine
