#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/EdgeCollider2D.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/physics/PhysicsWorld2D.hpp"
#include "engine/physics/PolygonCollider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::PhysicsWorld2D;
using engine::SceneObject;
using engine::Vector2;

class Physics2D : public hub::test::PlayerFixture {
protected:
    Physics2D() { engine::RegisterPhysicsTypes(); }

    template <class C>
    static C& Shape(const char* name, const engine::Vector3& position) {
        auto& object = SceneObject::Create(name);
        object.GetTransform().SetPosition(position);
        return object.AddComponent<C>();
    }
    void Steps(int count) { Frames(count, 0.02); }

    static std::string Names(const std::vector<engine::Collider2D*>& found) {
        std::vector<std::string> all;
        for (auto* collider : found) all.push_back(collider->GetSceneObject().Name());
        std::sort(all.begin(), all.end());
        std::string joined;
        for (const auto& name : all) joined += name + " ";
        return joined;
    }
};

TEST_F(Physics2D, ABoxFallsOntoAnEdgeAndAKinematicBodyKeepsItsPlace) {
    auto& ground = Shape<engine::EdgeCollider2D>("ground", {0, 0, 0});
    ground.points = {{-5, 0}, {0, 0}, {5, 0}};
    auto& crate = Shape<engine::BoxCollider2D>("crate", {0, 2, 0}).GetSceneObject();
    crate.AddComponent<engine::Rigidbody2D>();
    auto& lift = Shape<engine::CircleCollider2D>("lift", {3, 2, 0}).GetSceneObject();
    auto& liftBody = lift.AddComponent<engine::Rigidbody2D>();
    liftBody.bodyType = static_cast<int>(engine::BodyType2D::Kinematic);
    Steps(150);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(lift.GetTransform().Position().y, 2.0f);
    lift.GetTransform().SetPosition({3, 2.1f, 0});
    Steps(1);
    EXPECT_NEAR(liftBody.Velocity().y, 5.0f, 1e-3f);
}

TEST_F(Physics2D, QueriesHonourTheLayerMaskAndTheDepthRange) {
    Shape<engine::BoxCollider2D>("near", {0, 0, 0});
    Shape<engine::CircleCollider2D>("deep", {2, 0, 50});
    auto& other = Shape<engine::PolygonCollider2D>("other", {-2, 0, 0});
    other.points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}};
    other.GetSceneObject().SetLayer(6);
    Steps(1);
    auto& world = PhysicsWorld2D::Instance();
    const engine::Filter2D shallow{.minDepth = -10, .maxDepth = 10};
    const engine::Filter2D noLayer6{.layerMask = ~(1u << 6)};
    struct Case {
        const char* what;
        std::vector<engine::Collider2D*> found;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"point inside", world.OverlapPoint({0.4f, 0.4f}), "near "},
        {"point outside the triangle's slope", world.OverlapPoint({-1.6f, 0.4f}), ""},
        {"wide circle", world.OverlapCircle({0, 0}, 2.0f), "deep near other "},
        {"wide circle, shallow", world.OverlapCircle({0, 0}, 2.0f, shallow), "near other "},
        {"wide circle, not layer 6", world.OverlapCircle({0, 0}, 2.0f, noLayer6), "deep near "},
        {"long box", world.OverlapBox({0, 0}, {5, 0.2f}, 0.0f), "deep near other "},
        {"long box upright", world.OverlapBox({0, 0}, {5, 0.2f}, 90.0f), "near "},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(c.found), c.expected) << c.what;

    auto hit = world.Raycast({-10, 0}, {1, 0}, 100.0f, noLayer6);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->GetSceneObject().Name(), "near");
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    EXPECT_FALSE(world.Raycast({-10, 0}, {1, 0}, 7.0f).has_value());
}

TEST_F(Physics2D, ABadPolygonIsLeftOutWithAnErrorNamingItsObject) {
    auto& bad = Shape<engine::PolygonCollider2D>("shard", {0, 0, 0});
    bad.points = {{0, 0}, {1, 0}};
    Steps(1);
    EXPECT_TRUE(log.Contains("PolygonCollider2D on shard: needs 3 to 8 points"));
    EXPECT_TRUE(PhysicsWorld2D::Instance().OverlapPoint({0.5f, 0}).empty());
}

}  // namespace
