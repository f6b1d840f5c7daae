#pragma once

#include "engine/math/Color32.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/math/Vector4.hpp"

namespace engine {

// One vertex of a UI mesh: position in the graphic's local space, an 8-bit colour, four uv sets.
struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
    Vector2 uv1;
    Vector2 uv2;
    Vector2 uv3;
    Vector3 normal{0.0f, 0.0f, -1.0f};
    Vector4 tangent{1.0f, 0.0f, 0.0f, -1.0f};

    static UIVertex Simple(const Vector3& position, Color32 color, const Vector2& uv) {
        UIVertex v;
        v.position = position;
        v.color = color;
        v.uv0 = uv;
        return v;
    }
};

}  // namespace engine
