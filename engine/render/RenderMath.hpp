#pragma once

#include "engine/math/Bounds.hpp"
#include "engine/math/Matrix4x4.hpp"

namespace engine {

class Transform;

// The local-to-world matrix of a transform.
Matrix4x4 LocalToWorld(const Transform& transform);
// The world box around a local box under `model`.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& model);

}  // namespace engine
