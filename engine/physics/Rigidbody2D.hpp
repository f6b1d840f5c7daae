#pragma once

#include "engine/core/Component.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {

enum class BodyType2D { Dynamic, Kinematic, Static };

// Makes its object's 2D colliders move. The world owns the library body and syncs this
// component's velocity around each step.
class Rigidbody2D : public Component {
public:
    const Vector2& Velocity() const { return velocity_; }
    void SetVelocity(const Vector2& velocity);

    void HandleCreate() override;
    void HandleActiveInHierarchyChanged(bool active) override;
    void HandleDestroy() override;

    int bodyType = static_cast<int>(BodyType2D::Dynamic);
    float gravityScale = 1.0f;

    // Internal: the world's side.
    bool TakeVelocitySet();
    void StoreVelocity(const Vector2& velocity) { velocity_ = velocity; }

private:
    Vector2 velocity_{};
    bool velocitySet_ = false;
};

}  // namespace engine
