/*
 * Checks the way between engine meshes and solids, and the box-mapped texture coordinates made
 * from triangle normals. A mesh becomes a solid in local or world space, and a solid becomes a
 * mesh that either keeps its shared vertices or gets one vertex per index. The mapping picks an
 * axis for each triangle, projects the vertices along it and stores the result in a numbered
 * coordinate set. Tests on bare meshes come first; the last two add transforms and mesh filters,
 * which need the player fixture.
 */
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/MeshFilter.hpp"
#include "geometry/Net3dBoolExtend.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Net3dBool {
namespace {

using engine::Vector2;
using engine::Vector3;

// Comparing bytes tells -0 from 0, which == would not, so a lost sign in a round trip is noticed.
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }
// Plain == accepts -0 for 0, which the projections need because some of them negate a coordinate.
bool Exactly(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }

// Values that a careless conversion would round or flush: subnormals, the largest float,
// a negative zero and fractions with no short decimal form.
void FillAwkward(engine::Mesh& mesh) {
    mesh.SetVertices(std::vector<Vector3>{{0.1f, -0.0f, 1e-40f},
                     {std::numeric_limits<float>::max(), 1.0f / 3.0f, -7.77e-20f},
                     {std::numeric_limits<float>::denorm_min(), 12345.678f, -2.5f},
                     {3, 3, 3}});  // used by no triangle
    mesh.SetTriangles(std::vector<int>{0, 1, 2, 2, 1, 0});
}

TEST(Net3dBoolExtend, MeshToSolidToMeshKeepsEveryVertexBitForBit) {
    engine::Mesh mesh("awkward");
    FillAwkward(mesh);
    // A solid holds doubles, and a double can represent any finite float exactly, so widening and
    // narrowing again must return the same bits. No tolerance is allowed for.
    const Solid solid = Net3dBoolExtend::ToSolidLocal(mesh);
    EXPECT_EQ(solid.Vertices().size(), 4u);  // all vertices, not only the used ones
    EXPECT_EQ(solid.Triangles(), mesh.Triangles());

    const auto kept = Net3dBoolExtend::ToMesh(solid, false);
    ASSERT_EQ(kept->Vertices().size(), mesh.Vertices().size());
    for (std::size_t k = 0; k < mesh.Vertices().size(); ++k) EXPECT_TRUE(SameBits(kept->Vertices()[k], mesh.Vertices()[k])) << k;
    EXPECT_EQ(kept->Triangles(), mesh.Triangles());
    EXPECT_EQ(kept->Normals().size(), kept->Vertices().size());
    EXPECT_TRUE(kept->UV(0).empty());

    // By default each index gets a vertex of its own, so the four vertices and six indices become
    // six vertices numbered 0 to 5, and the unused vertex disappears.
    const auto expanded = Net3dBoolExtend::ToMesh(solid);
    ASSERT_EQ(expanded->Vertices().size(), mesh.Triangles().size());
    for (std::size_t k = 0; k < mesh.Triangles().size(); ++k) {
        EXPECT_TRUE(SameBits(expanded->Vertices()[k], mesh.Vertices()[mesh.Triangles()[k]])) << k;
        EXPECT_EQ(expanded->Triangles()[k], static_cast<int>(k));
    }
    EXPECT_EQ(expanded->Validate(), "");
}

TEST(Net3dBoolExtend, BoundsHoldEveryVertex) {
    engine::Mesh mesh("three");
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.GetBounds().Size(), Vector3());
    mesh.SetVertices(std::vector<Vector3>{{1, 2, 3}, {-1, 5, 0}, {4, -2, 1}});
    mesh.RecalculateBounds();
    const engine::Bounds bounds = mesh.GetBounds();
    EXPECT_TRUE(SameBits(bounds.Min(), Vector3(-1, -2, 0)));
    EXPECT_TRUE(SameBits(bounds.Max(), Vector3(4, 5, 3)));
}

TEST(Net3dBoolExtend, ExpandedMeshesAreShadedFlat) {
    // Two triangles folded along a shared edge: shared vertices would blend the two normals.
    const Solid solid(std::vector<Vector3Double>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                      std::vector<int>{0, 1, 2, 0, 3, 1});
    const auto expanded = Net3dBoolExtend::ToMesh(solid);
    // The first normal is (1,0,0) x (0,1,0) = (0,0,1), the second (0,0,1) x (1,0,0) = (0,1,0).
    // With shared vertices, vertex 0 belongs to both triangles and gets their normalised sum
    // instead.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(expanded->Normals()[k], Vector3(0, 0, 1));
    for (int k = 3; k < 6; ++k) EXPECT_EQ(expanded->Normals()[k], Vector3(0, 1, 0));
    const auto shared = Net3dBoolExtend::ToMesh(solid, false);
    EXPECT_EQ(shared->Normals()[0], Vector3(0, 1, 1).Normalized());
    EXPECT_THROW(Net3dBoolExtend::ToMesh(Solid(std::vector<Vector3Double>{{0, 0, 0}}, std::vector<int>{0, 0, 1})),
                 std::out_of_range);
}

TEST(Net3dBoolExtend, VectorConversionsAndEquality) {
    const Vector3Double precise(0.1, 0.2, 0.3);
    const Vector3 rounded = Net3dBoolExtend::ToVector3(precise);
    EXPECT_TRUE(Net3dBoolExtend::Equals(precise, rounded));
    EXPECT_TRUE(Net3dBoolExtend::Equals(rounded, precise));
    // One float step in z is enough to make the two unequal, although the double 0.3 itself
    // differs slightly from 0.3f.
    EXPECT_FALSE(Net3dBoolExtend::Equals(precise, Vector3(0.1f, 0.2f, std::nextafter(0.3f, 1.0f))));
    EXPECT_NE(Net3dBoolExtend::ToVector3Double(rounded), precise);
    // A tolerance of -0.5 works like 0.5, so a difference of 0.4 passes. The limit itself is
    // excluded: a difference of exactly 0.5 does not.
    EXPECT_TRUE(Net3dBoolExtend::EqualsTol({1, 1, 1}, {1.4f, 1, 1}, -0.5f));
    EXPECT_FALSE(Net3dBoolExtend::EqualsTol({1, 1, 1}, {1.5f, 1, 1}, 0.5f));
    const std::vector<Vector3Double> doubles{{1, 2, 3}, {4, 5, 6}};
    const auto floats = Net3dBoolExtend::ToVector3Arr(doubles);
    ASSERT_EQ(floats.size(), 2u);
    EXPECT_TRUE(SameBits(floats[1], Vector3(4, 5, 6)));
}

// One triangle per axis, each starting at its own base point; the coordinate of the base point
// shows which projection was chosen.
TEST(Net3dBoolExtend, BoxMappingFollowsTheDominantAxisOfEachTriangle) {
    // The base coordinates 3, 5 and 7 differ so that the six projections give six different pairs:
    // +X takes (z, y), +Y takes (x, z) and -Z takes (x, y), while the opposite directions negate
    // the first coordinate. The "mostly +Z" edges have the cross product (0.33, 0.11, 1), so Z
    // wins. A zero normal falls to +X, and so does the tie, whose normal is (1, 1, 0).
    const struct {
        const char* name;
        Vector3 edge1, edge2;
        Vector2 expected;  // for the base point (3, 5, 7)
    } cases[] = {
        {"+X", {0, 1, 0}, {0, 0, 1}, {7, 5}},
        {"-X", {0, 0, 1}, {0, 1, 0}, {-7, 5}},
        {"+Y", {0, 0, 1}, {1, 0, 0}, {3, 7}},
        {"-Y", {1, 0, 0}, {0, 0, 1}, {-3, 7}},
        {"+Z", {1, 0, 0}, {0, 1, 0}, {-3, 5}},
        {"-Z", {0, 1, 0}, {1, 0, 0}, {3, 5}},
        {"mostly +Z", {1, 0, -0.33f}, {0, 1, -0.11f}, {-3, 5}},
        {"degenerate", {1, 0, 0}, {2, 0, 0}, {7, 5}},
        {"tie of X and Y", {0, 0, 1}, {1, -1, 0}, {7, 5}},
    };
    const Vector3 base(3, 5, 7);
    for (const auto& c : cases) {
        engine::Mesh mesh(c.name);
        mesh.SetVertices(std::vector<Vector3>{base, base + c.edge1, base + c.edge2});
        mesh.SetTriangles(std::vector<int>{0, 1, 2});
        const auto uv = Net3dBoolExtend::UVinWCS(mesh);
        ASSERT_EQ(uv.size(), 3u);
        EXPECT_TRUE(Exactly(uv[0], c.expected)) << c.name << ": " << uv[0].x << ", " << uv[0].y;
    }
}

TEST(Net3dBoolExtend, FirstTriangleToReachAVertexDecidesItsCoordinate) {
    engine::Mesh mesh("corner");
    // Vertex 0 is shared by a top (+Y) triangle and a side (+X) triangle.
    mesh.SetVertices(std::vector<Vector3>{{1, 1, 4}, {1, 1, 5}, {2, 1, 4}, {1, 2, 4}, {1, 1, 6}});
    mesh.SetTriangles(std::vector<int>{0, 1, 2, 0, 3, 4});
    // A vertex holds one coordinate, so a later triangle must not overwrite what an earlier one
    // set. Vertex 0 at (1, 1, 4) becomes (1, 4) through the top triangle, or (4, 1) once the side
    // triangle is listed first.
    auto uv = Net3dBoolExtend::UVinWCS(mesh);
    EXPECT_TRUE(Exactly(uv[0], {1, 4}));  // (x, z) of the top
    EXPECT_TRUE(Exactly(uv[4], {6, 1}));  // (z, y) of the side
    mesh.SetTriangles(std::vector<int>{0, 3, 4, 0, 1, 2});
    uv = Net3dBoolExtend::UVinWCS(mesh);
    EXPECT_TRUE(Exactly(uv[0], {4, 1}));  // the side came first
    EXPECT_TRUE(Exactly(uv[1], {1, 5}));
}

TEST(Net3dBoolExtend, NoDominantAxisForNotANumberWarnsAndUsesXY) {
    engine::LogCapture log;
    engine::Log::SetEcho(false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so no axis can win; the point (1, 2, 3) then falls back to
    // its x and y, with a warning.
    EXPECT_TRUE(Exactly(Net3dBoolExtend::Project2UV({nan, 0, 0}, {1, 2, 3}), {1, 2}));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "预料之外的 uv 方向，使用缺省值"));
    EXPECT_EQ(Net3dBoolExtend::NearNormal({nan, nan, nan}), Vector3());
    // The zero vector is treated as a tie, which X wins, and is thereby kept apart from NaN, which
    // yields the zero vector.
    EXPECT_EQ(Net3dBoolExtend::NearNormal({}), Net3dBoolExtend::X);
    EXPECT_EQ(Net3dBoolExtend::NearNormal({0.1f, -0.9f, 0.3f}), -Net3dBoolExtend::Y);
}

TEST(Net3dBoolExtend, StoresCoordinatesInTheNumberedSet) {
    engine::LogCapture log;
    engine::Log::SetEcho(false);
    engine::Mesh mesh("quad");
    mesh.SetVertices(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh.SetTriangles(std::vector<int>{0, 1, 2});
    EXPECT_TRUE(Net3dBoolExtend::SetUVinWCS(mesh));
    ASSERT_EQ(mesh.UV(0).size(), 3u);
    // Sets are numbered from 1 while UV() counts from 0, so the default lands in UV(0) and number
    // 8 in UV(7). The triangle faces +Z, which maps (1, 0, 0) to (-x, y) = (-1, 0).
    EXPECT_TRUE(Exactly(mesh.UV(0)[1], {-1, 0}));
    EXPECT_TRUE(mesh.UV(1).empty());
    for (int which : {2, 8}) {
        ASSERT_TRUE(Net3dBoolExtend::SetUVinWCS(mesh, nullptr, which)) << which;
        ASSERT_EQ(mesh.UV(which - 1).size(), 3u) << which;
        EXPECT_TRUE(Exactly(mesh.UV(which - 1)[1], {-1, 0})) << which;
    }
    for (int which : {0, 9}) EXPECT_FALSE(Net3dBoolExtend::SetUVinWCS(mesh, nullptr, which)) << which;
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no texture-coordinate set is numbered 0"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no texture-coordinate set is numbered 9"));
}

struct Releasable {
    int* released;
    void Dispose() { ++*released; }
};

TEST(Net3dBoolExtend, DisposeAtReleasesOnlyAnElementInsideTheList) {
    int released[3] = {};
    Releasable a{&released[0]}, b{&released[1]}, c{&released[2]};
    std::vector<Releasable*> list{&a, &b, &c};
    // An index equal to the size and a negative one are ignored: nothing is released and the list
    // keeps its length.
    Net3dBoolExtend::DisposeAt(list, 3);
    Net3dBoolExtend::DisposeAt(list, -1);
    EXPECT_EQ(list.size(), 3u);
    Net3dBoolExtend::DisposeAt(list, 1);
    EXPECT_EQ(list, (std::vector<Releasable*>{&a, &c}));
    EXPECT_EQ(released[1], 1);
    // The counters can only go up, so a sum of 0 proves that neither remaining element was
    // released.
    EXPECT_EQ(released[0] + released[2], 0);
}

class WorldSpaceTest : public hub::test::PlayerFixture {};

TEST_F(WorldSpaceTest, ConversionsTakeVerticesToWorldSpaceByTheTransform) {
    auto& root = engine::SceneObject::Create("root").GetTransform();
    root.SetLocalPosition({10, 0, 0});
    root.SetLocalScale({2, 2, 2});
    engine::Mesh mesh("floor");
    mesh.SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    mesh.SetTriangles(std::vector<int>{0, 1, 2});
    const Solid solid = Net3dBoolExtend::ToSolidInWCS(mesh, root);
    // Scale applies before the move: z = 1 becomes 2 and x = 0 becomes 10. The third vertex gets x
    // = 1 * 2 + 10 = 12.
    EXPECT_EQ(solid.Vertices()[1], Vector3Double(10, 0, 2));
    EXPECT_EQ(solid.Vertices()[2], Vector3Double(12, 0, 0));
    const auto uv = Net3dBoolExtend::UVinWCS(mesh, &root);
    EXPECT_TRUE(Exactly(uv[2], {12, 0}));  // +Y maps (x, z) of the world point
    EXPECT_TRUE(Exactly(Net3dBoolExtend::UVinWCS(mesh)[2], {1, 0}));
}

// The filter forms read the shared mesh for solids and write the filter's own instance for
// coordinates, so a mesh that other filters share keeps its coordinates.
TEST_F(WorldSpaceTest, MeshFilterFormsUseTheFiltersTransformAndItsOwnInstance) {
    auto& object = engine::SceneObject::Create("floor");
    object.GetTransform().SetLocalPosition({10, 0, 0});
    auto& shared = engine::Mesh::Create("shared floor");
    shared.SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    shared.SetTriangles(std::vector<int>{0, 1, 2});
    auto& filter = object.AddComponent<engine::MeshFilter>();
    filter.SetSharedMesh(&shared);

    EXPECT_EQ(Net3dBoolExtend::ToSolidInWCS(filter).Vertices()[2], Vector3Double(11, 0, 0));
    ASSERT_TRUE(Net3dBoolExtend::SetUVinWCS(filter, 2));
    const engine::Mesh* own = filter.GetMesh();
    ASSERT_NE(own, &shared);
    ASSERT_EQ(own->UV(1).size(), 3u);
    // Number 2 is UV(1), and the world x of the last vertex is 10 + 1 = 11.
    EXPECT_TRUE(Exactly(own->UV(1)[2], {11, 0}));
    EXPECT_TRUE(shared.UV(1).empty());

    auto& empty = engine::SceneObject::Create("empty").AddComponent<engine::MeshFilter>();
    // A filter without a mesh gives an empty solid and a false result, not an exception.
    EXPECT_TRUE(Net3dBoolExtend::ToSolidInWCS(empty).Vertices().empty());
    EXPECT_FALSE(Net3dBoolExtend::SetUVinWCS(empty));
}

}  // namespace
}  // namespace Net3dBool
