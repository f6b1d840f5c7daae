/*
 * Builds world matrices from transforms and carries local boxes into world space, where culling
 * tests them.
 */
#include "engine/render/RenderMath.hpp"

#include "engine/core/Transform.hpp"

#include <cmath>

namespace engine {

Matrix4x4 LocalToWorld(const Transform& transform) {
    return Matrix4x4::TRS(transform.Position(), transform.Rotation(), transform.LossyScale());
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& model) {
    const Vector3 center = model.MultiplyPoint3x4(local.Center());
    const Vector3 e = local.Extents();
    Vector3 extents;
    // Each world axis gathers the absolute contributions of the local extents.
    for (int row = 0; row < 3; ++row) {
        // Absolute values keep rotated axes from cancelling: unit extents turned 45 degrees about
        // z reach 0.707 + 0.707 = 1.414 along x.
        const float value = std::abs(model(row, 0)) * e.x + std::abs(model(row, 1)) * e.y + std::abs(model(row, 2)) * e.z;
        (row == 0 ? extents.x : row == 1 ? extents.y : extents.z) = value;
    }
    // Bounds takes a full size, hence the doubling.
    return Bounds(center, extents * 2.0f);
}

}  // namespace engine
