/*
 * Converts rotations between Euler angles, axis and angle, basis vectors and unit quaternions, and
 * measures and blends them. HalfTurn builds the single-axis turns behind Euler and AngleAxis;
 * LookRotation goes through FromAxes, or through FromToRotation when it has no usable up.
 * RotateTowards feeds Angle into SlerpUnclamped. Since q and -q are the same rotation, the angle
 * and blending code settles the sign first to get the shorter turn.
 */
#include "engine/math/Quaternion.hpp"

#include <cmath>

namespace engine {
namespace {

// Below this cosine of the X angle the Y and Z axes count as aligned. It balances the error of
// treating a nearly aligned rotation as aligned against the noise in float matrix entries.
constexpr double kGimbalCosine = 5e-4;
constexpr double kToRadians = 3.14159265358979323846 / 180.0;
constexpr double kToDegrees = 180.0 / 3.14159265358979323846;

float WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    if (wrapped == 0.0) wrapped = 0.0;  // no negative zero
    const auto result = static_cast<float>(wrapped);
    // Rounding to float can reach 360: -1e-9 wraps to 359.999999999, whose nearest float is 360,
    // outside the range [0, 360).
    return result >= 360.0f ? 0.0f : result;
}

// The axis must be unit length. A quaternion acts on both sides of a vector, hence half the angle:
// 90 degrees about +Y gives (0, 0.7071, 0, 0.7071).
Quaternion HalfTurn(double radians, double ax, double ay, double az) {
    const double s = std::sin(radians * 0.5);
    return {static_cast<float>(ax * s), static_cast<float>(ay * s), static_cast<float>(az * s),
            static_cast<float>(std::cos(radians * 0.5))};
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const Quaternion qx = HalfTurn(xDegrees * kToRadians, 1, 0, 0);
    const Quaternion qy = HalfTurn(yDegrees * kToRadians, 0, 1, 0);
    const Quaternion qz = HalfTurn(zDegrees * kToRadians, 0, 0, 1);
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    const Quaternion q = Normalized();
    const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    // The entries of the rotation matrix Ry * Rx * Rz that the angles are read from.
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m12 = 2.0 * (qy * qz - qw * qx);
    const double m20 = 2.0 * (qx * qz - qw * qy);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);

    // m02 and m22 are sin Y and cos Y times cos X, so the root is |cos X|. Being non-negative, it
    // confines X to [-90, 90].
    const double cosX = std::sqrt(m02 * m02 + m22 * m22);
    const double angleX = std::atan2(-m12, cosX);
    double angleY = 0.0;
    double angleZ = 0.0;
    if (cosX > kGimbalCosine) {
        angleY = std::atan2(m02, m22);
        angleZ = std::atan2(m10, m11);
    } else {
        // m02, m22, m10 and m11 shrink with cos X and carry little but noise here. With Z held at
        // 0, m00 is cos Y and m20 is -sin Y.
        angleY = std::atan2(-m20, m00);
    }
    return {WrapDegrees(angleX * kToDegrees), WrapDegrees(angleY * kToDegrees), WrapDegrees(angleZ * kToDegrees)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 unit = axis.Normalized();
    if (unit.SqrMagnitude() == 0.0f) return identity;
    return HalfTurn(degrees * kToRadians, unit.x, unit.y, unit.z);
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = Normalized();
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    const Vector3 imaginary{q.x, q.y, q.z};
    const float length = imaginary.Magnitude();
    // atan2 stays accurate for tiny angles, where acos of a w close to 1 loses digits.
    degrees = 2.0f * std::atan2(length, q.w) * Rad2Deg;
    axis = length > 1e-7f ? imaginary / length : Vector3::right;
}

Quaternion Quaternion::FromAxes(const Vector3& right, const Vector3& up, const Vector3& forward) {
    const float m00 = right.x, m10 = right.y, m20 = right.z;
    const float m01 = up.x, m11 = up.y, m21 = up.z;
    const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Pick the largest of w, x, y, z to divide by, so that the square root never nears zero.
    if (trace > 0.0f) {
        // For orthonormal axes trace + 1 is 4 * w * w, so s is 4 * w, and m21 - m12, which is 4 *
        // x * w, divides down to x. The other branches do the same with x, y or z in place of w.
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return identity;
    // Zero when upwards is zero or parallel to f, which leaves the roll about f undetermined.
    const Vector3 r = Vector3::Cross(upwards, f).Normalized();
    if (r.SqrMagnitude() == 0.0f) return FromToRotation(Vector3::forward, f);
    // The up axis is rebuilt from f and r, so upwards need not be at right angles to forward.
    return FromAxes(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return identity;
    const float dot = Vector3::Dot(a, b);
    if (dot >= 1.0f - 1e-6f) return identity;
    if (dot <= -1.0f + 1e-6f) {
        // Opposite directions: any axis at right angles will do; prefer one about up.
        Vector3 axis = Vector3::Cross(a, Vector3::right);
        // Here a lies along X, where the cross product with right vanishes.
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(a, Vector3::up);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // (sin * axis, 1 + cos) points the same way as the half-angle quaternion, so normalising
    // replaces the trigonometry. At 90 degrees, (axis, 1) becomes (0.7071 * axis, 0.7071).
    return Quaternion(c.x, c.y, c.z, 1.0f + dot).Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // 30 degrees out of 90 gives t = 1/3; the cap at 1 stops the turn overshooting `to`.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const Quaternion d = Inverse(a) * b;
    const float imaginary = Vector3(d.x, d.y, d.z).Magnitude();
    return 2.0f * std::atan2(imaginary, std::fabs(d.w)) * Rad2Deg;
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float norm = Dot(q, q);
    // The negated comparison also catches NaN, for which norm > 1e-12 is false.
    if (!(norm > 1e-12f) || !std::isfinite(norm)) return identity;
    return {-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    const float length = std::sqrt(Dot(q, q));
    if (!(length > 1e-6f) || !std::isfinite(length)) return identity;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float cosine = Dot(a, b);
    Quaternion end = b;
    if (cosine < 0.0f) {
        cosine = -cosine;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1.0f - t;
    float wb = t;
    // Nearly equal rotations: the sine below would vanish, and a straight blend is exact enough.
    if (cosine < 0.9995f) {
        const float theta = std::acos(cosine);
        const float sine = std::sin(theta);
        // For unit inputs theta is at most 90 degrees after the sign flip, so sine stays clear of
        // 0. At 90 degrees and t = 0.5 both weights are 0.7071.
        wa = std::sin((1.0f - t) * theta) / sine;
        wb = std::sin(t * theta) / sine;
    }
    return Quaternion(a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb, a.w * wa + end.w * wb)
        .Normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float wa = 1.0f - t;
    const float wb = t * sign;
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .Normalized();
}

}  // namespace engine
