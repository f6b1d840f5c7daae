/*
 * Builds, multiplies, inverts and takes apart 4x4 transforms for column vectors: the first three
 * columns are the axes, the fourth is the translation, and in a * b the right-hand matrix acts
 * first. TRS composes a pose, and Rotation and LossyScale read one back from its columns.
 * Determinant and TryInverse share one cofactor routine in double, and Inverse is TryInverse with
 * a fallback. The projections look along +Z and map depth to [-1, 1].
 */
#include "engine/math/Matrix4x4.hpp"

#include <cmath>

namespace engine {
namespace {

// Cofactor inverse in double; returns the determinant. Works on either storage order, since
// the inverse of the transpose is the transpose of the inverse.
double InvertInto(const float* m, std::array<double, 16>& inv) {
    // This fills inv with the adjugate, not yet the inverse; TryInverse does the division. Each
    // entry is a signed 3x3 minor of six products, and the leading double() makes the whole
    // product double, as float rounding could swamp the differences.
    inv[0] = double(m[5]) * m[10] * m[15] - double(m[5]) * m[11] * m[14] - double(m[9]) * m[6] * m[15] +
             double(m[9]) * m[7] * m[14] + double(m[13]) * m[6] * m[11] - double(m[13]) * m[7] * m[10];
    inv[4] = -double(m[4]) * m[10] * m[15] + double(m[4]) * m[11] * m[14] + double(m[8]) * m[6] * m[15] -
             double(m[8]) * m[7] * m[14] - double(m[12]) * m[6] * m[11] + double(m[12]) * m[7] * m[10];
    inv[8] = double(m[4]) * m[9] * m[15] - double(m[4]) * m[11] * m[13] - double(m[8]) * m[5] * m[15] +
             double(m[8]) * m[7] * m[13] + double(m[12]) * m[5] * m[11] - double(m[12]) * m[7] * m[9];
    inv[12] = -double(m[4]) * m[9] * m[14] + double(m[4]) * m[10] * m[13] + double(m[8]) * m[5] * m[14] -
              double(m[8]) * m[6] * m[13] - double(m[12]) * m[5] * m[10] + double(m[12]) * m[6] * m[9];
    inv[1] = -double(m[1]) * m[10] * m[15] + double(m[1]) * m[11] * m[14] + double(m[9]) * m[2] * m[15] -
             double(m[9]) * m[3] * m[14] - double(m[13]) * m[2] * m[11] + double(m[13]) * m[3] * m[10];
    inv[5] = double(m[0]) * m[10] * m[15] - double(m[0]) * m[11] * m[14] - double(m[8]) * m[2] * m[15] +
             double(m[8]) * m[3] * m[14] + double(m[12]) * m[2] * m[11] - double(m[12]) * m[3] * m[10];
    inv[9] = -double(m[0]) * m[9] * m[15] + double(m[0]) * m[11] * m[13] + double(m[8]) * m[1] * m[15] -
             double(m[8]) * m[3] * m[13] - double(m[12]) * m[1] * m[11] + double(m[12]) * m[3] * m[9];
    inv[13] = double(m[0]) * m[9] * m[14] - double(m[0]) * m[10] * m[13] - double(m[8]) * m[1] * m[14] +
              double(m[8]) * m[2] * m[13] + double(m[12]) * m[1] * m[10] - double(m[12]) * m[2] * m[9];
    inv[2] = double(m[1]) * m[6] * m[15] - double(m[1]) * m[7] * m[14] - double(m[5]) * m[2] * m[15] +
             double(m[5]) * m[3] * m[14] + double(m[13]) * m[2] * m[7] - double(m[13]) * m[3] * m[6];
    inv[6] = -double(m[0]) * m[6] * m[15] + double(m[0]) * m[7] * m[14] + double(m[4]) * m[2] * m[15] -
             double(m[4]) * m[3] * m[14] - double(m[12]) * m[2] * m[7] + double(m[12]) * m[3] * m[6];
    inv[10] = double(m[0]) * m[5] * m[15] - double(m[0]) * m[7] * m[13] - double(m[4]) * m[1] * m[15] +
              double(m[4]) * m[3] * m[13] + double(m[12]) * m[1] * m[7] - double(m[12]) * m[3] * m[5];
    inv[14] = -double(m[0]) * m[5] * m[14] + double(m[0]) * m[6] * m[13] + double(m[4]) * m[1] * m[14] -
              double(m[4]) * m[2] * m[13] - double(m[12]) * m[1] * m[6] + double(m[12]) * m[2] * m[5];
    inv[3] = -double(m[1]) * m[6] * m[11] + double(m[1]) * m[7] * m[10] + double(m[5]) * m[2] * m[11] -
             double(m[5]) * m[3] * m[10] - double(m[9]) * m[2] * m[7] + double(m[9]) * m[3] * m[6];
    inv[7] = double(m[0]) * m[6] * m[11] - double(m[0]) * m[7] * m[10] - double(m[4]) * m[2] * m[11] +
             double(m[4]) * m[3] * m[10] + double(m[8]) * m[2] * m[7] - double(m[8]) * m[3] * m[6];
    inv[11] = -double(m[0]) * m[5] * m[11] + double(m[0]) * m[7] * m[9] + double(m[4]) * m[1] * m[11] -
              double(m[4]) * m[3] * m[9] - double(m[8]) * m[1] * m[7] + double(m[8]) * m[3] * m[5];
    inv[15] = double(m[0]) * m[5] * m[10] - double(m[0]) * m[6] * m[9] - double(m[4]) * m[1] * m[10] +
              double(m[4]) * m[2] * m[9] + double(m[8]) * m[1] * m[6] - double(m[8]) * m[2] * m[5];
    // Expands along the first four stored values, whose cofactors have just landed in inv[0],
    // inv[4], inv[8] and inv[12].
    return double(m[0]) * inv[0] + double(m[1]) * inv[4] + double(m[2]) * inv[8] + double(m[3]) * inv[12];
}

// The signed volume spanned by the three axes, negative when the matrix mirrors; LossyScale needs
// only that sign.
double Determinant3x3(const Matrix4x4& m) {
    const Vector3 x = m.GetColumn(0).XYZ(), y = m.GetColumn(1).XYZ(), z = m.GetColumn(2).XYZ();
    return Vector3::Dot(x, Vector3::Cross(y, z));
}

}  // namespace

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
    // Relies on a default-constructed matrix being the identity, as only the last column is set.
    Matrix4x4 m;
    m.SetColumn(3, Vector4(t, 1.0f));
    return m;
}

// Expects a unit quaternion, as any other length distorts the axes; TRS normalizes before calling
// it. A quarter turn about Z has z = w = 0.7071, so zz and wz are 0.5 and the first column becomes
// (0, 1, 0): X turns to Y.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {Vector4(1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 0.0f),
            Vector4(2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 0.0f),
            Vector4(2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy), 0.0f),
            Vector4(0.0f, 0.0f, 0.0f, 1.0f)};
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    return {Vector4(s.x, 0.0f, 0.0f, 0.0f), Vector4(0.0f, s.y, 0.0f, 0.0f), Vector4(0.0f, 0.0f, s.z, 0.0f),
            Vector4(0.0f, 0.0f, 0.0f, 1.0f)};
}

Matrix4x4 Matrix4x4::TRS(const Vector3& translation, const Quaternion& rotation, const Vector3& scale) {
    Matrix4x4 m = Rotate(rotation.Normalized());
    // Scaling the columns equals multiplying by Scale on the right, without the full product. A
    // point is therefore scaled first, then rotated, then moved.
    m.SetColumn(0, m.GetColumn(0) * scale.x);
    m.SetColumn(1, m.GetColumn(1) * scale.y);
    m.SetColumn(2, m.GetColumn(2) * scale.z);
    m.SetColumn(3, Vector4(translation, 1.0f));
    return m;
}

// Gives the pose of something standing at `from` and facing `to`; a camera's view matrix would be
// the inverse of this.
Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    // Written as a negated condition so that NaN arguments also end up with the identity.
    if (!(fovDegrees > 0.0f && fovDegrees < 180.0f && aspect > 0.0f && zNear > 0.0f && zFar > zNear)) {
        return identity;
    }
    // The angle is the vertical one, since only the X entry is divided by the aspect. At 90
    // degrees the focal factor is 1.
    const float focal = 1.0f / std::tan(fovDegrees * Deg2Rad * 0.5f);
    const float depth = zFar - zNear;
    Matrix4x4 m = zero;
    m(0, 0) = focal / aspect;
    m(1, 1) = focal;
    // With zNear 1 and zFar 3 this is 2 and the next entry -3. Depth 1 gives (2 - 3) / 1 = -1 and
    // depth 3 gives (6 - 3) / 3 = 1, while depth 2 already gives 0.5, so precision gathers near
    // the front.
    m(2, 2) = (zFar + zNear) / depth;
    m(2, 3) = -2.0f * zFar * zNear / depth;
    // Copies z into w, so that the later division by w shrinks distant things.
    m(3, 2) = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    const float width = right - left, height = top - bottom, depth = zFar - zNear;
    // An empty range on any axis would divide by zero. Reversed ranges pass and flip that axis.
    if (width == 0.0f || height == 0.0f || depth == 0.0f) return identity;
    Matrix4x4 m;
    m(0, 0) = 2.0f / width;
    m(1, 1) = 2.0f / height;
    m(2, 2) = 2.0f / depth;
    // Moves the middle of the range to 0: for 0 to 800 the scale is 2/800 and the offset -1, so 0
    // lands on -1 and 800 on 1.
    m(0, 3) = -(right + left) / width;
    m(1, 3) = -(top + bottom) / height;
    m(2, 3) = -(zFar + zNear) / depth;
    return m;
}

float Matrix4x4::Determinant() const {
    std::array<double, 16> unused{};
    return static_cast<float>(InvertInto(values_.data(), unused));
}

std::optional<Matrix4x4> Matrix4x4::TryInverse() const {
    std::array<double, 16> inv{};
    const double det = InvertInto(values_.data(), inv);
    // Singular relative to the matrix's own size (Hadamard's bound), so tiny scales still invert.
    double bound = 1.0;
    // The determinant can't exceed the product of the column lengths in magnitude, so their ratio
    // tells how close to flat the matrix is. A uniform scale of 0.001 has determinant 1e-9 but
    // also bound 1e-9, and still inverts.
    for (int column = 0; column < 4; ++column) bound *= GetColumn(column).Magnitude();
    // The comparison includes equality so that a zero column, where both sides are 0, counts as
    // singular. The first test catches NaN and infinite entries.
    if (!std::isfinite(det) || std::fabs(det) <= 1e-12 * bound) return std::nullopt;
    Matrix4x4 result;
    for (int i = 0; i < 16; ++i) result.values_[i] = static_cast<float>(inv[i] / det);
    return result;
}

// A singular matrix gives all zeros here; call TryInverse to tell that case apart.
Matrix4x4 Matrix4x4::Inverse() const { return TryInverse().value_or(zero); }

Vector3 Matrix4x4::MultiplyPoint(const Vector3& point) const {
    const Vector4 v = *this * Vector4(point, 1.0f);
    // For affine matrices w is 1 and the division changes nothing; it matters after a projection.
    // At w = 0 there is no finite point, so the undivided coordinates are returned.
    if (v.w == 0.0f) return v.XYZ();
    return v.XYZ() / v.w;
}

Quaternion Matrix4x4::Rotation() const {
    // Rebuilt from the up and forward axes, which drops scale, a mirror and any shear.
    return Quaternion::LookRotation(GetColumn(2).XYZ(), GetColumn(1).XYZ());
}

Vector3 Matrix4x4::LossyScale() const {
    // Column lengths lose the sign, and a mirror can't be traced to one axis, so it is put on X. A
    // scale of (1, -2, 3) reads back as (-1, 2, 3), which fits Rotation, as that doesn't read the
    // X column.
    const float sign = Determinant3x3(*this) < 0.0 ? -1.0f : 1.0f;
    return {sign * GetColumn(0).XYZ().Magnitude(), GetColumn(1).XYZ().Magnitude(), GetColumn(2).XYZ().Magnitude()};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 result = Matrix4x4::zero;
    // Each column of the product is a applied to that column of b, which is why b acts first.
    for (int column = 0; column < 4; ++column) result.SetColumn(column, a * b.GetColumn(column));
    return result;
}

}  // namespace engine
