/*
 * Pins down the arithmetic of the double vector where a plausible rewrite would change results:
 * which operations work per component and which on whole vectors, how division rounds, what a zero
 * length gives, and where tolerances end. The vectors are small enough for the expected values to
 * be worked out by hand.
 */
#include "geometry/Vector3Double.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace Net3dBool {
namespace {

// Turns the outcome into text, so that a missing exception shows up in the comparison as "no
// error". Exceptions of other kinds pass through and fail the test.
std::string ErrorOf(const auto& action) {
    try {
        action();
    } catch (const std::out_of_range& error) {
        return error.what();
    }
    return "no error";
}

TEST(Vector3Double, IndexerReadsAndWritesComponentsAndNamesTheTypeOnABadIndex) {
    Vector3Double v(1, 2, 3);
    v[1] = 5;
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 5);
    EXPECT_EQ(v[2], 3);
    // Reading and writing raise different texts, so the index is judged when the element is used;
    // the cast makes this use a read.
    EXPECT_EQ(ErrorOf([&] { return static_cast<double>(v[3]); }), "Get index of Net3dBool.Vector3Double is out of range.");
    EXPECT_EQ(ErrorOf([&] { v[-1] = 1; }), "Set index of Net3dBool.Vector3Double is out of range.");
    const double three[] = {7, 8, 9};
    EXPECT_EQ(Vector3Double(three), Vector3Double(7, 8, 9));
    const double two[] = {7, 8};
    // Two values cannot fill three components, so the span is refused instead of being padded.
    EXPECT_THROW(Vector3Double{std::span<const double>(two)}, std::out_of_range);
}

TEST(Vector3Double, NormalisingZeroGivesNotANumber) {
    Vector3Double v = Vector3Double::zero;
    // The length is zero, so the components become 0 / 0 instead of staying zero.
    v.Normalize();
    EXPECT_TRUE(std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z));
    EXPECT_EQ(Vector3Double(0, 3, 4).normalized(), Vector3Double(0, 0.6, 0.8));
}

TEST(Vector3Double, MinAndMaxPickWholeVectorsByLength) {
    const Vector3Double longer(5, 0, 0);
    const Vector3Double shorter(0, 1, 1);
    // Lengths decide, 5 against about 1.41, although the shorter vector has the larger y and z.
    EXPECT_EQ(Vector3Double::Min(longer, shorter), shorter);
    EXPECT_EQ(Vector3Double::Max(longer, shorter), longer);
    // Both have length 1: on a tie Max returns its first argument.
    EXPECT_EQ(Vector3Double::Max(Vector3Double(1, 0, 0), Vector3Double(0, 1, 0)), Vector3Double(1, 0, 0));
    EXPECT_EQ(Vector3Double::ComponentMin(longer, shorter), Vector3Double(0, 0, 0));
    EXPECT_EQ(Vector3Double::ComponentMax(longer, shorter), Vector3Double(5, 1, 1));
    // Clamps each component by itself: -1 rises to 0, 0.5 stays, 9 drops to 1.
    EXPECT_EQ(Vector3Double::Clamp({-1, 0.5, 9}, Vector3Double::zero, Vector3Double::One), Vector3Double(0, 0.5, 1));
}

TEST(Vector3Double, DivisionByAScalarScalesByTheReciprocal) {
    const Vector3Double v(1, 2, 3);
    // 3 * (1 / 10) is 0.30000000000000004, 3 / 10 is 0.3.
    EXPECT_EQ(v / 10.0, Vector3Double(0.1, 0.2, 3 * 0.1));
    EXPECT_NE((v / 10.0).z, 0.3);
    // Unlike the operator, Divide divides each component directly and so gives 0.3.
    EXPECT_EQ(Vector3Double::Divide(v, 10.0), Vector3Double(0.1, 0.2, 0.3));
    EXPECT_EQ(6.0 / v, Vector3Double(6, 3, 2));
    EXPECT_EQ(Vector3Double::Divide(v, Vector3Double(1, 4, 6)), Vector3Double(1, 0.5, 0.5));
    EXPECT_EQ(v * Vector3Double(2, 2, 0), Vector3Double(2, 4, 0));
}

TEST(Vector3Double, ProductsAnglesAndInterpolation) {
    EXPECT_EQ(Vector3Double::Cross(Vector3Double::right, Vector3Double::up), Vector3Double::forward);
    EXPECT_EQ(Vector3Double::Dot({1, 2, 3}, {4, 5, 6}), 32);
    EXPECT_DOUBLE_EQ(Vector3Double::Angle(Vector3Double::right, Vector3Double::up), 90);
    // The factor is not clamped to 1: 1.5 runs past the end point to 1.5 * (2, 4, 6).
    EXPECT_EQ(Vector3Double::Lerp({0, 0, 0}, {2, 4, 6}, 1.5), Vector3Double(3, 6, 9));
    // The weights scale the edges from the first corner: 0.5 * (2, 0, 0) + 0.25 * (0, 2, 0).
    EXPECT_EQ(Vector3Double::BaryCentric({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, 0.5, 0.25), Vector3Double(1, 0.5, 0));
    EXPECT_TRUE(Vector3Double::Collinear({0, 0, 0}, {1, 1, 1}, {3, 3, 3}));
    // A third point only 1e-4 off the line is already not collinear.
    EXPECT_FALSE(Vector3Double::Collinear({0, 0, 0}, {1, 0, 0}, {0, 1e-4, 0}));
}

TEST(Vector3Double, ToleranceEqualityIsStrict) {
    const Vector3Double v(1, 1, 1);
    EXPECT_TRUE(v.Equals({1.5, 1, 1}, 0.75));
    EXPECT_FALSE(v.Equals({1.5, 1, 1}, 0.5));  // a difference equal to the tolerance is outside
    // A difference of about 1e-7 is already outside the default tolerance.
    EXPECT_FALSE(v.Equals({1, 1, 1.0000001}));
    EXPECT_TRUE(v != Vector3Double(1, 1, 1.0000001));
    // Equal vectors must hash alike, or lookups in hashed containers would miss them.
    EXPECT_EQ(v.GetHashCode(), Vector3Double(1, 1, 1).GetHashCode());
    EXPECT_EQ(Vector3Double(1, -0.5, 2.25).ToString(), "(1, -0.5, 2.25)");
}

}  // namespace
}  // namespace Net3dBool
