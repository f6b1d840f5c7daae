#pragma once

#include "engine/physics/Joint2D.hpp"

namespace engine {

// Lets the object turn about the anchor. Angles are the object's turn relative to the
// connected body (counter-clockwise, degrees) from where the joint was built; the motor
// drives that turn at `motorSpeed` degrees per second with at most `maxMotorTorque`.
class HingeJoint2D : public Joint2D {
public:
    JointKind2D Kind() const override { return JointKind2D::Hinge; }
    bool useMotor = false;
    float motorSpeed = 0.0f;
    float maxMotorTorque = 10000.0f;
    bool useLimits = false;
    float lowerAngle = 0.0f;
    float upperAngle = 0.0f;
};

}  // namespace engine
