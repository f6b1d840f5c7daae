/*
 * Does component-wise float arithmetic on four floats, with w treated like the other three
 * components throughout. Lengths, dots, projections and equality therefore all include w, and
 * nothing here performs a perspective divide. Lerp, Reflect and the projections are built from the
 * operators and Dot. Angle takes the arc cosine route, because two 4D vectors have no cross
 * product to feed an arc tangent.
 */
#pragma once

#include "engine/math/MathFunctions.hpp"
#include "engine/math/Vector3.hpp"

#include <cmath>

namespace engine {

// A 4D float vector: homogeneous points and shader parameters.
// `==` is approximate: vectors closer than 1e-5 compare equal.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_ = 0.0f, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
    // With the default w of 0 a translation matrix leaves the vector unmoved, as suits a
    // direction; pass 1 for a point.
    constexpr explicit Vector4(const Vector3& v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static const Vector4 zero;
    static const Vector4 one;

    // Drops w without dividing by it, so a projected point has to be divided by its w first.
    constexpr Vector3 XYZ() const { return {x, y, z}; }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }

    // Unit length, or zero when the vector is too short to have a direction.
    Vector4 Normalized() const {
        const float length = Magnitude();
        // w counts towards the length: (0, 0, 3, 4) becomes (0, 0, 0.6, 0.8).
        return length > 1e-5f ? Vector4(x / length, y / length, z / length, w / length) : Vector4();
    }
    void Normalize() { *this = Normalized(); }

    constexpr Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    constexpr Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    constexpr Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

    friend constexpr Vector4 operator+(Vector4 a, const Vector4& b) { return a += b; }
    friend constexpr Vector4 operator-(Vector4 a, const Vector4& b) { return a -= b; }
    friend constexpr Vector4 operator-(const Vector4& v) { return {-v.x, -v.y, -v.z, -v.w}; }
    friend constexpr Vector4 operator*(Vector4 v, float s) { return v *= s; }
    friend constexpr Vector4 operator*(float s, Vector4 v) { return v *= s; }
    friend constexpr Vector4 operator/(Vector4 v, float s) { return v /= s; }
    friend constexpr bool operator==(const Vector4& a, const Vector4& b) {
        // The same x, y and z with w = 1 and w = 0 are different values. The limit is 1e-5
        // squared.
        return (a - b).SqrMagnitude() < 1e-10f;
    }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).Magnitude(); }
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        // t is not clamped, so values outside 0..1 run past the ends.
        return a + (b - a) * t;
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Clamp01(t));
    }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, a.w < b.w ? a.w : b.w};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, a.w > b.w ? a.w : b.w};
    }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }

    // Unsigned angle in degrees, 0 when either vector is zero.
    static float Angle(const Vector4& from, const Vector4& to) {
        // Multiplying the squared lengths first gets the product of both lengths with a single
        // root.
        const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denominator < 1e-15f) return 0.0f;
        // Rounding can push the quotient of parallel vectors just past 1, where acos returns NaN,
        // hence the clamp. (1, 0, 0, 0) and (1, 1, 0, 0) give about 0.707, which is 45 degrees.
        return std::acos(Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Rad2Deg;
    }
    static Vector4 Project(const Vector4& v, const Vector4& onNormal) {
        const float sqr = onNormal.SqrMagnitude();
        // A near-zero onNormal has no direction to project on, and the division below would blow
        // up.
        if (sqr < 1e-15f) return {};
        // (1, 2, 3, 4) on (0, 0, 0, 2) gives 8 / 4 = 2, hence (0, 0, 0, 4); ProjectOnPlane then
        // leaves (1, 2, 3, 0).
        return onNormal * (Dot(v, onNormal) / sqr);
    }
    static Vector4 ProjectOnPlane(const Vector4& v, const Vector4& planeNormal) {
        return v - Project(v, planeNormal);
    }
    // `normal` is expected to be unit length.
    static constexpr Vector4 Reflect(const Vector4& direction, const Vector4& normal) {
        // (0, 0, 1, -1) against (0, 0, 0, 1) has dot -1 and becomes (0, 0, 1, 1).
        return direction - 2.0f * Dot(direction, normal) * normal;
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
        const Vector4 delta = target - current;
        const float distance = delta.Magnitude();
        // Lands exactly on the target when it is within reach, and keeps a zero distance out of
        // the division below.
        if (distance <= maxDistanceDelta || distance == 0.0f) return target;
        return current + delta * (maxDistanceDelta / distance);
    }
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace engine
