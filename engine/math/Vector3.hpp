/*
 * Does component-wise float arithmetic and the common geometric queries on three floats held by
 * value. The binary operators copy their left operand and reuse the compound ones, and the
 * length-based helpers all go through SqrMagnitude. Helpers that divide by a length first test for
 * a vector too short to divide by, while the plain division operator leaves that to its caller.
 * There is no shared state, so the calls need no particular order.
 */
#pragma once

#include "engine/math/MathFunctions.hpp"
#include "engine/math/Vector2.hpp"

#include <cmath>

namespace engine {

// A 3D float vector in the engine's left-handed space: +X right, +Y up, +Z forward.
// `==` is approximate: vectors closer than 1e-5 compare equal.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    constexpr explicit Vector3(const Vector2& v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    // Only declared here, because the struct is still incomplete at this point; the constexpr
    // definitions follow after it.
    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;

    constexpr Vector2 XY() const { return {x, y}; }

    // Enough for comparing lengths, and it spares the square root.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }

    // Unit length, or zero when the vector is too short to have a direction.
    Vector3 Normalized() const {
        const float length = Magnitude();
        // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A length of 0.000001 is under the
        // limit and gives zero rather than a direction made of rounding noise.
        return length > 1e-5f ? Vector3(x / length, y / length, z / length) : Vector3();
    }
    void Normalize() { *this = Normalized(); }

    constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // The divisor is not tested, so the caller has to keep it away from zero.
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    friend constexpr Vector3 operator+(Vector3 a, const Vector3& b) { return a += b; }
    friend constexpr Vector3 operator-(Vector3 a, const Vector3& b) { return a -= b; }
    friend constexpr Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
    friend constexpr Vector3 operator*(Vector3 v, float s) { return v *= s; }
    friend constexpr Vector3 operator*(float s, Vector3 v) { return v *= s; }
    friend constexpr Vector3 operator/(Vector3 v, float s) { return v /= s; }
    friend constexpr bool operator==(const Vector3& a, const Vector3& b) {
        // 1e-10 is 1e-5 squared, which avoids a root. Such equality is not transitive: x values 0,
        // 0.000008 and 0.000016 match their neighbours, yet the two ends differ.
        return (a - b).SqrMagnitude() < 1e-10f;
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The usual component formula; in this left-handed space Cross(up, forward) == right.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        // For up and forward this is (1*1 - 0*0, 0*0 - 0*1, 0*0 - 1*0) = (1, 0, 0). Swapping the
        // arguments flips the sign.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        // A t outside 0..1 extrapolates: from 2 to 4 with t = 1.5 gives 5.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Clamp01(t));
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        // Picked per component, so the result may equal neither input: (1, 5, 0) and (2, 3, 0)
        // give (1, 3, 0).
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

    // Unsigned angle in degrees, 0 when either vector is zero.
    static float Angle(const Vector3& from, const Vector3& to) {
        // The cross length and the dot both carry the product of the two lengths, so atan2 needs
        // no unit vectors. It also stays accurate near 0 and 180 degrees, where acos loses
        // precision.
        return std::atan2(Cross(from, to).Magnitude(), Dot(from, to)) * Rad2Deg;
    }
    // Angle from `from` to `to`, positive when the turn is clockwise seen from the tip of `axis`
    // (the same sense as a positive rotation about that axis).
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        const float angle = Angle(from, to);
        // From up to forward about right, the cross product is right and the dot is 1, giving +90;
        // swapping the two gives -90. A dot of exactly 0 keeps the positive angle.
        return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
    }

    static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        const float sqr = onNormal.SqrMagnitude();
        // The limit applies to the squared length, so it catches lengths below about 3.2e-8.
        if (sqr < 1e-15f) return {};
        // Dividing by the squared length lets onNormal have any length: (3, 4, 0) on (2, 0, 0)
        // gives 6 / 4 = 1.5, hence (3, 0, 0).
        return onNormal * (Dot(v, onNormal) / sqr);
    }
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        // With a near-zero normal, Project returns zero and v comes back unchanged.
        return v - Project(v, planeNormal);
    }
    // `normal` is expected to be unit length.
    static constexpr Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
        // (1, -1, 0) against up has dot -1, so 2 * up is added and the result is (1, 1, 0).
        return direction - 2.0f * Dot(direction, normal) * normal;
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        const float sqr = v.SqrMagnitude();
        if (sqr <= maxLength * maxLength) return v;
        // The length is above zero here, since a zero vector has already returned. (3, 4, 0)
        // limited to 2.5 is scaled by 2.5 / 5 to (1.5, 2, 0).
        return v * (maxLength / std::sqrt(sqr));
    }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
        const Vector3 delta = target - current;
        const float distance = delta.Magnitude();
        // Returning the target itself avoids overshoot and rounding drift. The zero test still
        // matters for a negative step, which would otherwise divide by zero.
        if (distance <= maxDistanceDelta || distance == 0.0f) return target;
        return current + delta * (maxDistanceDelta / distance);
    }
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

}  // namespace engine
