#pragma once

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/math/Vector4.hpp"

#include <array>
#include <optional>

namespace engine {

// A 4x4 float matrix acting on column vectors (p' = M * p), stored column by column so that
// Data() can go to a shader as is. The default is the identity. `==` is exact.
//
// Projections map camera space (left-handed, looking along +Z) to clip space with x, y and z
// in [-w, w]: near maps to z = -1 and far to z = +1 after the divide by w.
class Matrix4x4 {
public:
    constexpr Matrix4x4() : values_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    constexpr Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2,
                        const Vector4& column3)
        : values_{column0.x, column0.y, column0.z, column0.w, column1.x, column1.y, column1.z, column1.w,
                  column2.x, column2.y, column2.z, column2.w, column3.x, column3.y, column3.z, column3.w} {}

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    // Element access; row and column must be in [0, 3].
    constexpr float& operator()(int row, int column) { return values_[Index(row, column)]; }
    constexpr float operator()(int row, int column) const { return values_[Index(row, column)]; }
    constexpr Vector4 GetColumn(int column) const {
        return {values_[Index(0, column)], values_[Index(1, column)], values_[Index(2, column)],
                values_[Index(3, column)]};
    }
    constexpr Vector4 GetRow(int row) const {
        return {values_[Index(row, 0)], values_[Index(row, 1)], values_[Index(row, 2)], values_[Index(row, 3)]};
    }
    constexpr void SetColumn(int column, const Vector4& v) {
        values_[Index(0, column)] = v.x;
        values_[Index(1, column)] = v.y;
        values_[Index(2, column)] = v.z;
        values_[Index(3, column)] = v.w;
    }
    constexpr void SetRow(int row, const Vector4& v) {
        values_[Index(row, 0)] = v.x;
        values_[Index(row, 1)] = v.y;
        values_[Index(row, 2)] = v.z;
        values_[Index(row, 3)] = v.w;
    }
    // The 16 values, column by column.
    constexpr const float* Data() const { return values_.data(); }

    static Matrix4x4 Translate(const Vector3& translation);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);
    // Scales, then rotates, then translates: T * R * S.
    static Matrix4x4 TRS(const Vector3& translation, const Quaternion& rotation, const Vector3& scale);
    // The placement of an object at `from` facing `to` (its +Z towards the target, its +Y near `up`).
    // Its inverse is the view matrix of a camera placed there.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up = Vector3::up);

    // Vertical field of view in degrees. Degenerate arguments (non-positive fov, aspect or
    // near, far not beyond near) give the identity.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    // Degenerate boxes (an empty side) give the identity.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    float Determinant() const;
    // The zero matrix when this one is singular; TryInverse says so instead.
    Matrix4x4 Inverse() const;
    std::optional<Matrix4x4> TryInverse() const;
    constexpr Matrix4x4 Transpose() const {
        Matrix4x4 result;
        for (int row = 0; row < 4; ++row) result.SetColumn(row, GetRow(row));
        return result;
    }
    bool IsIdentity() const { return *this == identity; }

    // Full projective transform, divided by w (a w of 0 is left undivided).
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Affine transform: the bottom row is taken as (0, 0, 0, 1). Faster than MultiplyPoint.
    constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
                At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
                At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
    }
    // Directions: rotation and scale only, no translation.
    constexpr Vector3 MultiplyVector(const Vector3& v) const {
        return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
                At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
                At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
    }

    // Parts of an affine TRS matrix: the translation, the rotation (scale divided out, shear
    // ignored) and the length of each axis. A mirrored matrix reports a negative x scale; other
    // sign patterns are indistinguishable from a turn and come out as one.
    constexpr Vector3 GetPosition() const { return {At(0, 3), At(1, 3), At(2, 3)}; }
    Quaternion Rotation() const;
    Vector3 LossyScale() const;

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend constexpr Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
        return {Vector4::Dot(m.GetRow(0), v), Vector4::Dot(m.GetRow(1), v), Vector4::Dot(m.GetRow(2), v),
                Vector4::Dot(m.GetRow(3), v)};
    }
    friend constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) { return a.values_ == b.values_; }

private:
    static constexpr int Index(int row, int column) { return column * 4 + row; }
    constexpr float At(int row, int column) const { return values_[Index(row, column)]; }

    std::array<float, 16> values_;
};

inline constexpr Matrix4x4 Matrix4x4::identity{};
inline constexpr Matrix4x4 Matrix4x4::zero{Vector4::zero, Vector4::zero, Vector4::zero, Vector4::zero};

}  // namespace engine
