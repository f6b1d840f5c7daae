#include "geometry/CommonTool/ObjectPool.hpp"
#include "geometry/FaceF.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace Net3dBool {
namespace {

using engine::Vector3;

const Vector3 P(0, 0, 0), Q(2, 0, 0), R(0, 2, 0), M(1, 0, 0);

bool Exactly(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST(FaceF, KeepsItsPlaneAsCreated) {
    const FaceF face(Vector3(0, 0, 3), Vector3(1, 0, 3), Vector3(0, 1, 3));
    EXPECT_TRUE(Exactly(face.PlaneNormal(), Vector3(0, 0, 1)));
    EXPECT_EQ(face.DisOrigin2plane(), 3.0f);
    EXPECT_TRUE(face.IsRoot());
    EXPECT_EQ(face.Area(), 0.5f);
    // Collinear corners have no normal; two such faces on one line lie on the "same plane".
    const FaceF line1(P, M, Q);
    const FaceF line2(Q, Vector3(3, 0, 0), Vector3(4, 0, 0));
    EXPECT_TRUE(Exactly(line1.PlaneNormal(), Vector3()));
    EXPECT_TRUE(line1.SamePlane(line2));
    EXPECT_FALSE(face.SamePlane(FaceF(Vector3(0, 0, 3), Vector3(0, 1, 3), Vector3(1, 0, 3))));  // facing away
    EXPECT_FALSE(face.SamePlane(FaceF(Vector3(0, 0, 3.001f), Vector3(1, 0, 3.001f), Vector3(0, 1, 3.001f))));
}

TEST(FaceF, NeighbourTestFindsTheCornerAtTheEndOfTheSharedEdge) {
    FaceF mqr(M, Q, R);
    FaceF pmr(P, M, R);
    int faCommon = 7, fbCommon = 7;
    EXPECT_TRUE(FaceF::TryConfirmNeighbor(mqr, pmr, faCommon, fbCommon));
    EXPECT_EQ(faCommon, 0);
    EXPECT_EQ(fbCommon, 1);
    EXPECT_FALSE(FaceF::TryConfirmNeighbor(pmr, mqr, faCommon, fbCommon));
    EXPECT_EQ(faCommon, -1);
    EXPECT_EQ(fbCommon, -1);
    // Two halves of a square share an edge but make a quadrilateral.
    const FaceF lower(P, Q, Vector3(2, 2, 0));
    const FaceF upper(P, Vector3(2, 2, 0), R);
    EXPECT_FALSE(FaceF::TryConfirmNeighbor(lower, upper, faCommon, fbCommon));
    EXPECT_FALSE(FaceF::TryConfirmNeighbor(upper, lower, faCommon, fbCommon));
}

TEST(FaceF, MergeGroupsShareTheRootsVertexList) {
    FaceF a(M, Q, R);
    FaceF b(P, M, R);
    FaceF c(Vector3(5, 0, 0), Vector3(6, 0, 0), Vector3(5, 1, 0));
    b.SetParent(a);
    a.Vertices()[0] = P;  // what a merge does to the group's triangle
    EXPECT_EQ(&b.Root(), &a);
    EXPECT_EQ(&b.Vertices(), &a.Vertices());
    EXPECT_EQ(b.Area(), 2.0f);  // the area of the root's current triangle
    EXPECT_TRUE(a.SameFace(b));
    a.SetParent(c);  // joins the whole group under c
    EXPECT_EQ(&b.Root(), &c);
    EXPECT_TRUE(a.SameFace(c) && b.SameFace(c));
    // Joining a group to itself changes nothing.
    c.SetParent(b);
    b.SetParent(a);
    EXPECT_TRUE(c.IsRoot());
    EXPECT_EQ(&a.Root(), &c);
}

TEST(FaceF, SameFaceMeansTheSameOrientedTriangle) {
    const FaceF face(P, Q, R);
    EXPECT_TRUE(face.SameFace(FaceF(Q, R, P)));
    EXPECT_TRUE(face.SameFace(FaceF(P, Vector3(2, 0.000001f, 0), R)));
    EXPECT_FALSE(face.SameFace(FaceF(P, R, Q)));
    EXPECT_FALSE(face.SameFace(FaceF(P, M, R)));
}

TEST(FaceF, BoxesApartByMoreThanEpsilon) {
    const FaceF face(P, Q, R);
    EXPECT_FALSE(FaceF::FaceClearOf(face, FaceF(Q, Vector3(3, 0, 0), Vector3(3, 1, 0))));  // touching
    EXPECT_TRUE(FaceF::FaceClearOf(face, FaceF(Vector3(2.1f, 0, 0), Vector3(3, 0, 0), Vector3(3, 1, 0))));
    EXPECT_FALSE(FaceF::FaceClearOf(face, FaceF(Vector3(2.1f, 0, 0), Vector3(3, 0, 0), Vector3(3, 1, 0)), 0.2f));
}

TEST(FaceF, PooledFaceGoesBackOnceAndComesBackFresh) {
    using Pool = CommonTool::ObjectPool<FaceF>;
    FaceF* face = Pool::Create([] { return std::make_unique<FaceF>(P, Q, R); });
    const auto freeBefore = Pool::FreeCount();
    face->Dispose();
    face->Dispose();
    EXPECT_TRUE(face->IsDisposed());
    EXPECT_EQ(Pool::FreeCount(), freeBefore + 1);
    FaceF* again = nullptr;
    ASSERT_TRUE(Pool::GetInstance(again));
    EXPECT_EQ(again, face);
    again->InitMember(M, Q, R);
    EXPECT_FALSE(again->IsDisposed());
    EXPECT_TRUE(again->IsRoot());
    EXPECT_TRUE(Exactly(again->Vertices()[0], M));
    again->Dispose();
    // A face the pool did not make is never taken in.
    const auto freeNow = Pool::FreeCount();
    { FaceF local(P, Q, R); }
    EXPECT_EQ(Pool::FreeCount(), freeNow);
}

}  // namespace
}  // namespace Net3dBool
