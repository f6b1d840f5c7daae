/*
 * Pins down the edge rules and degenerate cases of rectangles, boxes, rays and planes. Rectangles
 * leave out their upper edges while boxes include their faces, so the two must not be treated
 * alike. Rays keep a unit direction, which is what lets the box and plane tests read hit
 * parameters as distances. Most cases sit in small tables whose expected numbers follow from
 * simple geometry, and the hit tests also feed the reported distance back through the ray to
 * confirm the point.
 */
#include "MathTestSupport.hpp"

#include "engine/math/Bounds.hpp"
#include "engine/math/Plane.hpp"
#include "engine/math/Ray.hpp"
#include "engine/math/Rect.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

using mathtest::Near;

// Half-open edges let rectangles that share a border tile the plane: a point on the border belongs
// to just one of them.
TEST(MathRect, ContainsTheLowerEdgesButNotTheUpperOnes) {
    const Rect rect(1, 2, 4, 3);  // x 1..5, y 2..5
    const struct {
        Vector2 point;
        bool inside;
    } cases[] = {
        {{3, 3}, true}, {{1, 2}, true}, {{5, 3}, false}, {{3, 5}, false}, {{0.99f, 3}, false}, {{4.99f, 4.99f}, true},
    };
    // The point is printed on failure because the loop gives no other clue to which row broke.
    for (const auto& c : cases) EXPECT_EQ(rect.Contains(c.point), c.inside) << mathtest::Show(c.point);
    // A negative size covers the same ground from the other corner.
    EXPECT_TRUE(Rect(5, 5, -4, -3).Contains({3, 3}));
    EXPECT_EQ(Rect(5, 5, -4, -3).Min(), Vector2(1, 2));
}

// Touching along an edge shares no area and so does not count. The last row has a negative width:
// it covers x 5 to 15 and y 5 to 7, which does overlap.
TEST(MathRect, OverlapsNeedsSharedArea) {
    const Rect rect(0, 0, 10, 10);
    const struct {
        Rect other;
        bool overlaps;
    } cases[] = {
        {{5, 5, 10, 10}, true},   {{2, 2, 1, 1}, true},   {{-5, -5, 30, 30}, true},
        {{10, 0, 5, 5}, false},   {{0, 10, 5, 5}, false}, {{20, 20, 1, 1}, false},
        {{15, 5, -10, 2}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rect.Overlaps(c.other), c.overlaps) << c.other.x << "," << c.other.y;
        // Swapping the operands must not change the answer, including for the negative width.
        EXPECT_EQ(c.other.Overlaps(rect), c.overlaps);
    }
}

TEST(MathRect, CornersAndCentre) {
    // The arguments are corners rather than a size: the width is 4 - (-2) = 6 and the height 9 - 1
    // = 8.
    const Rect rect = Rect::MinMaxRect(-2, 1, 4, 9);
    EXPECT_EQ(rect, Rect(-2, 1, 6, 8));
    EXPECT_EQ(rect.Center(), Vector2(1, 5));
    EXPECT_EQ(rect.Max(), Vector2(4, 9));
}

TEST(MathBounds, EncapsulateGrowsJustEnough) {
    // The second argument is the full size, so this box runs from -1 to 1 on each axis.
    Bounds bounds({0, 0, 0}, {2, 2, 2});
    bounds.Encapsulate(Vector3(3, 0, -2));
    EXPECT_TRUE(Near(bounds.Min(), {-1, -1, -2}));
    EXPECT_TRUE(Near(bounds.Max(), {3, 1, 1}));
    // The added box spans y 9.5 to 10.5, so only the upper y face has to move.
    bounds.Encapsulate(Bounds({0, 10, 0}, {1, 1, 1}));
    EXPECT_TRUE(Near(bounds.Max(), {3, 10.5f, 1}));
    bounds.Encapsulate(Vector3(0, 0, 0));  // already inside: nothing changes
    EXPECT_TRUE(Near(bounds.Min(), {-1, -1, -2}));
    EXPECT_TRUE(Near(bounds.Size(), {4, 11.5f, 3}));
}

TEST(MathBounds, FacesBelongToTheBox) {
    // The corners are sorted per axis, otherwise the extents would come out negative and nothing
    // would be inside.
    const Bounds bounds = Bounds::FromMinMax({1, 1, 1}, {-1, -1, -1});  // corners swapped
    EXPECT_TRUE(Near(bounds.Extents(), {1, 1, 1}));
    EXPECT_TRUE(bounds.Contains({1, 0, -1}));
    EXPECT_FALSE(bounds.Contains({1.001f, 0, 0}));
    EXPECT_TRUE(bounds.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));   // touching faces
    EXPECT_FALSE(bounds.Intersects(Bounds({2.5f, 0, 0}, {2, 2, 2})));
    // Each coordinate is clamped on its own: 5 to 1, 0.5 unchanged, -3 to -1.
    EXPECT_TRUE(Near(bounds.ClosestPoint({5, 0.5f, -3}), {1, 0.5f, -1}));
    // The gaps are 3 in x and 4 in y, with none in z, and the result is left squared.
    EXPECT_FLOAT_EQ(bounds.SqrDistance({4, 5, 0}), 9.0f + 16.0f);
}

TEST(MathBounds, NegativeSizesAndShrinkingStayValid) {
    Bounds bounds({0, 0, 0}, {-2, 4, 6});
    EXPECT_TRUE(Near(bounds.Extents(), {1, 2, 3}));
    // Expand changes the full size, so each extent loses 2.5. The extents 1 and 2 stop at 0
    // instead of going negative, and 3 becomes 0.5.
    bounds.Expand(-5.0f);
    EXPECT_TRUE(Near(bounds.Extents(), {0, 0, 0.5f}));
    EXPECT_TRUE(bounds.Contains({0, 0, 0.5f}));
}

// The slanted ray enters at (-1, 0, -1), a distance of 2 * sqrt(2). The one that misses a corner
// is at z = 1.1 when it reaches x = -1, just past the box. A zero direction can only hit when the
// origin is already inside.
TEST(MathBounds, IntersectRayReportsTheEntryDistance) {
    const Bounds box({0, 0, 0}, {2, 2, 2});
    const struct {
        const char* name;
        Ray ray;
        bool hit;
        float distance;
    } cases[] = {
        {"head on", Ray({0, 0, -5}, Vector3::forward), true, 4},
        {"slanted", Ray({-3, 0, -3}, {1, 0, 1}), true, 2.8284271f},
        {"from inside", Ray({0.5f, 0, 0}, Vector3::left), true, 0},
        {"box behind", Ray({0, 0, 5}, Vector3::forward), false, 0},
        {"passes beside", Ray({0, 2, -5}, Vector3::forward), false, 0},
        {"along a face", Ray({1, 0, -5}, Vector3::forward), true, 4},
        {"parallel outside", Ray({1.5f, 0, -5}, Vector3::forward), false, 0},
        {"through an edge", Ray({-2, 0, -1}, {1, 0, 0}), true, 1},
        {"misses a corner", Ray({-3, 0, -0.9f}, {1, 0, 1}), false, 0},
        {"zero direction inside", Ray({0, 0, 0}, Vector3::zero), true, 0},
        {"zero direction outside", Ray({0, 5, 0}, Vector3::zero), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No real hit reports a negative distance, so -1 shows whether a miss wrote to the output.
        float distance = -1.0f;
        EXPECT_EQ(box.IntersectRay(c.ray, distance), c.hit);
        EXPECT_EQ(box.IntersectRay(c.ray), c.hit);
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-5f);
            // Rounding can leave the entry point just outside the face, so a point slightly
            // farther along is accepted too.
            EXPECT_TRUE(box.Contains(c.ray.GetPoint(distance + 1e-4f)) || box.Contains(c.ray.GetPoint(distance)));
        } else {
            // A miss leaves the caller's value alone, unlike Plane::Raycast, which overwrites it.
            EXPECT_EQ(distance, -1.0f);
        }
    }
}

TEST(MathRay, KeepsItsDirectionUnitLength) {
    Ray ray({1, 2, 3}, {0, 0, 10});
    EXPECT_TRUE(Near(ray.Direction(), Vector3::forward));
    // With the direction stored as given, z would be 3 + 25 = 28 instead of 5.5.
    EXPECT_TRUE(Near(ray.GetPoint(2.5f), {1, 2, 5.5f}));
    ray.SetDirection({0, -3, 4});
    // (0, -3, 4) has length 5, so five units along the ray add exactly that vector.
    EXPECT_TRUE(Near(ray.GetPoint(5), {1, -1, 7}));
    // A zero vector cannot be normalised. It is kept as zero, and then any distance gives back the
    // origin.
    ray.SetDirection(Vector3::zero);
    EXPECT_TRUE(Near(ray.GetPoint(5), {1, 2, 3}));
}

TEST(MathPlane, ThreePointsMakeANormalFacingTheClockwiseSide) {
    // Seen from -Z (the usual camera view) origin -> up -> right runs clockwise.
    const Plane plane({0, 0, 2}, {0, 1, 2}, {1, 0, 2});
    EXPECT_TRUE(Near(plane.Normal(), Vector3::back));
    // Points on the plane satisfy normal · p + distance = 0. With the normal (0, 0, -1) and z = 2
    // that makes the distance 2.
    EXPECT_FLOAT_EQ(plane.Distance(), 2.0f);
    EXPECT_FLOAT_EQ(plane.GetDistanceToPoint({5, 5, 0}), 2.0f);
    EXPECT_FLOAT_EQ(plane.GetDistanceToPoint({0, 0, 3}), -1.0f);
    EXPECT_TRUE(plane.GetSide({0, 0, 0}));
    // A point on the plane itself does not count as being on the positive side.
    EXPECT_FALSE(plane.GetSide({0, 0, 2}));
    EXPECT_TRUE(plane.SameSide({0, 0, 0}, {9, -9, 1}));
    EXPECT_FALSE(plane.SameSide({0, 0, 0}, {0, 0, 9}));
    EXPECT_TRUE(Near(plane.ClosestPointOnPlane({3, 4, -7}), {3, 4, 2}));
}

TEST(MathPlane, ConstructionsDescribeTheSamePlane) {
    const Plane fromPoint(Vector3(0, 5, 0), Vector3(7, 3, -1));  // normal not unit length
    // Normalising must divide the distance as well: -15 / 5 = -3 puts the plane at y = 3.
    const Plane fromDistance(Vector3(0, 5, 0), -15.0f);           // 5y - 15 = 0, the same plane
    for (const Plane& plane : {fromPoint, fromDistance}) {
        EXPECT_TRUE(Near(plane.Normal(), Vector3::up));
        EXPECT_FLOAT_EQ(plane.GetDistanceToPoint({0, 10, 0}), 7.0f);
    }
    const Plane flipped = fromPoint.Flipped();
    EXPECT_FLOAT_EQ(flipped.GetDistanceToPoint({0, 10, 0}), -7.0f);
    // Only the part of the offset along the normal matters, so the plane moves from y = 3 to y = 5
    // and the 100 in x has no effect.
    const Plane moved = fromPoint.Translated({100, 2, 0});
    EXPECT_FLOAT_EQ(moved.GetDistanceToPoint({0, 5, 0}), 0.0f);
}

// For the slanted ray, height falls by 3/5 per unit, so a height of 3 takes 5 units. A plane
// behind the origin is a miss but still reports its negative distance, and a parallel ray reports
// 0 even when it lies in the plane.
TEST(MathPlane, RaycastHitsAheadAndReportsMissesBehindAndAlongside) {
    const Plane ground(Vector3::up, Vector3::zero);
    const struct {
        const char* name;
        Ray ray;
        bool hit;
        float enter;
    } cases[] = {
        {"straight down", Ray({0, 10, 0}, Vector3::down), true, 10},
        {"slanted", Ray({0, 3, 0}, {0, -3, 4}), true, 5},
        {"from below", Ray({0, -2, 0}, Vector3::up), true, 2},
        {"pointing away", Ray({0, 10, 0}, Vector3::up), false, -10},
        {"parallel", Ray({0, 1, 0}, Vector3::forward), false, 0},
        {"parallel on the plane", Ray({0, 0, 0}, Vector3::right), false, 0},
        {"starting on the plane", Ray({4, 0, 4}, Vector3::down), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // None of the rows expects 123, so a result that was never written fails the check below.
        float enter = 123.0f;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-5f);
        if (c.hit) {
            EXPECT_NEAR(ground.GetDistanceToPoint(c.ray.GetPoint(enter)), 0.0f, 1e-5f);
        }
    }
}

TEST(MathPlane, PointsOnOneLineGiveAPlaneNothingHits) {
    // The edges of a flat triangle have a zero cross product, which leaves no direction to
    // normalise.
    const Plane line({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    EXPECT_TRUE(Near(line.Normal(), Vector3::zero));
    float enter = 5.0f;
    EXPECT_FALSE(line.Raycast(Ray({0, 5, 0}, Vector3::down), enter));
    EXPECT_EQ(enter, 0.0f);
    EXPECT_FALSE(line.GetSide({3, -1, 2}));
}

}  // namespace
}  // namespace engine
