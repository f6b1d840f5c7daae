#include "geometry/BesizerUtil.hpp"

namespace hub {

namespace {

// One polynomial for both vector types: c = 3 (c1 - a1), b = 3 (c2 - c1) - c, a = a2 - a1 - c - b.
template <class V>
V Point(const V& anchor1, const V& control1, const V& anchor2, const V& control2, float t) {
    const V c = (control1 - anchor1) * 3.0f;
    const V b = (control2 - control1) * 3.0f - c;
    const V a = anchor2 - anchor1 - c - b;
    return a * (t * t * t) + b * (t * t) + c * t + anchor1;
}

}  // namespace

engine::Vector2 BesizerUtil::GetBezierPoint(const engine::Vector2& anchor1, const engine::Vector2& control1,
                                            const engine::Vector2& anchor2, const engine::Vector2& control2, float t) {
    return Point(anchor1, control1, anchor2, control2, t);
}

engine::Vector3 BesizerUtil::GetBezierPoint3D(const engine::Vector3& anchor1, const engine::Vector3& control1,
                                              const engine::Vector3& anchor2, const engine::Vector3& control2,
                                              float t) {
    return Point(anchor1, control1, anchor2, control2, t);
}

}  // namespace hub
