#pragma once

#include "engine/physics/Joint.hpp"

namespace engine {

// Lets the bodies turn about `axis` through `anchor`, within the limits when `useLimits`.
class HingeJoint : public Joint {
public:
    JointKind Kind() const override { return JointKind::Hinge; }
    bool useLimits = false;
    float minAngle = -90.0f;  // degrees
    float maxAngle = 90.0f;
};

}  // namespace engine
