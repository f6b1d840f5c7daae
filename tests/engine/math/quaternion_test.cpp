/*
 * Fixes the rotation conventions and checks that conversions keep the rotation they were given.
 * Euler angles are in degrees and apply Z, then X, then Y, matching products that apply the right
 * operand first. Since different angles, and also q and -q, can describe one rotation, most round
 * trips compare rotations instead of raw components. The remaining tests cover building rotations
 * from directions, interpolation along the short arc, and the results chosen for zero-length or
 * parallel input.
 */
#include "MathTestSupport.hpp"

#include "engine/math/MathFunctions.hpp"
#include "engine/math/Quaternion.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

using mathtest::Near;
using mathtest::SameRotation;

// Checks the form in which EulerAngles reports its result: each angle in [0, 360), and x within 90
// degrees of level. Limiting x picks one of the two angle triples that describe the same rotation.
void ExpectCanonicalEuler(const Vector3& e) {
    for (float angle : {e.x, e.y, e.z}) {
        // The sign bit is tested separately because -0 >= 0 is true and would pass the next check.
        EXPECT_FALSE(std::signbit(angle)) << "negative zero would print as -0";
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 360.0f);
    }
    EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << "x = " << e.x;
}

// A rotation in degrees, a vector to turn, and where it should end up.
struct TurnCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

TEST(MathQuaternion, EulerAnglesTurnTheAxesTheDocumentedWay) {
    const TurnCase cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},
        {{0, 90, 0}, Vector3::right, Vector3::back},
        {{90, 0, 0}, Vector3::up, Vector3::forward},
        {{90, 0, 0}, Vector3::forward, Vector3::down},
        {{0, 0, 90}, Vector3::right, Vector3::up},
        {{0, 0, 90}, Vector3::up, Vector3::left},
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        // Z first, then X, then Y: X takes up to forward, then Y takes forward to right.
        {{90, 90, 0}, Vector3::up, Vector3::right},
        // Z takes right to up, X takes up to forward, Y takes forward to right.
        {{90, 90, 90}, Vector3::right, Vector3::right},
        // Z leaves forward alone, X takes it down, Y leaves down alone.
        {{90, 90, 90}, Vector3::forward, Vector3::down},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(mathtest::Show(c.euler) + " on " + mathtest::Show(c.input));
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected));
    }
}

TEST(MathQuaternion, EulerComposesZThenXThenY) {
    mathtest::Lcg random(7);
    for (int i = 0; i < 20; ++i) {
        const Vector3 e(random.Next(-180, 180), random.Next(-180, 180), random.Next(-180, 180));
        // Products apply from right to left, so the Z turn on the right comes first. This ties
        // Euler to AngleAxis without relying on the table above.
        const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) *
                                    Quaternion::AngleAxis(e.x, Vector3::right) *
                                    Quaternion::AngleAxis(e.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed)) << mathtest::Show(e);
    }
}

TEST(MathQuaternion, CanonicalEulerAnglesRoundTrip) {
    // These inputs already have x inside the reported range and away from the poles. Only then can
    // the angles themselves be compared, because the triple is unique.
    const Vector3 cases[] = {
        {0, 0, 0},      {10, 20, 30},      {45, 0, 0},      {0, 300, 0},         {300, 10, 200},
        {0, 0, 359.5f}, {30, 359.99f, 0.01f}, {89.9f, 30, 20}, {270.1f, 200, 340}, {89.0f, 0, 180},
    };
    for (const Vector3& e : cases) {
        SCOPED_TRACE(mathtest::Show(e));
        const Vector3 back = Quaternion::Euler(e).EulerAngles();
        ExpectCanonicalEuler(back);
        // DeltaAngle compares around the circle, so 359.99 and 0.01 count as close.
        EXPECT_NEAR(DeltaAngle(back.x, e.x), 0.0f, 0.02f);
        EXPECT_NEAR(DeltaAngle(back.y, e.y), 0.0f, 0.02f);
        EXPECT_NEAR(DeltaAngle(back.z, e.z), 0.0f, 0.02f);
    }
}

TEST(MathQuaternion, OtherEulerAnglesComeBackAsTheSameRotation) {
    // X beyond +-90 has an equivalent with X inside that range; the rotation must survive.
    const Vector3 cases[] = {{120, 0, 0}, {180, 45, 0}, {-100, 30, 60}, {500, -720, 45}, {135, 270, 90}};
    for (const Vector3& e : cases) {
        SCOPED_TRACE(mathtest::Show(e));
        const Quaternion q = Quaternion::Euler(e);
        const Vector3 back = q.EulerAngles();
        ExpectCanonicalEuler(back);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q));
    }
}

// With x at a pole, Y and Z turn about the same line and only their combination is left. At +90 it
// is y - z, so (90, 30, 20) becomes (90, 10, 0). At -90 it is y + z, so (-90, 30, 20) becomes
// (270, 50, 0).
TEST(MathQuaternion, GimbalLockPutsTheWholeTurnInY) {
    const Vector3 cases[] = {{90, 30, 20}, {-90, 30, 20}, {90, 0, 45}, {270, 200, 10}, {90.01f, 10, 80}};
    for (const Vector3& e : cases) {
        SCOPED_TRACE(mathtest::Show(e));
        const Quaternion q = Quaternion::Euler(e);
        const Vector3 back = q.EulerAngles();
        ExpectCanonicalEuler(back);
        // Exactly zero, not just close: near a pole z is set rather than computed. The row with
        // 90.01 shows that this covers a small zone around the pole too.
        EXPECT_EQ(back.z, 0.0f);
        EXPECT_TRUE(std::fabs(DeltaAngle(back.x, 90)) < 0.05f || std::fabs(DeltaAngle(back.x, 270)) < 0.05f);
        // Treating nearly locked angles as locked costs a little accuracy, hence the wider
        // tolerance.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 1e-3f));
    }
}

TEST(MathQuaternion, RandomRotationsSurviveEulerRoundTrips) {
    mathtest::Lcg random(42);
    // The range goes past a full turn both ways, so wrapping is covered as well as the poles.
    for (int i = 0; i < 2000; ++i) {
        const Vector3 e(random.Next(-400, 400), random.Next(-400, 400), random.Next(-400, 400));
        const Quaternion q = Quaternion::Euler(e);
        const Vector3 back = q.EulerAngles();
        // ASSERT ends the test at the first bad triple instead of printing up to 2000 failures.
        ASSERT_TRUE(SameRotation(Quaternion::Euler(back), q, 1e-3f)) << "from " << mathtest::Show(e);
    }
}

TEST(MathQuaternion, EulerAnglesOfAnUnnormalisedQuaternion) {
    const Quaternion q = Quaternion::Euler(20, 40, 60);
    // Scaling all four components keeps the rotation, so the conversion has to allow for the
    // length. Without that, the products it takes would be 9 times too large.
    const Quaternion scaled(q.x * 3, q.y * 3, q.z * 3, q.w * 3);
    EXPECT_TRUE(Near(scaled.EulerAngles(), {20, 40, 60}, 1e-3f));
}

TEST(MathQuaternion, AngleAxisAgreesWithEulerAndRoundTrips) {
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90, Vector3::up), Quaternion::Euler(0, 90, 0)));
    // The length of the axis does not matter, only its direction.
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(-30, Vector3::right * 5), Quaternion::Euler(-30, 0, 0)));
    // A zero axis names no direction to turn about, so there is no turn.
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);

    float degrees = 0;
    Vector3 axis;
    // The call writes both the angle and the axis through its arguments.
    Quaternion::AngleAxis(250, Vector3(1, 2, 3)).ToAngleAxis(degrees, axis);
    // 250 about an axis is 110 about the opposite axis.
    EXPECT_NEAR(degrees, 110.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, -Vector3(1, 2, 3).Normalized(), 1e-5f));
    Quaternion::identity.ToAngleAxis(degrees, axis);
    EXPECT_EQ(degrees, 0.0f);
    // No turn has no axis of its own, yet callers still receive a unit vector they can use.
    EXPECT_FLOAT_EQ(axis.Magnitude(), 1.0f);
}

TEST(MathQuaternion, LookRotationFacesForwardWithUpNearTheHint) {
    // The hints include some that are not perpendicular to forward and some that are not unit
    // length. Neither may tilt the forward direction, which takes priority.
    const struct {
        Vector3 forward, up;
    } cases[] = {
        {Vector3::forward, Vector3::up}, {Vector3::right, Vector3::up},     {Vector3::back, Vector3::up},
        {{1, 1, 1}, Vector3::up},        {{0, -2, 3}, Vector3::up},         {{1, 0, 0}, {0, 1, 1}},
        {{0, 0, 1}, Vector3::right},     {{-4, 0.5f, -2}, {0.2f, 1, 0.1f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(mathtest::Show(c.forward) + " up " + mathtest::Show(c.up));
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        const Vector3 f = c.forward.Normalized();
        EXPECT_TRUE(Near(q * Vector3::forward, f));
        // The new up is the hint with its forward part removed.
        EXPECT_TRUE(Near(q * Vector3::up, Vector3::ProjectOnPlane(c.up, f).Normalized()));
        // Up cross forward gives right in this coordinate system. Swapping the operands would give
        // left.
        EXPECT_TRUE(Near(q * Vector3::right, Vector3::Cross(q * Vector3::up, f)));
    }
    // Leaving out the second argument uses world up.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
}

// When forward runs along the up hint, removing the forward part leaves nothing to build an up
// axis from. Zero forward has no direction at all and gives the identity.
TEST(MathQuaternion, LookRotationCopesWithDegenerateInput) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    for (const Vector3& f : {Vector3::up, Vector3::down, Vector3(0, 3, 0)}) {
        const Quaternion q = Quaternion::LookRotation(f, Vector3::up);
        EXPECT_TRUE(Near(q * Vector3::forward, f.Normalized())) << mathtest::Show(f);
        // The documented fallback is the shortest turn, not just any turn that faces forward.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(Vector3::forward, f), 1e-3f);
    }
}

TEST(MathQuaternion, FromToRotationTurnsOneDirectionOntoAnother) {
    // The opposite pairs are the hard ones: their cross product is zero, so a perpendicular axis
    // has to be picked for the half turn. The last pair differs only in length and needs no turn.
    const struct {
        Vector3 from, to;
    } cases[] = {
        {Vector3::forward, Vector3::right}, {Vector3::up, {1, 1, 0}}, {{1, 2, 3}, {-3, 0.5f, 2}},
        {Vector3::forward, Vector3::back},  {Vector3::right, Vector3::left}, {{1, 1, 1}, {-2, -2, -2}},
        {Vector3::up, Vector3::up * 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(mathtest::Show(c.from) + " -> " + mathtest::Show(c.to));
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized()));
        // Many rotations take one direction onto another. Matching the angle between the vectors
        // shows that this is the shortest, with no added twist.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(c.from, c.to), 1e-2f);
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
}

TEST(MathQuaternion, ProductsApplyTheRightOperandFirst) {
    const Quaternion a = Quaternion::Euler(10, 70, -20);
    const Quaternion b = Quaternion::Euler(-45, 5, 130);
    const Vector3 v(1, -2, 0.5f);
    EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
    // Confirms that the order matters for this pair, so the check above would catch swapped
    // operands.
    EXPECT_FALSE(Near((a * b) * v, b * (a * v), 1e-2f));
}

TEST(MathQuaternion, InverseUndoesTheRotation) {
    const Quaternion q = Quaternion::Euler(33, -140, 71);
    const Vector3 v(4, 5, -6);
    // The vector keeps its length through both turns, so it can be compared directly.
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v, 1e-4f));
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
    // A non-unit quaternion still inverts as a quaternion.
    const Quaternion scaled(q.x * 2, q.y * 2, q.z * 2, q.w * 2);
    // Negating x, y and z alone would give w = 4 for a quaternion of length 2. The inverse must
    // also divide by the squared length.
    const Quaternion product = scaled * Quaternion::Inverse(scaled);
    EXPECT_NEAR(product.w, 1.0f, 1e-5f);
    // Dividing by a squared length of zero is avoided by returning the identity.
    EXPECT_EQ(Quaternion::Inverse(Quaternion(0, 0, 0, 0)), Quaternion::identity);
}

TEST(MathQuaternion, EqualityAndAngleTreatQAndMinusQAlike) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
    EXPECT_EQ(q, negated);
    EXPECT_NEAR(Quaternion::Angle(q, negated), 0.0f, 1e-3f);
    // One degree of difference is enough to make two rotations unequal.
    EXPECT_NE(q, Quaternion::Euler(10, 20, 31));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(30, {1, 1, 0})), 30.0f, 1e-3f);
    // The dot product here is about 1 - 4e-9, which a float rounds to 1. Taking its arc cosine
    // would give 0, outside this tolerance, so small angles need another formula.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(0.01f, Vector3::up)), 0.01f, 1e-4f);
    // Turning 200 degrees one way is 160 the other way, and the smaller angle is reported.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(200, Vector3::up)), 160.0f, 1e-3f);
}

TEST(MathQuaternion, SlerpTurnsAtConstantSpeedAlongTheShortArc) {
    const Quaternion a = Quaternion::identity;
    const Quaternion b = Quaternion::AngleAxis(160, Vector3(1, 2, 0));
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        // Constant speed means the angle from the start is proportional to t: a quarter of the way
        // is 40 degrees.
        EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, t)), 160.0f * t, 1e-2f) << "t = " << t;
    }
    const Quaternion negated(-b.x, -b.y, -b.z, -b.w);
    // Negating the end point changes its sign but not its rotation. Without a sign check the blend
    // would go the long way round.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negated, 0.3f), Quaternion::Slerp(a, b, 0.3f)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1.5f), b));
    // Slerp limits t to 1, while the unclamped version continues at the same speed: 40 * 1.5 = 60
    // degrees.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, Quaternion::AngleAxis(40, Vector3::up), 1.5f),
                             Quaternion::AngleAxis(60, Vector3::up)));
    // Nearly equal rotations take the straight-blend path and still come out unit length.
    const Quaternion close = Quaternion::AngleAxis(0.5f, Vector3::up);
    // The spherical formula divides by the sine of the angle, which is almost zero here.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, close, 0.5f), Quaternion::AngleAxis(0.25f, Vector3::up), 1e-5f));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 1.0f), b));
}

TEST(MathQuaternion, RotateTowardsStopsAtTheLimit) {
    const Quaternion target = Quaternion::AngleAxis(90, Vector3::up);
    // The limit is in degrees per call, so a 90 degree turn takes three such steps.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity, target, 30),
                             Quaternion::AngleAxis(30, Vector3::up)));
    // A limit larger than the remaining angle must not carry the rotation past the target.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity, target, 500), target));
}

TEST(MathQuaternion, NormalizeFallsBackToIdentity) {
    EXPECT_EQ(Quaternion::Normalize(Quaternion(0, 0, 0, 0)), Quaternion::identity);
    // The length is 5, giving 3/5 and 4/5.
    const Quaternion n = Quaternion(0, 3, 0, 4).Normalized();
    EXPECT_FLOAT_EQ(n.y, 0.6f);
    EXPECT_FLOAT_EQ(n.w, 0.8f);
}

}  // namespace
}  // namespace engine
