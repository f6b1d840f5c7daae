#pragma once

#include "engine/physics/Joint.hpp"

namespace engine {

// Pulls the anchor towards the connected anchor (where the anchor stood when the joint was
// made) as a damped spring, acting only while their distance lies outside [minDistance,
// maxDistance]: slack in between.
class SpringJoint : public Joint {
public:
    JointKind Kind() const override { return JointKind::Spring; }
    float spring = 10.0f;
    float damper = 0.2f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
};

}  // namespace engine
