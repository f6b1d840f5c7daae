/*
 * Checks the rectangle helpers, which turn negative sizes into positive ones in place, and a
 * shuffle that returns a new list.
 */
#include "interaction/MathUtil.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::Rect;
using hub::MathUtil;

TEST(MathUtilRects, IntersectFlipsBothAndTouchingIsNoOverlap) {
    struct Case {
        Rect a, b;
        bool overlap;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, {1, 0, 1, 1}, false},
        {{0, 0, 1, 1}, {0, 1, 1, 1}, false},
        {{0, 0, 1, 1}, {0.5f, 0.5f, 1, 1}, true},
        {{0, 0, -1, 1}, {-0.5f, 0, 1, 1}, true},   // (-1, 0, 1, 1) overlaps
        {{0, 0, -1, 1}, {0, 0, 1, 1}, false},      // and only touches the unit square
        {{2, 2, -1, -1}, {0, 0, 1.5f, 1.5f}, true},
    };
    for (const Case& c : cases) {
        // Intersect normalises its arguments in place, so it works on copies; their sizes are
        // checked below even for pairs that do not overlap.
        Rect a = c.a, b = c.b;
        EXPECT_EQ(MathUtil::Intersect(a, b), c.overlap) << c.a.x << "," << c.a.width << " / " << c.b.x;
        EXPECT_GE(a.width, 0.0f);
        EXPECT_GE(a.height, 0.0f);
    }
    Rect r(0, 0, -1, 1);
    MathUtil::FlipNegative(r);
    EXPECT_EQ(r, Rect(-1, 0, 1, 1));
    // The corner moves by the negative size and the size changes sign: 3 - 2 = 1 and 4 - 3 = 1, so
    // the same area stays covered.
    Rect both(3, 4, -2, -3);
    MathUtil::FlipNegative(both);
    EXPECT_EQ(both, Rect(1, 1, 2, 3));
}

TEST(MathUtilRandomSort, KeepsEveryElementOnceAndTheOriginalUntouched) {
    std::vector<int> numbers(50);
    for (int i = 0; i < 50; ++i) numbers[static_cast<std::size_t>(i)] = i;
    const auto original = numbers;
    auto shuffled = MathUtil::RandomSort(numbers);
    EXPECT_EQ(numbers, original);
    EXPECT_NE(shuffled, original);  // one chance in 50! of a false failure
    // Once sorted, the shuffled list equals the original only if no element was lost or doubled.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, original);
    EXPECT_TRUE(MathUtil::RandomSort(std::vector<int>{}).empty());
}

}  // namespace
