#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/math/Vector3.hpp"

#include <limits>

namespace engine {

class Rigidbody;

enum class JointKind { Fixed, Hinge, Spring };

// Ties its object's body to `connectedBody` (or to the world's fixed frame when it has none).
// The world owns the library constraint. A joint pulled harder than `breakForce` breaks: its
// object receives "OnJointBreak" with the break force, once, and the joint is destroyed.
class Joint : public Component {
public:
    virtual JointKind Kind() const = 0;

    Handle<Rigidbody> ConnectedBody() const { return connectedBody_; }
    // Re-connecting rebuilds the constraint at the next step.
    void SetConnectedBody(Rigidbody* body);
    void Refresh();

    void HandleCreate() override;
    void HandleActiveInHierarchyChanged(bool active) override;
    void HandleDestroy() override;
    // Copies the anchor, the axis and the connected body (the copy's own when it was copied too).
    void OnCopied(const Component& original, const CopyMap& map) override;

    Vector3 anchor{};  // in this object's local space
    Vector3 axis{1.0f, 0.0f, 0.0f};
    float breakForce = std::numeric_limits<float>::infinity();

private:
    Handle<Rigidbody> connectedBody_;
};

}  // namespace engine
