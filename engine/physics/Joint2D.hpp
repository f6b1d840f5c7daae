#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/math/Vector2.hpp"

#include <limits>

namespace engine {

class Rigidbody2D;

enum class JointKind2D { Distance, Hinge, Spring, Fixed };

// Ties its object's 2D body to `connectedBody` (or to a fixed point of the world when it has
// none). The 2D world owns the library joint and rebuilds it at the next step after a change
// (Refresh). Pulled harder than `breakForce` (or turned harder than `breakTorque`) in a step,
// the joint breaks: its object receives "OnJointBreak2D" with this joint, once, and the joint
// is destroyed at the end of the frame.
class Joint2D : public Component {
public:
    virtual JointKind2D Kind() const = 0;

    Handle<Rigidbody2D> ConnectedBody() const { return connectedBody_; }
    void SetConnectedBody(Rigidbody2D* body);
    void Refresh();

    void HandleCreate() override;
    void HandleActiveInHierarchyChanged(bool active) override;
    void HandleDestroy() override;
    // Copies the anchors and the connected body (the copy's own when it was copied too).
    void OnCopied(const Component& original, const CopyMap& map) override;

    Vector2 anchor{};           // in this object's local space
    Vector2 connectedAnchor{};  // in the connected body's local space, or the world's without one
    // Takes `connectedAnchor` (and a distance joint's `distance`) from the poses found when
    // the joint is built, so it starts at rest; the values found are written back.
    bool autoConfigure = true;
    bool enableCollision = false;  // whether the two bodies still collide with each other
    float breakForce = std::numeric_limits<float>::infinity();
    float breakTorque = std::numeric_limits<float>::infinity();

private:
    Handle<Rigidbody2D> connectedBody_;
};

}  // namespace engine
