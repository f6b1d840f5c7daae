/*
 * Checks curve and gradient evaluation against values that can be worked out on paper. The curve
 * tests go from interpolation between two keys, through wrapping before the first and after the
 * last key, to insertion order. The gradient tests then show colour and alpha being looked up in
 * separate key lists, either blended or held. Each test builds its own objects, so the tests can
 * run in any order.
 */
#include "engine/math/AnimationCurve.hpp"
#include "engine/math/Gradient.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::AnimationCurve;
using engine::Color;
using engine::Gradient;
using engine::Keyframe;
using engine::WrapMode;

TEST(AnimationCurve, HermiteSegmentsMatchValuesWorkedOutByHand) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float time;
        float value;
    };
    // The outgoing tangent is a slope per unit of time, so it is multiplied by the span of 2
    // before it enters the Hermite sum.
    const Keyframe sloped[] = {{0, 0, 0, 2}, {2, 1, 0, 0}};
    // Full weights put the inner Bezier control times at 1 and 0. At u = 1/4 the time is 27/64 +
    // 1/64 = 0.4375 and the value is 9/64 + 1/64 = 0.15625, so time has to be solved for u first.
    const Keyframe weighted[] = {{0, 0, 0, 0, 1.0f / 3, 1.0f, engine::WeightedMode::Out},
                                 {1, 1, 0, 0, 1.0f, 1.0f / 3, engine::WeightedMode::In}};
    // Weights of a third space the control times evenly, which makes u equal to the normalised
    // time.
    const Keyframe thirds[] = {{0, 0, 0, 0, 1.0f / 3, 1.0f / 3, engine::WeightedMode::Both},
                               {1, 1, 0, 0, 1.0f / 3, 1.0f / 3, engine::WeightedMode::Both}};
    // An infinite tangent holds 3 right up to the next key, whose own value takes over exactly at
    // time 1.
    const Keyframe step[] = {{0, 3, 0, std::numeric_limits<float>::infinity()}, {1, 7, 0, 0}};
    const Case cases[] = {
        {"linear", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        {"flat ends, middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"flat ends, quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},  // 3s^2 - 2s^3
        {"tangent 2 over a span of 2", AnimationCurve(sloped), 1.0f, 1.0f},              // 0.5 + 0.125 * 4
        {"weights 1 on both sides", AnimationCurve(weighted), 0.4375f, 0.15625f},       // the Bezier at u = 1/4
        {"weights of a third are plain Hermite", AnimationCurve(thirds), 0.25f, 0.15625f},
        {"infinite tangent steps", AnimationCurve(step), 0.99f, 3.0f},
        {"at a key", AnimationCurve(step), 1.0f, 7.0f},
        {"no keys", AnimationCurve(), 5.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-4f) << c.name;
}

TEST(AnimationCurve, WrapModesOutsideTheKeys) {
    // The slope is 5 over times 1 to 3, and without a wrap mode set the end values hold.
    auto curve = AnimationCurve::Linear(1, 0, 3, 10);
    EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(9.0f), 10.0f);
    curve.postWrapMode = WrapMode::Loop;
    EXPECT_NEAR(curve.Evaluate(3.5f), 2.5f, 1e-4f);  // 1.5 into the next cycle
    curve.postWrapMode = WrapMode::PingPong;
    EXPECT_NEAR(curve.Evaluate(3.5f), 7.5f, 1e-4f);  // on the way back
    curve.preWrapMode = WrapMode::Loop;
    // Half a unit before the start loops to time 2.5, while mirroring in the next case gives 1.5.
    EXPECT_NEAR(curve.Evaluate(0.5f), 7.5f, 1e-4f);
    curve.preWrapMode = WrapMode::PingPong;
    EXPECT_NEAR(curve.Evaluate(0.5f), 2.5f, 1e-4f);
}

TEST(AnimationCurve, KeysStayInTimeOrderAndOneKeyIsFlat) {
    AnimationCurve curve;
    curve.AddKey({2, 5, 0, 0});
    EXPECT_EQ(curve.Evaluate(-4.0f), 5.0f);
    // The returned index is the sorted position, here in front of the key at time 2.
    EXPECT_EQ(curve.AddKey({0, 1, 0, 0}), 0u);
    EXPECT_EQ(curve.Keys().front().time, 0.0f);
    // NaN compares false with everything, so it needs a defined result: the first key's value.
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}

TEST(Gradient, BlendsColourAndAlphaKeysSeparately) {
    const engine::GradientColorKey colors[] = {{Color::red, 0.0f}, {Color::blue, 1.0f}};
    // Alpha ends at 0.5 while colour runs on to 1, so at 0.25 colour is a quarter along but alpha
    // is halfway.
    const engine::GradientAlphaKey alphas[] = {{1.0f, 0.0f}, {0.0f, 0.5f}};
    const Gradient gradient(colors, alphas);
    EXPECT_EQ(gradient.Evaluate(0.25f), Color(0.75f, 0.0f, 0.25f, 0.5f));
    EXPECT_EQ(gradient.Evaluate(0.75f), Color(0.25f, 0.0f, 0.75f, 0.0f));  // after the last alpha key
    EXPECT_EQ(gradient.Evaluate(-1.0f), Color::red);
    EXPECT_EQ(gradient.Evaluate(2.0f), Color(0, 0, 1, 0));
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::white);
}

TEST(Gradient, FixedModeHoldsEachKeyOverTheStretchEndingAtIt) {
    // Given out of order: the keys are sorted.
    const engine::GradientColorKey colors[] = {{Color::green, 0.6f}, {Color::red, 0.3f}, {Color::blue, 1.0f}};
    // With no alpha keys the result stays opaque.
    const Gradient gradient(colors, {}, engine::GradientMode::Fixed);
    EXPECT_EQ(gradient.Evaluate(0.1f), Color::red);
    EXPECT_EQ(gradient.Evaluate(0.3f), Color::red);
    EXPECT_EQ(gradient.Evaluate(0.31f), Color::green);
    EXPECT_EQ(gradient.Evaluate(0.6f), Color::green);
    EXPECT_EQ(gradient.Evaluate(0.7f), Color::blue);
}

}  // namespace
