/*
 * Checks the one-component setters for transforms and rect transforms, each of which must leave
 * the other components as they were. A table pairs each transform setter with the world position,
 * local position and scale expected after it, so a setter that writes to the wrong space or axis
 * shows up in at least one of the three.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/RectTransform.hpp"
#include "interaction/NubiUtilsTransformExtension.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Vector2;
using engine::Vector3;
using X = hub::NubiUtilsTransformExtension;

class Setters : public hub::test::PlayerFixture {};

TEST_F(Setters, EachSetterReplacesOneComponentAndKeepsTheOthers) {
    struct Case {
        void (*set)(engine::Transform&, float);
        Vector3 position, localPosition, localScale;  // after setting 9 on a child at local (1, 2, 3)
    };
    // The parent sits at (10, 20, 30): world and local positions differ by that.
    const Case cases[] = {
        {&X::SetPosX, {9, 22, 33}, {-1, 2, 3}, {1, 1, 1}},
        {&X::SetPosY, {11, 9, 33}, {1, -11, 3}, {1, 1, 1}},
        {&X::SetPosZ, {11, 22, 9}, {1, 2, -21}, {1, 1, 1}},
        {&X::SetLocalPosX, {19, 22, 33}, {9, 2, 3}, {1, 1, 1}},
        {&X::SetLocalPosY, {11, 29, 33}, {1, 9, 3}, {1, 1, 1}},
        {&X::SetLocalPosZ, {11, 22, 39}, {1, 2, 9}, {1, 1, 1}},
        {&X::SetLocalScaleX, {11, 22, 33}, {1, 2, 3}, {9, 1, 1}},
        {&X::SetLocalScaleY, {11, 22, 33}, {1, 2, 3}, {1, 9, 1}},
        {&X::SetLocalScaleZ, {11, 22, 33}, {1, 2, 3}, {1, 1, 9}},
    };
    auto& parent = engine::SceneObject::Create("parent");
    parent.GetTransform().SetPosition({10, 20, 30});
    for (const Case& c : cases) {
        // A new child for each case, so that no setter sees what an earlier one wrote.
        auto& child = engine::SceneObject::Create("child");
        // With false the child keeps its local values instead of its place in the world.
        child.GetTransform().SetParent(&parent.GetTransform(), false);
        child.GetTransform().SetLocalPosition({1, 2, 3});
        // Under a parent at x = 10, world x 9 means local 9 - 10 = -1, while local x 9 means world
        // 10 + 9 = 19.
        c.set(child.GetTransform(), 9);
        EXPECT_EQ(child.GetTransform().Position(), c.position);
        EXPECT_EQ(child.GetTransform().LocalPosition(), c.localPosition);
        EXPECT_EQ(child.GetTransform().LocalScale(), c.localScale);
    }
    auto& rect = engine::SceneObject::Create("rect").AddComponent<engine::RectTransform>();
    rect.SetAnchoredPosition({5, 6});
    rect.SetSizeDelta({50, 60});
    // The setters run in pairs before anything is checked: (5, 6) becomes (7, 6) and then (7, 8),
    // so the second must keep what the first wrote.
    X::SetAnchoredPosX(rect, 7);
    X::SetAnchoredPosY(rect, 8);
    // Width and height are written to the size delta, x and y in turn: (50, 60), (70, 60), (70,
    // 80).
    X::SetWidth(rect, 70);
    X::SetHeight(rect, 80);
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(7, 8));
    EXPECT_EQ(rect.SizeDelta(), Vector2(70, 80));
}

}  // namespace
