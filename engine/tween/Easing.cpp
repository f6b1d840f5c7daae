/*
 * Computes easing curves and converts between curves and their names. Evaluate picks the family by
 * comparing enum positions, and the family's function then picks the in, out or in-out form, with
 * in-out mostly as the default case. The order of Ease therefore matters three times: for those
 * ranges, for the arithmetic in Polynomial and for the name table. Time is not clamped in general;
 * only the exponential and elastic curves hold their end values outside 0 to 1.
 */
#include "engine/tween/Easing.hpp"

#include "engine/math/MathFunctions.hpp"

#include <array>
#include <cmath>

namespace engine {

namespace {

constexpr float kBack = 1.70158f;            // about 10% overshoot
// The larger factor makes up for each half of the in-out curve being drawn at half height.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.0f * Pi / 3.0f;
constexpr float kElasticInOut = 2.0f * Pi / 4.5f;

float Power(float t, int n) {
    float result = 1.0f;
    for (int i = 0; i < n; ++i) result *= t;
    return result;
}

float In(float t, int n) { return Power(t, n); }
float Out(float t, int n) { return 1.0f - Power(1.0f - t, n); }
float InOut(float t, int n) {
    // Two mirrored halves that meet at 0.5. For n = 3, t = 0.25 gives 4 * 0.015625 = 0.0625 and t
    // = 0.75 gives 1 - 0.125 / 2 = 0.9375.
    return t < 0.5f ? Power(2.0f, n - 1) * Power(t, n) : 1.0f - Power(-2.0f * t + 2.0f, n) / 2.0f;
}

float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Expo(Ease ease, float t) {
    // The formulas miss the ends slightly: InExpo at 0 would give 2^-10, about 0.001.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
        default:
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
    }
}

float Elastic(Ease ease, float t) {
    // Exact ends: the decaying sine does not quite reach them by itself.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        // The phase offsets put the sine at -1 where the swing is widest, so InElastic reaches 1
        // at t = 1 and both in-out halves give 0.5 at t = 0.5.
        case Ease::InElastic: return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElastic);
        case Ease::OutElastic: return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * kElastic) + 1.0f;
        default:
            return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut)) / 2.0f
                            : std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut) / 2.0f + 1.0f;
    }
}

float Circ(Ease ease, float t) {
    switch (ease) {
        // The max keeps the root's argument from going negative, which would give NaN, when t
        // strays outside 0 to 1.
        case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Ease::OutCirc: return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
        default: {
            const float u = t < 0.5f ? 2.0f * t : -2.0f * t + 2.0f;
            const float root = std::sqrt(std::max(0.0f, 1.0f - u * u));
            return t < 0.5f ? (1.0f - root) / 2.0f : (root + 1.0f) / 2.0f;
        }
    }
}

float Back(Ease ease, float t) {
    switch (ease) {
        // The subtracted square pulls the curve below 0 first: t = 0.5 gives about -0.088.
        case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        default: {
            const float u = 2.0f * t;
            return t < 0.5f ? (u * u * ((kBackInOut + 1.0f) * u - kBackInOut)) / 2.0f
                            : ((u - 2.0f) * (u - 2.0f) * ((kBackInOut + 1.0f) * (u - 2.0f) + kBackInOut) + 2.0f) / 2.0f;
        }
    }
}

float Bounce(Ease ease, float t) {
    switch (ease) {
        // The in form is the out form turned half round, and in-out joins a half-size copy of each
        // at 0.5.
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        default: return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
}

float Sine(Ease ease, float t) {
    switch (ease) {
        case Ease::InSine: return 1.0f - std::cos(t * Pi / 2.0f);
        case Ease::OutSine: return std::sin(t * Pi / 2.0f);
        default: return -(std::cos(Pi * t) - 1.0f) / 2.0f;
    }
}

// The power families in order: quad 2, cubic 3, quart 4, quint 5; in, out, in-out each.
float Polynomial(Ease ease, float t) {
    // InOutCubic is 5 places after InQuad: 5 / 3 = 1 gives power 3, and 5 % 3 = 2 picks InOut.
    const int index = static_cast<int>(ease) - static_cast<int>(Ease::InQuad);
    const int power = 2 + index / 3;
    switch (index % 3) {
        case 0: return In(t, power);
        case 1: return Out(t, power);
        default: return InOut(t, power);
    }
}

// Indexed by the enum's value, so a new curve needs its name at the same position here.
constexpr std::array<std::string_view, Easing::kCount> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};

}  // namespace

float Easing::Evaluate(Ease ease, float t) {
    // Each test relies on the ones before it having taken the lower values, so the families must
    // be tested in enum order.
    if (ease == Ease::Linear) return t;
    if (ease <= Ease::InOutSine) return Sine(ease, t);
    if (ease <= Ease::InOutQuint) return Polynomial(ease, t);
    if (ease <= Ease::InOutExpo) return Expo(ease, t);
    if (ease <= Ease::InOutCirc) return Circ(ease, t);
    if (ease <= Ease::InOutBack) return Back(ease, t);
    if (ease <= Ease::InOutElastic) return Elastic(ease, t);
    return Bounce(ease, t);
}

std::string_view Easing::Name(Ease ease) { return kNames[static_cast<std::size_t>(ease)]; }

// Matches the exact spelling, case included, and gives nullopt for anything else.
std::optional<Ease> Easing::Parse(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

}  // namespace engine
