#pragma once

#include "engine/physics/Joint2D.hpp"

namespace engine {

// Holds the object where it stands relative to the connected body, turn included.
class FixedJoint2D : public Joint2D {
public:
    JointKind2D Kind() const override { return JointKind2D::Fixed; }
};

}  // namespace engine
