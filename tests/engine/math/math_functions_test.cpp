/*
 * Covers the scalar helpers: clamping, interpolation, tolerant comparison, wrapping, angles and
 * damped motion. The emphasis is on inputs that break simple formulas, such as reversed bounds,
 * NaN, empty ranges, negative values and a zero time step. Most checks are single calls. The
 * damping test instead carries a value and its velocity from frame to frame, since its guarantees
 * concern the whole path.
 */
#include "engine/math/MathFunctions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(MathFunctions, ClampAcceptsBoundsInEitherOrderAndStopsNaN) {
    EXPECT_EQ(Clamp(5.0f, 0.0f, 2.0f), 2.0f);
    EXPECT_EQ(Clamp(5.0f, 2.0f, 0.0f), 2.0f);
    EXPECT_EQ(Clamp(-1.0f, 2.0f, 0.0f), 0.0f);
    // NaN fails both comparisons of an ordinary clamp and would pass straight through it.
    EXPECT_EQ(Clamp01(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(Clamp(7, 10, 0), 7);
    EXPECT_EQ(Clamp(-3, 0, 10), 0);
}

TEST(MathFunctions, LerpClampsButLerpUnclampedExtrapolates) {
    EXPECT_EQ(Lerp(10.0f, 20.0f, 0.25f), 12.5f);
    EXPECT_EQ(Lerp(10.0f, 20.0f, 1.5f), 20.0f);
    EXPECT_EQ(LerpUnclamped(10.0f, 20.0f, 1.5f), 25.0f);
    EXPECT_EQ(InverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
    // A falling range works too: (12.5 - 20) / (10 - 20) = 0.75.
    EXPECT_EQ(InverseLerp(20.0f, 10.0f, 12.5f), 0.75f);
    EXPECT_EQ(InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);  // no division by zero
}

TEST(MathFunctions, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.0001f));
    // A gap of 0.5 at a million is a relative difference of 5e-7. Near zero a relative tolerance
    // would shrink to nothing, so a small absolute one applies there.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(0.0f, 1e-5f));
    EXPECT_TRUE(Approximately(0.0f, 1e-7f));
}

TEST(MathFunctions, MoveTowardsNeverOvershoots) {
    EXPECT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    // The last step is shortened from 3 to 1 so that it lands exactly on the target.
    EXPECT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
}

// One input with the expected result of both wrapping functions. PingPong has a period of twice
// the length: -7 with length 3 becomes 5 within a period of 6, which is 1 on the way back.
struct WrapCase {
    float value;
    float length;
    float repeat;
    float pingPong;
};

TEST(MathFunctions, RepeatAndPingPongWrapIntoRange) {
    const WrapCase cases[] = {
        {0.0f, 3.0f, 0.0f, 0.0f},    {2.5f, 3.0f, 2.5f, 2.5f},   {3.0f, 3.0f, 0.0f, 3.0f},
        {4.0f, 3.0f, 1.0f, 2.0f},    {-1.0f, 3.0f, 2.0f, 1.0f},  {-7.0f, 3.0f, 2.0f, 1.0f},
        {7.5f, 3.0f, 1.5f, 1.5f},    {5.0f, 0.0f, 0.0f, 0.0f},   {5.0f, -2.0f, 0.0f, 0.0f},
        {-1e-9f, 360.0f, 0.0f, 0.0f},  // rounds onto the length itself: must still be inside [0, length)
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " length " << c.length);
        EXPECT_NEAR(Repeat(c.value, c.length), c.repeat, 1e-5f);
        EXPECT_NEAR(PingPong(c.value, c.length), c.pingPong, 1e-5f);
        // The tolerance above would let a slightly negative result through, so the range is
        // checked strictly. A length of zero or less has no such range and simply gives 0.
        if (c.length > 0.0f) {
            EXPECT_GE(Repeat(c.value, c.length), 0.0f);
            EXPECT_LT(Repeat(c.value, c.length), c.length);
        }
    }
}

TEST(MathFunctions, DeltaAngleTakesTheShortWayRound) {
    // Results lie in (-180, 180], so a half turn comes out as +180 whichever way it was asked for.
    const struct {
        float from, to, delta;
    } cases[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180}, {720, 45, 45}, {-90, 90, 180}};
    for (const auto& c : cases) {
        EXPECT_NEAR(DeltaAngle(c.from, c.to), c.delta, 1e-4f) << c.from << " -> " << c.to;
    }
    // The blended angle is not wrapped back to 0.
    EXPECT_NEAR(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
}

TEST(MathFunctions, SmoothDampSettlesOnTargetWithoutOvershootOrSpeeding) {
    float value = 0.0f;
    float velocity = 0.0f;
    float fastest = 0.0f;
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < 240; ++frame) {
        const float before = value;
        value = SmoothDamp(value, 10.0f, velocity, 0.5f, dt, 30.0f);
        ASSERT_LE(value, 10.0f) << "overshoot at frame " << frame;
        ASSERT_GE(value, before) << "moved backwards at frame " << frame;
        // Speed is measured from the actual movement, not from the velocity the function reports.
        fastest = std::max(fastest, (value - before) / dt);
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_LE(fastest, 30.0f + 1e-3f);

    // A tight speed limit governs the approach.
    value = 0.0f;
    // The caller owns the velocity between calls, so a new motion has to start by clearing it.
    velocity = 0.0f;
    for (int frame = 0; frame < 60; ++frame) value = SmoothDamp(value, 10.0f, velocity, 0.1f, dt, 2.0f);
    // One second at 2 units per second covers at most 2 of the 10 units.
    EXPECT_LE(value, 2.0f + 1e-3f);

    // Arriving fast would carry it past the target; it stops there instead.
    velocity = 100.0f;
    EXPECT_EQ(SmoothDamp(0.0f, 1.0f, velocity, 0.5f, 0.1f), 1.0f);
    // Leftover velocity would push the value off the target on the next call.
    EXPECT_EQ(velocity, 0.0f);

    // No time passing moves nothing.
    EXPECT_EQ(SmoothDamp(3.0f, 10.0f, velocity, 0.5f, 0.0f), 3.0f);
}

}  // namespace
}  // namespace engine
