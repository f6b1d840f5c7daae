/*
 * Evaluates a float curve through keys that AddKey holds in time order, which the binary search in
 * Evaluate depends on. Evaluate first folds the time into the keys' range with Wrap, then finds
 * the two keys around it and hands them to Segment. Segment picks a step, a weighted Bezier or a
 * plain Hermite from the tangents and weight modes facing each other across the gap.
 */
#include "engine/math/AnimationCurve.hpp"

#include "engine/math/MathFunctions.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool OutWeighted(const Keyframe& k) { return k.weightedMode == WeightedMode::Out || k.weightedMode == WeightedMode::Both; }
bool InWeighted(const Keyframe& k) { return k.weightedMode == WeightedMode::In || k.weightedMode == WeightedMode::Both; }

float Hermite(const Keyframe& a, const Keyframe& b, float s, float span) {
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per second while s runs from 0 to 1, so each is multiplied by the span
    // to match.
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * a.outTangent * span +
           (-2.0f * s3 + 3.0f * s2) * b.value + (s3 - s2) * b.inTangent * span;
}

float Bezier(float p0, float p1, float p2, float p3, float u) {
    const float v = 1.0f - u;
    return v * v * v * p0 + 3.0f * v * v * u * p1 + 3.0f * v * u * u * p2 + u * u * u * p3;
}

// Weighted sides: the Bezier whose inner control points sit at the weights along the span,
// on the tangents; the parameter for `s` is found by bisection (x rises monotonically while
// the weights stay within [0, 1]).
float WeightedSegment(const Keyframe& a, const Keyframe& b, float s, float span) {
    const float w0 = std::clamp(OutWeighted(a) ? a.outWeight : 1.0f / 3.0f, 0.0f, 1.0f);
    const float w1 = std::clamp(InWeighted(b) ? b.inWeight : 1.0f / 3.0f, 0.0f, 1.0f);
    // With both weights at a third, x equals the Bezier parameter and the result is the same cubic
    // as Hermite gives.
    const float y1 = a.value + w0 * span * a.outTangent;
    const float y2 = b.value - w1 * span * b.inTangent;
    float low = 0.0f;
    float high = 1.0f;
    // Forty halvings narrow the range beyond what a float can resolve near 1, so no tolerance test
    // is needed.
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (low + high);
        if (Bezier(0.0f, w0, 1.0f - w1, 1.0f, mid) < s) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return Bezier(a.value, y1, y2, b.value, 0.5f * (low + high));
}

}  // namespace

AnimationCurve::AnimationCurve(std::span<const Keyframe> keys) {
    // Going through AddKey lets the caller pass keys in any order.
    for (const Keyframe& key : keys) AddKey(key);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    const Keyframe keys[] = {{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}};
    return AnimationCurve(keys);
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    const Keyframe keys[] = {{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}};
    return AnimationCurve(keys);
}

std::size_t AnimationCurve::AddKey(const Keyframe& key) {
    // A key whose time is already taken goes after the existing ones, so keys sharing a time stay
    // in the order they were added.
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                     [](float time, const Keyframe& k) { return time < k.time; });
    const auto inserted = keys_.insert(at, key);  // before begin(): the insert may move the keys
    return static_cast<std::size_t>(inserted - keys_.begin());
}

float AnimationCurve::Wrap(float time) const {
    const float first = keys_.front().time;
    const float last = keys_.back().time;
    const float length = last - first;
    const bool before = time < first;
    // A time equal to the last key stays there instead of looping back to the first. A zero-length
    // range is clamped too, as there is nothing to repeat.
    if ((!before && time <= last) || length <= 0.0f) return std::clamp(time, first, last);
    switch (before ? preWrapMode : postWrapMode) {
        // With keys from 1 to 3, time 3.5 is 2.5 past the first: Loop gives 1 + 0.5 = 1.5,
        // PingPong gives 1 + 1.5 = 2.5.
        case WrapMode::Loop: return first + Repeat(time - first, length);
        case WrapMode::PingPong: return first + PingPong(time - first, length);
        case WrapMode::Clamp: break;
    }
    return std::clamp(time, first, last);
}

float AnimationCurve::Segment(const Keyframe& a, const Keyframe& b, float time) {
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    // The step lasts until just before b: at b's own time Evaluate has already moved on to the
    // next segment.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const float s = (time - a.time) / span;
    if (OutWeighted(a) || InWeighted(b)) return WeightedSegment(a, b, s, span);
    return Hermite(a, b, s, span);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // A NaN or infinite time gives the first key's value, whatever the wrap modes say.
    if (keys_.size() == 1 || !std::isfinite(time)) return keys_.front().value;
    const float t = Wrap(time);
    // The first key after t; the segment is the one before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    if (next == keys_.begin()) return keys_.front().value;
    // Reached when t is the last key's time, since no key lies after it.
    if (next == keys_.end()) return keys_.back().value;
    return Segment(*(next - 1), *next, t);
}

}  // namespace engine
