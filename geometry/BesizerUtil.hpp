#pragma once

#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace hub {

// Points of a cubic Bezier curve from anchor1 to anchor2, with control1 near anchor1 and
// control2 near anchor2, in polynomial form; t is not clamped, so values outside 0..1
// extrapolate the curve.
class BesizerUtil {
public:
    static engine::Vector2 GetBezierPoint(const engine::Vector2& anchor1, const engine::Vector2& control1,
                                          const engine::Vector2& anchor2, const engine::Vector2& control2, float t);
    static engine::Vector3 GetBezierPoint3D(const engine::Vector3& anchor1, const engine::Vector3& control1,
                                            const engine::Vector3& anchor2, const engine::Vector3& control2, float t);
};

}  // namespace hub
