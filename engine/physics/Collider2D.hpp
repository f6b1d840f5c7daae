#pragma once

#include "engine/core/Component.hpp"
#include "engine/math/Vector2.hpp"

#include <vector>

namespace engine {

enum class Collider2DShape { Box, Circle, Polygon, Edge };

// A shape on a scene object in the 2D world (the x-y plane; z is the object's depth). The
// world builds one library body per scene object, with one fixture per collider. Fields changed
// after the object went live are taken up by Refresh().
class Collider2D : public Component {
public:
    virtual Collider2DShape Shape() const = 0;

    void Refresh();

    void HandleCreate() override;
    void HandleActiveInHierarchyChanged(bool active) override;
    void HandleDestroy() override;
    // Copies what reflection does not carry (the offset).
    void OnCopied(const Component& original, const CopyMap& map) override;

    Vector2 offset{};
    bool isTrigger = false;
    float friction = 0.4f;
    float bounciness = 0.0f;
    float density = 1.0f;
};

}  // namespace engine
