/*
 * Checks the vector types against hand-worked results, mostly for Vector3, with spot checks of
 * Vector2 and Vector4 where they share an operation. The inputs are chosen so that the exact
 * answer is short, such as 3-4-5 triangles, and so that degenerate input has a defined answer
 * instead of NaN. Results go through Near, the tolerant vector ==, or gtest's float comparisons.
 * The exact component checks on normalized zero vectors are deliberate, because vector == would
 * also accept values that are merely close to zero.
 */
#include "MathTestSupport.hpp"

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/math/Vector4.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

using mathtest::Near;

TEST(MathVector, NormalizedKeepsDirectionAndLeavesDegenerateVectorsZero) {
    EXPECT_TRUE(Near(Vector3(3, 0, 4).Normalized(), {0.6f, 0.0f, 0.8f}));
    EXPECT_FLOAT_EQ(Vector3(1, 2, 3).Normalized().Magnitude(), 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The three inputs are an exact zero, a length too small to divide by, and NaN. Comparisons
    // with NaN are false, so a guard of the form "length < limit" would let the last one through.
    for (const Vector3& v : {Vector3::zero, Vector3(1e-7f, 0, 0), Vector3(nan, 1, 0)}) {
        const Vector3 n = v.Normalized();
        EXPECT_EQ(n.x, 0.0f);
        EXPECT_EQ(n.y, 0.0f);
        EXPECT_EQ(n.z, 0.0f);
    }
    EXPECT_EQ(Vector2().Normalized().SqrMagnitude(), 0.0f);
    EXPECT_EQ(Vector4().Normalized().SqrMagnitude(), 0.0f);
    // The length of (-5, 12) is 13, so y becomes 12/13.
    EXPECT_FLOAT_EQ(Vector2(-5, 12).Normalized().y, 12.0f / 13.0f);
    // Four ones have length 2, hence 0.5 for each component.
    EXPECT_FLOAT_EQ(Vector4(1, 1, 1, 1).Normalized().w, 0.5f);
}

TEST(MathVector, CrossFollowsTheLeftHandedAxes) {
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::forward, Vector3::up), Vector3::left));
}

TEST(MathVector, EqualityToleratesOnlyRoundingNoise) {
    // The tolerance lies between the two differences tried here: about 0.000005 counts as equal
    // and about 0.00002 does not.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000005f));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.00002f));
    EXPECT_EQ(Vector2(1, 2), Vector2(1.000005f, 2));
    EXPECT_NE(Vector4(1, 2, 3, 4), Vector4(1, 2, 3, 4.0001f));
}

TEST(MathVector, AnglesAreInDegreesAndAccurateForSmallTurns) {
    const struct {
        Vector3 from, to;
        float degrees;
    } cases[] = {
        {Vector3::right, Vector3::up, 90.0f},       {Vector3::right, Vector3::left, 180.0f},
        {Vector3(2, 0, 0), Vector3(5, 0, 0), 0.0f}, {Vector3(1, 0, 0), Vector3(1, 1, 0), 45.0f},
        {Vector3::zero, Vector3::up, 0.0f},
    };
    // Lengths must not matter, as (2, 0, 0) against (5, 0, 0) shows, and a zero vector gives 0
    // degrees although it has no direction.
    for (const auto& c : cases) EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-4f);

    // acos loses small angles to rounding; a hundredth of a degree must still come out.
    const Vector3 nudged = Quaternion::AngleAxis(0.01f, Vector3::up) * Vector3::forward;
    // The cosine of 0.01 degrees is about 1 - 1.5e-8, which rounds to 1 in a float, so an acos of
    // it would return 0 and fail here.
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, nudged), 0.01f, 1e-4f);

    // (-1, -1) points to 225 degrees, and the unsigned angle takes the shorter way round, 135.
    EXPECT_NEAR(Vector2::Angle(Vector2::right, Vector2(-1, -1)), 135.0f, 1e-4f);
    EXPECT_NEAR(Vector4::Angle(Vector4(1, 0, 0, 0), Vector4(0, 0, 0, 3)), 90.0f, 1e-4f);
}

TEST(MathVector, SignedAnglesUseTheRotationSense) {
    // A positive turn about up takes forward to right, so that turn is +90.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-4f);
    // Perpendicular turns by +90 in the sense that SignedAngle counts as positive.
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
}

TEST(MathVector, ProjectionsSplitAVectorIntoAlongAndAcross) {
    const Vector3 v(3, 4, 5);
    const Vector3 normal(0, 2, 0);  // deliberately not unit length
    const Vector3 along = Vector3::Project(v, normal);
    const Vector3 across = Vector3::ProjectOnPlane(v, normal);
    // The dot product 8 over the squared length 4 gives a factor of 2, so the result is (0, 4, 0).
    // Leaving out the division would give (0, 16, 0).
    EXPECT_TRUE(Near(along, {0, 4, 0}));
    EXPECT_TRUE(Near(across, {3, 0, 5}));
    EXPECT_TRUE(Near(along + across, v));
    // A zero normal has squared length 0, so this case has to avoid the division.
    EXPECT_TRUE(Near(Vector3::Project(v, Vector3::zero), Vector3::zero));

    EXPECT_EQ(Vector2::Project(Vector2(2, 3), Vector2(5, 0)), Vector2(2, 0));
    EXPECT_EQ(Vector4::ProjectOnPlane(Vector4(1, 2, 3, 4), Vector4(0, 0, 0, 1)), Vector4(1, 2, 3, 0));
}

TEST(MathVector, ReflectMirrorsAboutTheNormal) {
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up), {1, 1, 0}));
    // The vector points against the normal: its dot product is -5, and subtracting twice that
    // along the normal flips z from 5 to -5.
    EXPECT_TRUE(Near(Vector3::Reflect({0, 0, 5}, Vector3::back), {0, 0, -5}));
    EXPECT_EQ(Vector2::Reflect({1, -2}, Vector2::up), Vector2(1, 2));
}

TEST(MathVector, MoveTowardsAndClampMagnitudeStopAtTheLimit) {
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4.0f), {0, 0, 4}));
    // The remaining distance of 1 is less than the step of 4, so the move lands on the target and
    // does not run on to 13.
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 9}, {0, 0, 10}, 4.0f), {0, 0, 10}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 6, 8}, 5.0f), {0, 3, 4}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 0.3f, 0.4f}, 5.0f), {0, 0.3f, 0.4f}));
    // The distance is 5 and the step 2.5, so the result is halfway.
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 2.5f), Vector2(1.5f, 2.0f));
}

TEST(MathVector, LerpClampsUnlessAskedNotTo) {
    EXPECT_TRUE(Near(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 0.5f), {5, 10, 15}));
    EXPECT_TRUE(Near(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 2.0f), {10, 20, 30}));
    EXPECT_TRUE(Near(Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 30}, -1.0f), {-10, -20, -30}));
    // Min works component by component, so the result mixes both inputs.
    EXPECT_TRUE(Near(Vector3::Min({1, 5, -2}, {3, 0, -1}), {1, 0, -2}));
    EXPECT_TRUE(Near(Vector3::Scale({1, 2, 3}, {2, -1, 0.5f}), {2, -2, 1.5f}));
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
}

}  // namespace
}  // namespace engine
