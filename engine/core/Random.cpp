/*
 * Draws both integers and floats from one generator that the whole process shares, so each draw
 * advances the sequence the next caller sees, and InitState restarts that sequence for all of
 * them.
 */
#include "engine/core/Random.hpp"

#include <random>
#include <utility>

namespace engine {

namespace {

std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Generator());
}

float Random::Range(float min, float max) {
    if (min > max) std::swap(min, max);
    // Draw on the closed interval by scaling a closed [0, 1] value.
    auto raw = Generator()();
    // The raw value spans 0 to the generator's maximum, so unit reaches both 0 and 1: Range(2, 4)
    // can return exactly 2 or 4.
    double unit = static_cast<double>(raw) / static_cast<double>(std::mt19937::max());
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace engine
