/*
 * Evaluates a gradient from two separate key lists, one for colour and one for alpha. SetKeys
 * stores sorted copies with times limited to [0, 1], and the shared Between template searches
 * either list, relying on that order and on at least one key. Evaluate cleans up the time once,
 * looks up both lists and puts the alpha into the colour.
 */
#include "engine/math/Gradient.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

template <class Key>
std::vector<Key> Sorted(std::span<const Key> keys) {
    std::vector<Key> sorted(keys.begin(), keys.end());
    // Must come before the sort: a NaN time would break the ordering that the comparison has to
    // provide.
    for (Key& key : sorted) key.time = std::isfinite(key.time) ? std::clamp(key.time, 0.0f, 1.0f) : 0.0f;
    // Stable, so keys at the same time keep the caller's order, which allows a hard edge between
    // two of them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    return sorted;
}

// The keys around `time`: the last at or before it and the first after it (equal when
// `time` is outside the keys), and the fraction between them.
template <class Key, class Value, class Lerp>
Value Between(const std::vector<Key>& keys, float time, GradientMode mode, Value (*value)(const Key&), Lerp lerp) {
    // These two returns leave only times strictly between the end keys, so the search below has a
    // key on both sides.
    if (time <= keys.front().time) return value(keys.front());
    if (time >= keys.back().time) return value(keys.back());
    const auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    // In fixed mode with keys at 0.2, 0.6 and 1, time 0.4 takes the key at 0.6, and so does 0.6
    // itself.
    const Key& before = *(next - 1);
    // In fixed mode a key at exactly `time` still owns it.
    if (mode == GradientMode::Fixed) return value(before.time == time ? before : *next);
    const float span = next->time - before.time;
    return lerp(value(before), value(*next), span > 0.0f ? (time - before.time) / span : 1.0f);
}

Color KeyColor(const GradientColorKey& key) { return key.color; }
float KeyAlpha(const GradientAlphaKey& key) { return key.alpha; }

}  // namespace

Gradient::Gradient(std::span<const GradientColorKey> colorKeys, std::span<const GradientAlphaKey> alphaKeys,
                   GradientMode gradientMode)
    : mode(gradientMode) {
    SetKeys(colorKeys, alphaKeys);
}

void Gradient::SetKeys(std::span<const GradientColorKey> colorKeys, std::span<const GradientAlphaKey> alphaKeys) {
    colorKeys_ = Sorted(colorKeys);
    alphaKeys_ = Sorted(alphaKeys);
}

Color Gradient::ColorAt(float time) const {
    // Between reads the front key, so an empty list has to be answered first.
    if (colorKeys_.empty()) return Color::white;
    return Between(colorKeys_, time, mode, &KeyColor,
                   [](const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); });
}

float Gradient::AlphaAt(float time) const {
    if (alphaKeys_.empty()) return 1.0f;
    return Between(alphaKeys_, time, mode, &KeyAlpha, [](float a, float b, float t) { return a + (b - a) * t; });
}

Color Gradient::Evaluate(float time) const {
    // NaN and both infinities read the start of the gradient.
    const float t = std::isfinite(time) ? std::clamp(time, 0.0f, 1.0f) : 0.0f;
    return ColorAt(t).WithAlpha(AlphaAt(t));
}

}  // namespace engine
