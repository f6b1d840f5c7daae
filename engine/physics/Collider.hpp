#pragma once

#include "engine/core/Component.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

// How two surfaces rub and bounce when they touch.
struct PhysicsMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;
};

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

// A shape on a scene object that takes part in the 3D world. The world builds one library body
// per scene object from its colliders (and its rigid body, if it has one). Fields changed after
// the object went live are taken up by Refresh().
class Collider : public Component {
public:
    virtual ColliderShape Shape() const = 0;

    // Rebuilds this object's body before the world's next step.
    void Refresh();

    void HandleCreate() override;
    void HandleActiveInHierarchyChanged(bool active) override;
    void HandleDestroy() override;
    // Copies what reflection does not carry (the centre, the material).
    void OnCopied(const Component& original, const CopyMap& map) override;

    Vector3 center{};
    bool isTrigger = false;
    PhysicsMaterial material{};
};

}  // namespace engine
