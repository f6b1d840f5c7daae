/*
 * Gives 2D vectors their arithmetic, lengths, angles, projections and stepping. The compound
 * operators hold the component arithmetic, and the binary ones call them on an operand taken by
 * value. Functions that divide by a vector's length check it first and return a fallback instead
 * of infinities or NaN.
 */
#pragma once

#include "engine/math/MathFunctions.hpp"

#include <cmath>

namespace engine {

// A 2D float vector. `==` is approximate: vectors closer than 1e-5 compare equal.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Declared here and defined below the struct, because a constexpr member of type Vector2 needs
    // the type to be complete.
    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;

    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }

    // Unit length, or zero when the vector is too short to have a direction.
    Vector2 Normalized() const {
        const float length = Magnitude();
        return length > 1e-5f ? Vector2(x / length, y / length) : Vector2();
    }
    void Normalize() { *this = Normalized(); }

    constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }

    friend constexpr Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
    friend constexpr Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
    friend constexpr Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
    friend constexpr Vector2 operator*(Vector2 v, float s) { return v *= s; }
    friend constexpr Vector2 operator*(float s, Vector2 v) { return v *= s; }
    friend constexpr Vector2 operator/(Vector2 v, float s) { return v /= s; }
    friend constexpr bool operator==(const Vector2& a, const Vector2& b) {
        // The limit is 1e-5 squared, which avoids the root. Equality is not transitive: with x =
        // 0, 0.8e-5 and 1.6e-5, neighbours compare equal but the first and last differ.
        return (a - b).SqrMagnitude() < 1e-10f;
    }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).Magnitude(); }
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Clamp01(t));
    }
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        // Works per component, so the result can be neither input: (1, 5) and (3, 2) give (1, 2).
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }

    // Unsigned angle in degrees, 0 when either vector is zero.
    static float Angle(const Vector2& from, const Vector2& to) { return std::fabs(SignedAngle(from, to)); }
    // Positive when `to` lies counter-clockwise of `from` (x right, y up); in (-180, 180].
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        // The cross and dot products share the factor |from| * |to|, so neither vector needs
        // normalising. From (1, 0) to (0, 2) this is atan2(2, 0), 90 degrees.
        return std::atan2(from.x * to.y - from.y * to.x, Dot(from, to)) * Rad2Deg;
    }
    // The vector turned a quarter counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }

    static Vector2 Project(const Vector2& v, const Vector2& onNormal) {
        const float sqr = onNormal.SqrMagnitude();
        if (sqr < 1e-15f) return {};
        // Dividing by the squared length means onNormal need not be unit length: (3, 4) onto (2,
        // 0) is (2, 0) * (6 / 4) = (3, 0).
        return onNormal * (Dot(v, onNormal) / sqr);
    }
    static Vector2 ProjectOnPlane(const Vector2& v, const Vector2& planeNormal) {
        return v - Project(v, planeNormal);
    }
    // `normal` is expected to be unit length.
    static constexpr Vector2 Reflect(const Vector2& direction, const Vector2& normal) {
        // (1, -1) off the normal (0, 1) has a dot of -1 and becomes (1, 1).
        return direction - 2.0f * Dot(direction, normal) * normal;
    }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        const float sqr = v.SqrMagnitude();
        // Comparing squares saves the root for vectors already short enough, and a sqr of 0 never
        // reaches the division.
        if (sqr <= maxLength * maxLength) return v;
        return v * (maxLength / std::sqrt(sqr));
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
        const Vector2 delta = target - current;
        const float distance = delta.Magnitude();
        // Returning target itself prevents overshoot and makes the arrival exact. From (0, 0) to
        // (3, 4) with a step of 2, the factor below is 2 / 5 and the result (1.2, 1.6).
        if (distance <= maxDistanceDelta || distance == 0.0f) return target;
        return current + delta * (maxDistanceDelta / distance);
    }
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

}  // namespace engine
