/*
 * Checks the easing curves against one table that pairs each curve with its value at one half. The
 * first test evaluates every row at 0, 0.5 and 1, and the second turns each row's curve into its
 * name and back. They share only the constant table, so they can run in any order.
 */
#include "engine/tween/Easing.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Ease;
using engine::Easing;

struct EaseCase {
    Ease ease;
    float atHalf;  // worked out by hand from the curve's formula
};

// Every curve starts at 0 and ends at 1; the middle tells the curves apart.
constexpr EaseCase kCases[] = {
    {Ease::Linear, 0.5f},
    {Ease::InSine, 0.29289322f},      // 1 - cos(pi/4)
    {Ease::OutSine, 0.70710678f},     // sin(pi/4)
    {Ease::InOutSine, 0.5f},
    {Ease::InQuad, 0.25f},
    {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},
    {Ease::InCubic, 0.125f},
    {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},
    {Ease::InQuart, 0.0625f},
    {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},
    {Ease::InQuint, 0.03125f},
    {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},
    {Ease::InExpo, 0.03125f},         // 2^-5
    {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},
    {Ease::InCirc, 0.13397460f},      // 1 - sqrt(3/4)
    {Ease::OutCirc, 0.86602540f},
    {Ease::InOutCirc, 0.5f},
    {Ease::InBack, -0.08769750f},     // 2.70158/8 - 1.70158/4
    {Ease::OutBack, 1.08769750f},
    {Ease::InOutBack, 0.5f},
    {Ease::InElastic, -0.015625f},    // -2^-5 sin(-5.75 * 2pi/3) = -2^-5 * 0.5
    {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f},
    {Ease::InBounce, 0.234375f},      // 1 - OutBounce(0.5)
    {Ease::OutBounce, 0.765625f},     // 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75
    {Ease::InOutBounce, 0.5f},
};

TEST(Easing, EveryCurveAtStartMiddleAndEnd) {
    // Only the counts are compared: a curve added to kCount without a row stops the build, but a
    // row that repeats a curve would still compile.
    static_assert(std::size(kCases) == Easing::kCount, "one row per curve");
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)));
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 1.0f), 1.0f, 1e-6f);
    }
}

TEST(Easing, NamesParseBackAndUnknownNamesDoNot) {
    // Parse gives an optional, and an empty one never equals a curve, so a name that does not
    // parse fails here too.
    for (const auto& c : kCases) EXPECT_EQ(Easing::Parse(Easing::Name(c.ease)), c.ease);
    // This name begins with the valid name OutQuad, so matching by prefix would wrongly accept it.
    EXPECT_FALSE(Easing::Parse("OutQuadratic").has_value());
    EXPECT_FALSE(Easing::Parse("").has_value());
}

}  // namespace
