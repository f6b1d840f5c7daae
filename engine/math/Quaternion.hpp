#pragma once

#include "engine/math/Vector3.hpp"

namespace engine {

// A rotation as a unit quaternion (x, y, z imaginary, w real); the default is the identity.
//
// Rotations follow the left-hand rule in the engine's left-handed space: a positive angle turns
// clockwise when seen from the tip of the axis looking back at the origin, so a quarter turn about
// +Y takes forward to right and a quarter turn about +X takes up to forward.
// `a * b` rotates by b first, then by a.
// `==` compares rotations: q and -q are equal, and so are rotations within about 0.16 degrees.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    // Euler angles in degrees, applied about Z first, then X, then Y: Euler = Y * X * Z.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The Euler angles (degrees, each in [0, 360)) that Euler() turns back into this rotation.
    // X is kept within [-90, 90] (as [0, 90] and [270, 360)); at X = +-90 the Y and Z axes
    // coincide and the whole turn about them is reported in Y, with Z = 0.
    Vector3 EulerAngles() const;

    // A turn of `degrees` about `axis`; the identity when the axis is zero.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // The inverse of AngleAxis; the identity gives 0 degrees about +X.
    void ToAngleAxis(float& degrees, Vector3& axis) const;

    // The rotation that turns +Z to `forward` and +Y as near to `upwards` as it can go.
    // A zero forward gives the identity; an up parallel to forward falls back to the shortest
    // turn from +Z to forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);
    // The rotation whose matrix has these columns; they are expected to be orthonormal and
    // left-handed (Cross(up, forward) == right).
    static Quaternion FromAxes(const Vector3& right, const Vector3& up, const Vector3& forward);
    // The shortest turn taking direction `from` to direction `to` (identity when either is zero).
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    // Turns from `from` towards `to` by at most maxDegrees.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees of the turn between two rotations, in [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);
    // For unit quaternions this is the conjugate; a zero quaternion gives the identity.
    static Quaternion Inverse(const Quaternion& q);
    // Unit length; a zero (or non-finite) quaternion gives the identity.
    static Quaternion Normalize(const Quaternion& q);
    Quaternion Normalized() const { return Normalize(*this); }

    // Spherical interpolation along the shorter arc; Slerp clamps t to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation along the shorter arc: cheaper, not constant speed.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);

    friend constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    // Rotates a vector (the quaternion is expected to be unit length).
    friend constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
        const Vector3 axis{q.x, q.y, q.z};
        const Vector3 t = 2.0f * Vector3::Cross(axis, v);
        return v + q.w * t + Vector3::Cross(axis, t);
    }
    friend constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
        const float dot = Dot(a, b);
        return (dot < 0.0f ? -dot : dot) > 1.0f - 1e-6f;
    }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace engine
