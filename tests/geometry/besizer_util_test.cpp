/*
 * Checks the cubic Bezier evaluation in 3D and in 2D against the Bernstein polynomial at the same
 * parameters, so an error shared by both overloads still shows.
 */
#include "geometry/BesizerUtil.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Vector2;
using engine::Vector3;
using hub::BesizerUtil;

// The Bernstein form of the same curve, an independent way to the same points.
Vector3 Bernstein(const Vector3& a1, const Vector3& c1, const Vector3& a2, const Vector3& c2, float t) {
    const float u = 1.0f - t;
    return a1 * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + a2 * (t * t * t);
}

TEST(BesizerUtil, PointsFollowTheCubicCurveAndExtrapolateOutsideZeroToOne) {
    const Vector3 a1(0, 0, 0), c1(1, 2, 0), a2(4, 0, 2), c2(3, 2, 1);
    // Besides points on the curve, the list steps past both ends. At t = 2, u is -1 and x is
    // 3*1*2*1 - 3*1*4*3 + 8*4 = 6 - 36 + 32 = 2, where a clamped parameter would give 4.
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f, -0.5f, 2.0f}) {
        const Vector3 got = BesizerUtil::GetBezierPoint3D(a1, c1, a2, c2, t);
        const Vector3 want = Bernstein(a1, c1, a2, c2, t);
        EXPECT_NEAR(got.x, want.x, 1e-4f) << "t=" << t;
        EXPECT_NEAR(got.y, want.y, 1e-4f) << "t=" << t;
        EXPECT_NEAR(got.z, want.z, 1e-4f) << "t=" << t;
        const Vector2 flat = BesizerUtil::GetBezierPoint({a1.x, a1.y}, {c1.x, c1.y}, {a2.x, a2.y}, {c2.x, c2.y}, t);
        EXPECT_NEAR(flat.x, want.x, 1e-4f) << "t=" << t;
        EXPECT_NEAR(flat.y, want.y, 1e-4f) << "t=" << t;
    }
    // The ends are the anchors; the controls pull the middle: (0 + 3*2 + 3*2 + 0) / 8 = 1.5.
    EXPECT_FLOAT_EQ(BesizerUtil::GetBezierPoint3D(a1, c1, a2, c2, 0.5f).y, 1.5f);
    EXPECT_FLOAT_EQ(BesizerUtil::GetBezierPoint3D(a1, c1, a2, c2, 1.0f).x, 4.0f);
}

}  // namespace
