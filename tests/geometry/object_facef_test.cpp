/*
 * Checks the pass that simplifies a triangle soup by merging coplanar neighbours whose union is
 * again a triangle. Simplify takes the input through the expected order of calls: get an instance,
 * merge once, write a mesh, read it back as triangles. The results are compared with hand-made
 * cases and, for shuffled random splits, with PlainMerge, a direct version of the same pass. Other
 * tests follow instances and faces through their shared object pools, where free counts are
 * compared before and after because earlier use leaves its mark on them.
 */
#include "geometry/CommonTool/ObjectPool.hpp"
#include "geometry/ObjectFaceF.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace Net3dBool {
namespace {

using engine::Vector3;
using Triangle = std::array<Vector3, 3>;

// M halves the edge P-Q of the triangle (P, Q, R), and S completes the square.
const Vector3 P(0, 0, 0), Q(2, 0, 0), R(0, 2, 0), M(1, 0, 0), S(2, 2, 0);

std::string Show(const std::vector<Triangle>& triangles) {
    std::string out;
    for (const auto& t : triangles) {
        out += "[";
        for (const auto& v : t) {
            out.append(1, '(').append(std::to_string(v.x)).append(1, ',').append(std::to_string(v.y));
            out.append(1, ',').append(std::to_string(v.z)).append(1, ')');
        }
        out += "]";
    }
    return out;
}

// The match is exact in values, in triangle order and in the first corner of each triangle, so it
// also pins down which face survives a merge and in which slot.
bool SameTriangles(const std::vector<Triangle>& a, const std::vector<Triangle>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t t = 0; t < a.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            if (a[t][k].x != b[t][k].x || a[t][k].y != b[t][k].y || a[t][k].z != b[t][k].z) return false;
        }
    }
    return true;
}

// Runs the expected use on a triangle soup and reads the output mesh back as triangles.
std::vector<Triangle> Simplify(const std::vector<Triangle>& input) {
    // Corners are not shared between triangles here, so neighbours have to be recognised by
    // position; equal indices never link them.
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (const auto& t : input) {
        for (const auto& v : t) {
            triangles.push_back(static_cast<int>(vertices.size()));
            vertices.push_back(v);
        }
    }
    auto faces = ObjectFaceF::GetInstance(vertices, triangles);
    faces->MergeNeighbors();
    const auto mesh = faces->ToMesh();
    EXPECT_EQ(mesh->Validate(), "");
    EXPECT_EQ(mesh->Vertices().size(), mesh->Triangles().size());
    EXPECT_EQ(mesh->Normals().size(), mesh->Vertices().size());
    EXPECT_TRUE(mesh->UV(0).empty());
    std::vector<Triangle> out;
    for (std::size_t k = 0; k + 2 < mesh->Triangles().size(); k += 3) {
        EXPECT_EQ(mesh->Triangles()[k], static_cast<int>(k));
        out.push_back({mesh->Vertices()[k], mesh->Vertices()[k + 1], mesh->Vertices()[k + 2]});
    }
    return out;
}

TEST(ObjectFaceF, MergesOnlyNeighboursWhoseUnionIsATriangle) {
    const Vector3 far1(5, 5, 0), far2(6, 5, 0), far3(5, 6, 0);
    const struct {
        const char* name;
        std::vector<Triangle> input;
        std::vector<Triangle> output;
    } cases[] = {
        {"split halves, far half first", {{M, Q, R}, {P, M, R}}, {{P, Q, R}}},
        {"split halves, near half first", {{P, M, R}, {M, Q, R}}, {{P, Q, R}}},
        {"square of two triangles", {{P, Q, S}, {P, S, R}}, {{P, Q, S}, {P, S, R}}},
        {"halves on parallel planes",
         {{M, Q, R}, {Vector3(0, 0, 1), Vector3(1, 0, 1), Vector3(0, 2, 1)}},
         {{M, Q, R}, {Vector3(0, 0, 1), Vector3(1, 0, 1), Vector3(0, 2, 1)}}},
        {"halves facing opposite ways", {{M, Q, R}, {P, R, M}}, {{M, Q, R}, {P, R, M}}},
        {"degenerate root left out", {{P, Q, R}, {P, M, Q}, {far1, far2, far3}}, {{P, Q, R}, {far1, far2, far3}}},
        {"nothing to merge", {{P, Q, R}, {far1, far2, far3}}, {{P, Q, R}, {far1, far2, far3}}},
    };
    // Both orders of the split halves end in (P, Q, R) because pairs are tried both ways round:
    // (P, M, R) cannot take in (M, Q, R), but (M, Q, R) can replace its M by P.
    for (const auto& c : cases) {
        const auto out = Simplify(c.input);
        EXPECT_TRUE(SameTriangles(out, c.output)) << c.name << ": " << Show(out);
    }
}

// Splitting one edge at several points makes a fan; one pass collapses it, whichever end of the
// fan comes first.
TEST(ObjectFaceF, ChainsOfSplitsCollapseInOnePass) {
    for (int pieces = 2; pieces <= 6; ++pieces) {
        std::vector<Triangle> fan;
        for (int k = 0; k < pieces; ++k) {
            // The end of one piece and the start of the next come from the same expression, so
            // they are equal to the last bit.
            const Vector3 a(2.0f * k / pieces, 0, 0);
            const Vector3 b(2.0f * (k + 1) / pieces, 0, 0);
            fan.push_back({a, b, R});
        }
        // With three pieces, the second absorbs the first, and the third then absorbs that whole
        // group through its enlarged triangle. Reversed, the first in the list absorbs the others
        // one after the other.
        EXPECT_TRUE(SameTriangles(Simplify(fan), {{P, Q, R}})) << pieces << " pieces: " << Show(Simplify(fan));
        std::reverse(fan.begin(), fan.end());
        EXPECT_TRUE(SameTriangles(Simplify(fan), {{P, Q, R}})) << pieces << " reversed: " << Show(Simplify(fan));
    }
}

// The triangle (P, Q, R) cut into a corner (P, M, N) and a quadrilateral split along M-R. In
// this order one pass collapses everything; in the other the corner is reached last and
// absorbs only its neighbour, so the output depends on the order of the pairs.
TEST(ObjectFaceF, MergesFollowThePairOrder) {
    const Vector3 N(0, 1, 0);
    // The corner first absorbs (M, R, N) and becomes (P, M, R), since N lies on P-R. The next
    // face, (M, Q, R), can then replace M by P and covers the whole triangle.
    EXPECT_TRUE(SameTriangles(Simplify({{P, M, N}, {M, Q, R}, {M, R, N}}), {{P, Q, R}}));
    // Here (M, Q, R) is tried while its neighbour across M-R is still (M, R, N), and their union
    // has four corners. When the corner finally grows to (P, M, R), the turn of (M, Q, R) is over.
    const auto out = Simplify({{M, Q, R}, {M, R, N}, {P, M, N}});
    EXPECT_TRUE(SameTriangles(out, {{M, Q, R}, {P, M, R}})) << Show(out);
}

TEST(ObjectFaceF, RejectsABadIndexBeforeTakingAnything) {
    const std::vector<Vector3> vertices{P, Q, R};
    const std::vector<int> triangles{0, 1, 3};
    const auto freeBefore = CommonTool::ObjectPool<ObjectFaceF>::FreeCount();
    EXPECT_THROW(ObjectFaceF::GetInstance(vertices, triangles), std::out_of_range);
    EXPECT_EQ(CommonTool::ObjectPool<ObjectFaceF>::FreeCount(), freeBefore);
    // A trailing partial triangle is ignored.
    auto faces = ObjectFaceF::GetInstance(vertices, std::vector<int>{0, 1, 2, 0, 1});
    EXPECT_EQ(faces->ToMesh()->Triangles().size(), 3u);
}

TEST(ObjectFaceF, DisposeReturnsTheInstanceAndItsFacesOnce) {
    using Instances = CommonTool::ObjectPool<ObjectFaceF>;
    using Faces = CommonTool::ObjectPool<FaceF>;
    const std::vector<Vector3> vertices{P, M, R, M, Q, R};
    const std::vector<int> triangles{0, 1, 2, 3, 4, 5};
    ObjectFaceF* first = nullptr;
    {
        auto faces = ObjectFaceF::GetInstance(vertices, triangles);
        faces->MergeNeighbors();
        first = faces.get();
        const auto instancesFree = Instances::FreeCount();
        // Counted after the merge: the absorbed face must go back as well as the root, hence two
        // faces and not one.
        const auto facesFree = Faces::FreeCount();
        faces->Dispose();
        EXPECT_TRUE(faces->IsDisposed());
        EXPECT_EQ(Instances::FreeCount(), instancesFree + 1);
        EXPECT_EQ(Faces::FreeCount(), facesFree + 2);
        faces.release();  // already handed back
    }
    const auto facesFree = Faces::FreeCount();
    auto again = ObjectFaceF::GetInstance(vertices, triangles);
    EXPECT_EQ(again.get(), first);
    EXPECT_FALSE(again->IsDisposed());
    EXPECT_EQ(Faces::FreeCount(), facesFree - 2);
    // The reused faces start as their own roots again.
    EXPECT_EQ(again->ToMesh()->Triangles().size(), 6u);
}

}  // namespace
}  // namespace Net3dBool

namespace Net3dBool {
namespace {

// The merge pass written plainly from its definition, on faces of our own, as the reference for
// the pooled and keyed pass.
std::vector<Triangle> PlainMerge(const std::vector<Triangle>& input) {
    std::vector<std::unique_ptr<FaceF>> faces;
    for (const auto& t : input) faces.push_back(std::make_unique<FaceF>(t[0], t[1], t[2]));
    for (std::size_t a = 0; a < faces.size(); ++a) {
        // Ordered pairs are needed, not just b > a, because the neighbour test can succeed for (a,
        // b) and fail for (b, a).
        for (std::size_t b = 0; b < faces.size(); ++b) {
            if (b == a) continue;
            FaceF& fa = *faces[a];
            FaceF& fb = *faces[b];
            int i = -1, j = -1;
            if (fa.SameFace(fb) || !fa.SamePlane(fb) || !FaceF::TryConfirmNeighbor(fa, fb, i, j)) continue;
            // With fa = (M, Q, R) and fb = (P, M, R), i is 0 and j is 1, so the new corner is fb's
            // vertex (1 + 2) % 3 = 0, which is P. It must be read before SetParent, after which
            // fb.Vertices() is fa's list.
            const Vector3 corner = fb.Vertices()[(j + 2) % 3];
            fa.Vertices()[i] = corner;
            fb.SetParent(fa);
        }
    }
    std::vector<Triangle> out;
    for (const auto& face : faces) {
        // An absorbed face shows its root's triangle, so without the root check a group would be
        // written once per member.
        if (!face->IsRoot() || face->Area() < ObjectFaceF::areaEpsilon) continue;
        out.push_back({face->Vertices()[0], face->Vertices()[1], face->Vertices()[2]});
    }
    return out;
}

// Big triangles on a few planes (some sharing edges), each split at edge midpoints again and
// again, a few degenerate slivers, all shuffled.
std::vector<Triangle> SplitSoup(std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Triangle> pieces{
        {Vector3(0, 0, 0), Vector3(8, 0, 0), Vector3(0, 8, 0)},
        {Vector3(8, 0, 0), Vector3(8, 8, 0), Vector3(0, 8, 0)},
        {Vector3(0, 0, 4), Vector3(8, 0, 4), Vector3(0, 8, 4)},
        {Vector3(0, 0, 0), Vector3(0, 8, 0), Vector3(-8, 0, 8)},
        {Vector3(0, 0, 0), Vector3(8, 0, 0), Vector3(0, -8, 0)},
    };
    for (int split = 0; split < 40; ++split) {
        const std::size_t which = random() % pieces.size();
        // A copy is needed: a, b and c refer into t, while the slot is overwritten and push_back
        // may move the storage.
        const Triangle t = pieces[which];
        const int edge = static_cast<int>(random() % 3);
        const Vector3& a = t[edge];
        const Vector3& b = t[(edge + 1) % 3];
        const Vector3& c = t[(edge + 2) % 3];
        const Vector3 mid = (a + b) * 0.5f;
        pieces[which] = {a, mid, c};
        pieces.push_back({mid, b, c});
    }
    for (int sliver = 0; sliver < 3; ++sliver) {
        const Triangle& t = pieces[random() % pieces.size()];
        // Repeating a corner gives zero area. The new triangle is complete before push_back can
        // invalidate t, which is not used afterwards.
        pieces.push_back({t[0], t[1], t[1]});
    }
    std::shuffle(pieces.begin(), pieces.end(), random);
    return pieces;
}

TEST(ObjectFaceF, PassMatchesThePlainDefinitionOnShuffledSplits) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        const auto input = SplitSoup(seed);
        const auto expected = PlainMerge(input);
        const auto out = Simplify(input);
        EXPECT_LT(out.size(), input.size()) << "seed " << seed;
        // Since merges depend on pair order, equality here means the pooled pass must act as if it
        // visited the pairs in the same order as the plain loops.
        EXPECT_TRUE(SameTriangles(out, expected)) << "seed " << seed << "\n" << Show(out) << "\n" << Show(expected);
    }
}

}  // namespace
}  // namespace Net3dBool

namespace Net3dBool {
namespace {

TEST(ObjectFaceF, ReinitialisingALiveInstanceReturnsItsFaces) {
    using Faces = CommonTool::ObjectPool<FaceF>;
    const std::vector<Vector3> vertices{P, M, R, M, Q, R};
    const std::vector<int> triangles{0, 1, 2, 3, 4, 5};
    auto faces = ObjectFaceF::GetInstance(vertices, triangles);
    const auto facesFree = Faces::FreeCount();
    faces->InitMember(vertices, std::vector<int>{0, 1, 2});
    EXPECT_EQ(Faces::FreeCount(), facesFree + 1);  // two back, one taken
    // Releasing the handle first leaves the explicit Dispose as the sole return to the pool;
    // afterwards both operations must refuse to work.
    ObjectFaceF* raw = faces.release();
    raw->Dispose();
    EXPECT_THROW(raw->MergeNeighbors(), std::logic_error);
    EXPECT_THROW(raw->ToMesh(), std::logic_error);
}

}  // namespace
}  // namespace Net3dBool
