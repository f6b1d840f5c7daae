#pragma once

#include "engine/physics/Joint.hpp"

namespace engine {

// Holds the two bodies in the pose they had when it was made.
class FixedJoint : public Joint {
public:
    JointKind Kind() const override { return JointKind::Fixed; }
};

}  // namespace engine
