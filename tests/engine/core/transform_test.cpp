/*
 * Checks how transforms combine poses along the parent chain and how the hierarchy is edited and
 * searched. Tests build small trees through Make, change local or world values, and compare the
 * other side of the conversion. Apart from refused cycles, which are also looked for in the log,
 * results are read directly from the transforms without running a frame.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "tests/support/PlayerFixture.hpp"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Compares each axis within 1e-4, since a 90 degree rotation in floats does not give exact zeros.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformTest : public hub::test::PlayerFixture {
protected:
    engine::Transform& Make(const char* name, engine::Transform* parent = nullptr) {
        auto& t = engine::SceneObject::Create(name).GetTransform();
        // Passing false keeps the local values, so a new child takes on its parent's pose instead
        // of holding its place in the world.
        if (parent) t.SetParent(parent, false);
        return t;
    }
};

TEST_F(TransformTest, WorldPoseComposesParentTranslationRotationAndScale) {
    auto& parent = Make("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    auto& child = Make("child", &parent);
    child.SetLocalPosition({0, 0, 1});

    // Forward (+Z) turned 90 degrees about +Y points to +X; scale 2 doubles the offset.
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(parent.InverseTransformPoint(child.Position()), child.LocalPosition());

    // Relative to the parent at (10, 0, 0) this is (0, 4, 0). The turn about Y leaves it alone,
    // and dividing by the scale of 2 gives (0, 2, 0).
    child.SetPosition({10, 4, 0});
    ExpectNear(child.LocalPosition(), {0, 2, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalOneOnRequest) {
    auto& a = Make("a");
    a.SetLocalPosition({5, 0, 0});
    auto& b = Make("b");
    b.SetLocalPosition({1, 1, 1});

    // Keeping the world pose means recomputing the local one: (1, 1, 1) minus the parent's (5, 0,
    // 0) is (-4, 1, 1). Detaching with false then keeps those local numbers, which become the
    // world position.
    b.SetParent(&a, true);
    ExpectNear(b.Position(), {1, 1, 1});
    ExpectNear(b.LocalPosition(), {-4, 1, 1});

    b.SetParent(nullptr, false);
    ExpectNear(b.Position(), {-4, 1, 1});
}

TEST_F(TransformTest, CyclesAreRefused) {
    auto& a = Make("a");
    auto& b = Make("b", &a);
    // b is already below a, so this would close a loop. A refused call returns false and leaves
    // the parent as it was.
    EXPECT_FALSE(a.SetParent(&b));
    EXPECT_FALSE(a.SetParent(&a));
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "descendant"));
}

TEST_F(TransformTest, SiblingIndexAndPathLookup) {
    auto& root = Make("root");
    auto& first = Make("first", &root);
    auto& second = Make("second", &root);
    auto& leaf = Make("leaf", &second);

    EXPECT_EQ(first.GetSiblingIndex(), 0);
    second.SetAsFirstSibling();
    EXPECT_EQ(second.GetSiblingIndex(), 0);
    EXPECT_EQ(root.GetChild(1), &first);
    // An index past the end is clamped to the last place, which is 1 for two children.
    second.SetSiblingIndex(99);
    EXPECT_EQ(second.GetSiblingIndex(), 1);

    EXPECT_EQ(root.Find("second/leaf"), &leaf);
    EXPECT_EQ(root.Find("second/missing"), nullptr);
    EXPECT_EQ(root.Find(""), &root);
    EXPECT_TRUE(leaf.IsChildOf(root));
    EXPECT_EQ(&leaf.Root(), &root);
}

TEST_F(TransformTest, DestroyingAChildDetachesItFromItsParent) {
    auto& root = Make("root");
    auto& child = Make("child", &root);
    engine::DestroyImmediate(child.GetSceneObject());
    EXPECT_EQ(root.ChildCount(), 0u);
}

}  // namespace
