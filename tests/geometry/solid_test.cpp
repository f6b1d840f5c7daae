/*
 * Checks that a solid keeps its own copies of its vertex and index lists, moves its vertices under
 * each transform, and leaves them alone for zero steps. Transforms act in place and build on one
 * another, so each expected point follows from the one before it. Rotated points are compared
 * within 1e-12, because sines and cosines round.
 */
#include "geometry/Solid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace Net3dBool {
namespace {

// Shows the mean to the tests.
class MeanSolid : public Solid {
public:
    using Solid::Solid;
    using Solid::getMean;
};

const std::vector<Vector3Double> kCorners{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 2}};
const std::vector<int> kTriangles{0, 1, 2, 0, 2, 3};

TEST(Solid, CopiesItsListsInAndOut) {
    std::vector<Vector3Double> vertices = kCorners;
    const Solid solid(vertices, kTriangles);
    vertices[0] = {9, 9, 9};
    EXPECT_EQ(solid.Vertices(), kCorners);
    // The getter appends: the 7 already in the list stays in front.
    std::vector<int> into{7};
    solid.GetTriangles(into);
    EXPECT_EQ(into, (std::vector<int>{7, 0, 1, 2, 0, 2, 3}));
    std::vector<Vector3Double> points;
    solid.GetVertices(points);
    EXPECT_EQ(points, kCorners);
    EXPECT_FALSE(solid.isEmpty());
    EXPECT_TRUE(Solid().isEmpty());
    // Vertices without triangles count as empty too.
    EXPECT_TRUE(Solid(kCorners, {}).isEmpty());
}

TEST(Solid, TransformsMoveEveryVertex) {
    Solid solid(kCorners, kTriangles);
    solid.translate(1, -1, 0.5);
    EXPECT_EQ(solid.Vertices()[3], Vector3Double(1, 1, 2.5));
    // The step is added to z alone: 2.5 - 0.5 = 2.
    solid.zoom(-0.5);
    EXPECT_EQ(solid.Vertices()[3], Vector3Double(1, 1, 2));
    // Factors apply per axis from the origin: (1, 1, 2) becomes (1 * 2, 1 * 3, 2 * -1).
    solid.scale(2, 3, -1);
    EXPECT_EQ(solid.Vertices()[3], Vector3Double(2, 3, -2));
}

TEST(Solid, RotatesAboutTheMeanXFirstThenY) {
    MeanSolid solid(std::vector<Vector3Double>{{1, 1, 1}, {1, 3, 1}}, std::vector<int>{});
    ASSERT_EQ(solid.getMean(), Vector3Double(1, 2, 1));
    solid.rotate(std::numbers::pi / 2, 0);  // (0, 1, 0) about x goes to (0, 0, 1)
    EXPECT_TRUE(solid.Vertices()[1].Equals({1, 2, 2}, 1e-12)) << solid.Vertices()[1].ToString();
    // The first turn left the mean at (1, 2, 1), so this one has the same centre.
    solid.rotate(0, std::numbers::pi / 2);  // (0, 0, 1) about y goes to (1, 0, 0)
    EXPECT_TRUE(solid.Vertices()[1].Equals({2, 2, 1}, 1e-12)) << solid.Vertices()[1].ToString();
    // The first vertex mirrors the second: its offset goes from (0, -1, 0) over (0, 0, -1) to (-1,
    // 0, 0).
    EXPECT_TRUE(solid.Vertices()[0].Equals({0, 2, 1}, 1e-12)) << solid.Vertices()[0].ToString();
}

// A not-a-number vertex would spread into every other vertex through the mean if the mean were
// computed: zero steps must leave the solid alone.
TEST(Solid, ZeroStepsDoNotTouchTheVertices) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Solid solid(std::vector<Vector3Double>{{nan, 0, 0}, {0.1, 0.2, 0.3}}, std::vector<int>{0, 1, 1});
    solid.rotate(0, 0);
    solid.translate(0, 0, 0);
    solid.zoom(0);
    EXPECT_EQ(solid.Vertices()[1], Vector3Double(0.1, 0.2, 0.3));
    // A step that is not zero does use the mean, and the bad x reaches the second vertex.
    solid.rotate(0.5, 0);
    EXPECT_TRUE(std::isnan(solid.Vertices()[1].x));
    // With no vertices the mean is not a number, rather than zero or an exception.
    EXPECT_TRUE(std::isnan(MeanSolid().getMean().x));
}

}  // namespace
}  // namespace Net3dBool
