/*
 * Tests the 4x4 matrix as a transform: its storage order, how it is built from translation,
 * rotation and scale, its inverse, products, decomposition and projections. A shared table of
 * placements runs through the building, inverting and decomposing tests, so a new row there is
 * checked three ways. Expected points come from applying the quaternion and scale directly, which
 * makes rotation the common ground between the two types. Projections are checked by where known
 * corners of the view volume land.
 */
#include "MathTestSupport.hpp"

#include "engine/math/Matrix4x4.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

using mathtest::Near;
using mathtest::SameRotation;

// Ingredients for one TRS matrix, with the rotation as Euler angles in degrees.
struct Placement {
    Vector3 translation;
    Vector3 euler;
    Vector3 scale;
};

// The rows include uneven scales, a pitch of 89 close to gimbal lock, a mirrored x axis and a
// scale of 1e-3. That last one has a determinant of only 1e-9 and must still count as invertible.
const Placement kPlacements[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-5, 0.5f, 8}, {30, -45, 170}, {2, 3, 0.5f}},
    {{100, -200, 50}, {89, 10, 0}, {0.25f, 1, 40}},
    {{0, 0, 0}, {0, 0, 0}, {-1, 2, 1}},
    {{0.3f, 0.3f, 0.3f}, {-60, 200, 15}, {1e-3f, 1e-3f, 1e-3f}},
};

TEST(MathMatrix4x4, StoresColumnByColumn) {
    const Matrix4x4 m = Matrix4x4::Translate({7, 8, 9});
    EXPECT_EQ(m.Data()[12], 7.0f);
    EXPECT_EQ(m.Data()[13], 8.0f);
    EXPECT_EQ(m.Data()[14], 9.0f);
    // Access is (row, column), so (0, 3) is element 0 + 3 * 4 = 12 of the array.
    EXPECT_EQ(m(0, 3), 7.0f);
    EXPECT_EQ(m.GetColumn(3), Vector4(7, 8, 9, 1));
    EXPECT_EQ(m.GetRow(0), Vector4(1, 0, 0, 7));
    EXPECT_TRUE(Matrix4x4().IsIdentity());
}

TEST(MathMatrix4x4, TrsPlacesPointsAsScaleThenRotateThenTranslate) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(mathtest::Show(p.euler));
        const Quaternion rotation = Quaternion::Euler(p.euler);
        const Matrix4x4 m = Matrix4x4::TRS(p.translation, rotation, p.scale);
        const Vector3 point(0.5f, -2, 3);
        const Vector3 expected = p.translation + rotation * Vector3::Scale(p.scale, point);
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(point), expected, 1e-4f));
        // The bottom row of a TRS matrix is (0, 0, 0, 1), so the full version with its divide by w
        // must agree with the 3x4 one.
        EXPECT_TRUE(Near(m.MultiplyPoint(point), expected, 1e-4f));
        // Directions ignore the translation.
        EXPECT_TRUE(Near(m.MultiplyVector(point), rotation * Vector3::Scale(p.scale, point), 1e-4f));
        const float volume = p.scale.x * p.scale.y * p.scale.z;
        // Rotation leaves volume unchanged, so only the scales count. The tolerance grows with the
        // volume because a fixed 1e-3 would accept 0 for the smallest row.
        EXPECT_NEAR(m.Determinant(), volume, 1e-3f * std::fabs(volume));
    }
}

TEST(MathMatrix4x4, RotateMatchesTheQuaternion) {
    const Quaternion q = Quaternion::Euler(25, -110, 60);
    const Matrix4x4 m = Matrix4x4::Rotate(q);
    for (const Vector3& v : {Vector3::right, Vector3::up, Vector3::forward, Vector3(1, -2, 3)}) {
        EXPECT_TRUE(Near(m.MultiplyVector(v), q * v, 1e-5f));
    }
}

TEST(MathMatrix4x4, InverseOfTrsUndoesIt) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(mathtest::Show(p.euler) + " scale " + mathtest::Show(p.scale));
        const Matrix4x4 m = Matrix4x4::TRS(p.translation, Quaternion::Euler(p.euler), p.scale);
        const std::optional<Matrix4x4> inverse = m.TryInverse();
        // Dereferencing an empty optional below would be undefined, so the test stops here if
        // there is no inverse.
        ASSERT_TRUE(inverse.has_value());
        EXPECT_TRUE(Near(*inverse * m, Matrix4x4::identity, 1e-3f));
        EXPECT_TRUE(Near(m * *inverse, Matrix4x4::identity, 1e-3f));
    }
}

TEST(MathMatrix4x4, SingularMatricesDoNotInvert) {
    // The last one has a column exactly twice another, yet its determinant comes out as rounding
    // noise rather than 0.
    for (const Matrix4x4& m : {Matrix4x4::Scale({1, 0, 1}), Matrix4x4::zero,
                               Matrix4x4(Vector4(1, 2, 3, 0), Vector4(2, 4, 6, 0), Vector4(0, 0, 1, 0),
                                         Vector4(0, 0, 0, 1)),
                               Matrix4x4(Vector4(0.37f, 1.9f, -2.3f, 0.7f), Vector4(3.3f, -0.21f, 0.9f, 0.3f),
                                         Vector4(0.74f, 3.8f, -4.6f, 1.4f), Vector4(0.9f, 0.11f, 0.31f, 1))}) {
        EXPECT_FALSE(m.TryInverse().has_value());
        // Inverse cannot report failure, so it returns the zero matrix. Callers that need to know
        // should use TryInverse.
        EXPECT_EQ(m.Inverse(), Matrix4x4::zero);
    }
}

TEST(MathMatrix4x4, ProductsChainRightToLeft) {
    const Matrix4x4 a = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
    const Matrix4x4 b = Matrix4x4::TRS({-4, 0, 1}, Quaternion::Euler(-70, 5, 0), {1, 3, 0.5f});
    const Vector3 p(0.3f, 0.7f, -1.1f);
    // The right-hand matrix acts on the point first, as with quaternion products.
    EXPECT_TRUE(Near((a * b).MultiplyPoint3x4(p), a.MultiplyPoint3x4(b.MultiplyPoint3x4(p)), 1e-4f));
    // Transposing a product reverses the order of its factors.
    EXPECT_TRUE(Near((a * b).Transpose(), b.Transpose() * a.Transpose(), 1e-5f));
    EXPECT_EQ(a.Transpose()(1, 3), a(3, 1));
    EXPECT_EQ(a.Transpose()(3, 1), a(1, 3));
}

TEST(MathMatrix4x4, TrsDecomposesBack) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(mathtest::Show(p.euler) + " scale " + mathtest::Show(p.scale));
        const Quaternion rotation = Quaternion::Euler(p.euler);
        const Matrix4x4 m = Matrix4x4::TRS(p.translation, rotation, p.scale);
        EXPECT_TRUE(Near(m.GetPosition(), p.translation));
        EXPECT_TRUE(SameRotation(m.Rotation(), rotation));
        // A mirrored matrix does not reveal which axis was flipped. The sign is expected back on
        // x, so the table's negative scale is on x as well; one on y or z would not be sure to
        // match.
        EXPECT_TRUE(Near(m.LossyScale(), p.scale, 1e-4f));
    }
}

// The camera looks along +Z, and depth runs from -1 at the near plane to +1 at the far plane.
// MultiplyPoint is needed here because the perspective comes from its divide by w.
TEST(MathMatrix4x4, PerspectiveMapsTheFrustumOntoTheClipCube) {
    const float fov = 60, aspect = 2, zNear = 0.5f, zFar = 100;
    const Matrix4x4 m = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // The field of view is the full vertical angle, so half of 60 gives a half height of about
    // 0.577 per unit of depth.
    const float halfHeight = std::tan(30.0f * Deg2Rad);
    EXPECT_TRUE(Near(m.MultiplyPoint({0, 0, zNear}), {0, 0, -1}));
    EXPECT_TRUE(Near(m.MultiplyPoint({0, 0, zFar}), {0, 0, 1}, 1e-4f));
    // The top and right edges of the view reach +1 at any depth.
    for (float depth : {zNear, 10.0f, zFar}) {
        EXPECT_NEAR(m.MultiplyPoint({0, halfHeight * depth, depth}).y, 1.0f, 1e-4f);
        EXPECT_NEAR(m.MultiplyPoint({aspect * halfHeight * depth, 0, depth}).x, 1.0f, 1e-4f);
    }
    // Farther points get larger depth values.
    EXPECT_LT(m.MultiplyPoint({0, 0, 5}).z, m.MultiplyPoint({0, 0, 6}).z);
    for (const Matrix4x4& bad : {Matrix4x4::Perspective(0, 1, 0.1f, 10), Matrix4x4::Perspective(60, 0, 0.1f, 10),
                                 Matrix4x4::Perspective(60, 1, 0, 10), Matrix4x4::Perspective(60, 1, 5, 5)}) {
        // A zero angle, zero aspect, zero near distance or empty depth range would divide by zero,
        // so the identity is returned.
        EXPECT_TRUE(bad.IsIdentity());
    }
}

TEST(MathMatrix4x4, OrthoMapsTheBoxOntoTheClipCube) {
    const Matrix4x4 m = Matrix4x4::Ortho(-4, 6, -1, 3, 0.1f, 50);
    EXPECT_TRUE(Near(m.MultiplyPoint({-4, -1, 0.1f}), {-1, -1, -1}));
    EXPECT_TRUE(Near(m.MultiplyPoint({6, 3, 50}), {1, 1, 1}));
    // The box centre is ((-4 + 6) / 2, (-1 + 3) / 2, (0.1 + 50) / 2).
    EXPECT_TRUE(Near(m.MultiplyPoint({1, 1, 25.05f}), {0, 0, 0}));
    EXPECT_TRUE(Matrix4x4::Ortho(1, 1, 0, 1, 0, 1).IsIdentity());
}

TEST(MathMatrix4x4, LookAtFacesTheTargetAndItsInverseIsAView) {
    const Vector3 eye(1, 5, -10), target(4, 1, 2);
    // LookAt gives the placement of an object at the eye, not a view matrix.
    const Matrix4x4 placement = Matrix4x4::LookAt(eye, target);
    EXPECT_TRUE(Near(placement.MultiplyVector(Vector3::forward), (target - eye).Normalized()));
    // Facing the target leaves roll open, and this rules out an upside-down result.
    EXPECT_GT(placement.MultiplyVector(Vector3::up).y, 0.0f);
    const Matrix4x4 view = placement.Inverse();
    // The offset (3, -4, 12) has length 13, so the target ends up 13 units straight ahead in view
    // space.
    EXPECT_TRUE(Near(view.MultiplyPoint3x4(target), {0, 0, Vector3::Distance(eye, target)}, 1e-4f));
}

}  // namespace
}  // namespace engine
