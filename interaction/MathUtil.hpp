#pragma once

#include "engine/math/Rect.hpp"

#include <chrono>
#include <random>
#include <vector>

namespace hub {

// Rectangle helpers and an array shuffle.
class MathUtil {
public:
    // Turns a negative width or height positive, moving x (or y) so the same area is covered.
    static void FlipNegative(engine::Rect& r);
    // Flips both (the callers' rectangles change), then whether they overlap; rectangles that
    // only touch do not.
    static bool Intersect(engine::Rect& a, engine::Rect& b);

    // The same elements in a random order: indices drawn uniformly with a clock-seeded
    // generator, already drawn ones skipped, until every index was drawn.
    template <class T>
    static std::vector<T> RandomSort(const std::vector<T>& array) {
        std::vector<T> result;
        result.reserve(array.size());
        if (array.empty()) return result;
        std::mt19937 random(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::uniform_int_distribution<std::size_t> pick(0, array.size() - 1);
        std::vector<bool> drawn(array.size(), false);
        while (result.size() < array.size()) {
            const std::size_t index = pick(random);
            if (drawn[index]) continue;
            drawn[index] = true;
            result.push_back(array[index]);
        }
        return result;
    }
};

}  // namespace hub
