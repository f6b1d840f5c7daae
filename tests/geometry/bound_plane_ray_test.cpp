/*
 * Exercises axis-aligned boxes, planes and rays, largely with tables of cases placed just inside
 * and just outside a tolerance. Boxes are built from points and tested for overlap. Planes are
 * built from a normal with a distance, a normal with a point, or three points, and then asked
 * where a ray or a segment meets them. Rays carry an origin and direction into those queries,
 * which give back a distance and the side met.
 */
#include "geometry/Bound.hpp"
#include "geometry/Plane.hpp"
#include "geometry/Ray.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Net3dBool {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Bound, TakesInEveryVertex) {
    const std::vector<Vector3Double> points{{1, 5, -1}, {-2, 0, 3}, {0, 9, 0}};
    const Bound box(points);
    EXPECT_EQ(box.xMin, -2);
    EXPECT_EQ(box.xMax, 1);
    EXPECT_EQ(box.yMin, 0);
    EXPECT_EQ(box.yMax, 9);
    EXPECT_EQ(box.zMin, -1);
    EXPECT_EQ(box.zMax, 3);
    EXPECT_EQ(box.ToString(), "x: -2 .. 1\ny: 0 .. 9\nz: -1 .. 3");
    EXPECT_THROW(Bound(std::span<const Vector3Double>()), std::invalid_argument);
}

TEST(Bound, OverlapAllowsTheToleranceAndNoMore) {
    const Bound unit({0, 0, 0}, {1, 1, 1}, {0, 1, 0});
    const struct {
        double gap;  // along x, from unit's maximum to the other's minimum
        bool overlaps;
    } cases[] = {{-0.5, true}, {0, true}, {0.5e-10, true}, {2e-10, false}, {1, false}};
    // The tolerance lies between the gaps 0.5e-10 and 2e-10: the first still counts as touching,
    // the second does not. Both directions are asked because overlap must not depend on which box
    // receives the call.
    for (const auto& c : cases) {
        const double start = 1 + c.gap;
        const Bound other({start, 0, 0}, {start + 1, 1, 1}, {start, 0, 1});
        EXPECT_EQ(unit.Overlap(other), c.overlaps) << c.gap;
        EXPECT_EQ(other.Overlap(unit), c.overlaps) << c.gap;
    }
}

// The plane z = 1 seen by rays from (0, 0, 0) whose direction has the given z.
TEST(Plane, RaysAtTheParallelToleranceAndOnEitherSide) {
    // The normal of length 2 is normalised while the distance 1 is kept as given; left unscaled,
    // 2z = 1 would put the plane at z = 0.5.
    const Plane plane(Vector3Double(0, 0, 2), 1.0);
    const struct {
        Vector3Double origin;
        Vector3Double direction;
        bool hits;
        double distance;
        bool front;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0.99e-5}, false, kInf, false},   // parallel within the tolerance
        {{0, 0, 0}, {1, 0, -0.99e-5}, false, kInf, false},
        {{0, 0, 0}, {1, 0, 1.01e-5}, true, 1 / 1.01e-5, false},  // just steep enough
        {{0, 0, 0}, {0, 0, 1}, true, 1, false},             // from behind the plane
        {{0, 0, 3}, {0, 0, -1}, true, 2, true},              // from the side the normal points to
        {{0, 0, 3}, {0, 0, 1}, false, kInf, false},         // the plane is behind the ray
        {{0, 0, 0}, {0, 0, -1}, false, kInf, true},
    };
    for (const auto& c : cases) {
        const Ray ray(c.origin, c.direction);
        // Both outputs start at values that a parallel ray must replace, with infinity and false.
        // A ray that merely points away from the plane still reports its side, as the last row
        // shows with front true.
        double distance = 0;
        bool front = true;
        EXPECT_EQ(plane.RayHitPlane(ray, distance, front), c.hits) << c.direction.ToString();
        EXPECT_DOUBLE_EQ(distance, c.distance) << c.direction.ToString();
        EXPECT_EQ(front, c.front) << c.direction.ToString();
    }
    bool inFront = true;
    EXPECT_EQ(plane.GetDistanceToIntersection(Ray({0, 0, 0}, {1, 0, 0.99e-5}), inFront), kInf);
    EXPECT_FALSE(inFront);
    // Distances count lengths of the direction, which is not normalised: from z = 3 to z = 1 in
    // steps of -2 is (1 - 3) / -2 = 1.
    EXPECT_DOUBLE_EQ(plane.GetDistanceToIntersection(Ray({0, 0, 3}, {0, 0, -2}), inFront), 1);
    EXPECT_TRUE(inFront);
    // This form gives a plane behind the origin a negative distance instead of infinity: (1 - 0) /
    // -0.5 = -2.
    EXPECT_DOUBLE_EQ(plane.GetDistanceToIntersection(Vector3Double(0, 0, 0), Vector3Double(0, 0, -0.5)), -2);
}

TEST(Plane, ConstructionAndSignedDistance) {
    const Plane fromPoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(fromPoints.planeNormal, Vector3Double::forward);
    EXPECT_EQ(fromPoints.distanceToPlaneFromOrigin, 0);
    // A long normal argument still gives a plane through the point.
    const Plane throughPoint(Vector3Double(0, 0, 4), Vector3Double(5, 5, 2));
    EXPECT_EQ(throughPoint.distanceToPlaneFromOrigin, 2);
    EXPECT_EQ(throughPoint.GetDistanceFromPlane({9, -3, 2}), 0);
    EXPECT_EQ(throughPoint.GetDistanceFromPlane({0, 0, -1}), -3);
    EXPECT_TRUE(throughPoint == Plane(Vector3Double(0, 0, 1), 2.0));
    // Equality is looser for the normal than for the distance: 0.9e-5 in a normal component
    // passes, 1e-7 in the distance does not.
    EXPECT_TRUE(throughPoint == Plane(Vector3Double(0, 0.9e-5, 1), 2.0));
    EXPECT_FALSE(throughPoint == Plane(Vector3Double(0, 0, 1), 2.0000001));
    EXPECT_EQ(throughPoint.GetHashCode(), Plane(Vector3Double(0, 0, 1), 2.0).GetHashCode());
}

TEST(Plane, LineHitPlaneFindsTheCrossingOfTheSegment) {
    const Plane plane(Vector3Double(0, 0, 1), 2.0);
    // In the second row the plane is crossed (3 - 2) / (3 - 1) = 0.5 of the way along, so x is 2.
    // An end within the tolerance is returned as it stands, not moved onto the plane.
    const struct {
        Vector3Double start, end;
        bool hits;
        Vector3Double at;
    } cases[] = {
        {{1, 1, 0}, {1, 1, 4}, true, {1, 1, 2}},
        {{0, 0, 3}, {4, 0, 1}, true, {2, 0, 2}},
        {{5, 5, 2}, {0, 0, 9}, true, {5, 5, 2}},        // the start on the plane
        {{0, 0, 9}, {7, 7, 2.000001}, true, {7, 7, 2.000001}},  // the end within the tolerance
        {{0, 0, 3}, {0, 0, 9}, false, Vector3Double::PositiveInfinity},
    };
    for (const auto& c : cases) {
        Vector3Double at;
        EXPECT_EQ(plane.LineHitPlane(c.start, c.end, at), c.hits) << c.start.ToString();
        // A miss yields infinities, and subtracting equal infinities gives NaN, so an exact
        // comparison is needed beside the one with a tolerance.
        EXPECT_TRUE(at.Equals(c.at, 1e-12) || at == c.at) << at.ToString();
    }
}

TEST(Ray, KeepsReciprocalsAndSignsAndCopiesThem) {
    const Ray ray({1, 2, 3}, {2, -4, 0});
    EXPECT_EQ(ray.oneOverDirection, Vector3Double(0.5, -0.25, kInf));
    EXPECT_EQ(ray.sign[0], Ray::Sign::positive);
    EXPECT_EQ(ray.sign[1], Ray::Sign::negative);
    EXPECT_EQ(ray.sign[2], Ray::Sign::positive);
    EXPECT_EQ(ray.minDistanceToConsider, 0.0f);
    EXPECT_EQ(ray.maxDistanceToConsider, std::numeric_limits<float>::infinity());
    EXPECT_EQ(ray.intersectionType, IntersectionType::FrontFace);
    EXPECT_FALSE(ray.isShadowRay);
    Ray copy(ray);
    copy.sign[0] = Ray::Sign::negative;
    EXPECT_EQ(ray.sign[0], Ray::Sign::positive);
    EXPECT_EQ(copy.origin, ray.origin);
    EXPECT_EQ(Ray({0, 0, 0}, {-0.0, 1, 1}).sign[0], Ray::Sign::negative);  // 1 / -0 is -infinity
}

}  // namespace
}  // namespace Net3dBool
