/*
 * Exercises the 2D physics world: falling and kinematic bodies, overlap queries, layer rules and
 * raycasts. Tests place shapes by name, step the world at least once, then ask it questions and
 * compare the names and distances it returns. Shapes keep a z coordinate, which serves as depth
 * for filtering although the simulation is flat. The layer matrix decides which bodies collide,
 * while queries obey only the filter passed to them.
 */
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
#include <cmath>
#include <cstdio>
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
        // The collider is returned rather than its object, so callers can set its shape at once
        // and reach the object through GetSceneObject.
        auto& object = SceneObject::Create(name);
        object.GetTransform().SetPosition(position);
        return object.AddComponent<C>();
    }
    void Steps(int count) { Frames(count, 0.02); }

    static std::string Names(const std::vector<engine::Collider2D*>& found) {
        // Names are sorted, so the order of overlap results does not matter. Each name is followed
        // by a space, and no hits give an empty string; expected values must be written the same
        // way.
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
    // The middle point lies right under the crate, so it lands where two edge segments meet and
    // must not catch or fall through there.
    ground.points = {{-5, 0}, {0, 0}, {5, 0}};
    auto& crate = Shape<engine::BoxCollider2D>("crate", {0, 2, 0}).GetSceneObject();
    crate.AddComponent<engine::Rigidbody2D>();
    auto& lift = Shape<engine::CircleCollider2D>("lift", {3, 2, 0}).GetSceneObject();
    auto& liftBody = lift.AddComponent<engine::Rigidbody2D>();
    // The field holds an int, so the enum value needs a cast.
    liftBody.bodyType = static_cast<int>(engine::BodyType2D::Kinematic);
    Steps(150);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(lift.GetTransform().Position().y, 2.0f);
    lift.GetTransform().SetPosition({3, 2.1f, 0});
    Steps(1);
    // Moving the object by hand by 0.1 within one step of 0.02 s must show up as a velocity of 0.1
    // / 0.02 = 5.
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
    // Every bit is set except bit 6, so only layer 6 is skipped.
    const engine::Filter2D noLayer6{.layerMask = ~(1u << 6)};
    struct Case {
        const char* what;
        std::vector<engine::Collider2D*> found;
        const char* expected;
    };
    // The queries run while this table is being built, so the shapes must be in place and stepped
    // beforehand. The point (-1.6, 0.4) lies within the triangle's bounding box but outside its
    // slope, which at that height is only 0.05 from the centre line. Turned upright, the thin box
    // no longer reaches the shapes at x = 2 and -2.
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

    // Unfiltered, this ray would meet the triangle first. With layer 6 masked out it goes on to
    // the box at x = -0.5, a distance of 9.5.
    auto hit = world.Raycast({-10, 0}, {1, 0}, 100.0f, noLayer6);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->GetSceneObject().Name(), "near");
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    // No filter applies here, but the triangle's side is crossed at x = -2.25, a distance of 7.75,
    // so a ray of length 7 ends before it.
    EXPECT_FALSE(world.Raycast({-10, 0}, {1, 0}, 7.0f).has_value());
}

TEST_F(Physics2D, ABadPolygonIsLeftOutWithAnErrorNamingItsObject) {
    auto& bad = Shape<engine::PolygonCollider2D>("shard", {0, 0, 0});
    bad.points = {{0, 0}, {1, 0}};
    Steps(1);
    EXPECT_TRUE(log.Contains("PolygonCollider2D on shard: needs 3 to 8 points"));
    // The point lies on the line between the two given points, so an empty answer shows that no
    // shape was made from them.
    EXPECT_TRUE(PhysicsWorld2D::Instance().OverlapPoint({0.5f, 0}).empty());
}

}  // namespace

namespace {

TEST_F(Physics2D, TheLayerMatrixDropsContactsBetweenIgnoredLayersButNotQueries) {
    auto& world = PhysicsWorld2D::Instance();
    // The setting stays in the world through all the cases below, until the call with false takes
    // it back.
    world.IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(world.GetIgnoreLayerCollision(9, 8)) << "both ways";
    EXPECT_FALSE(world.GetIgnoreLayerCollision(8, 8));
    struct Case {
        const char* what;
        int groundLayer, crateLayer;
        bool lands;
    };
    const Case cases[] = {
        {"ignored pair", 9, 8, false},
        {"ignored pair, other way round", 8, 9, false},
        {"pair left alone", 9, 9, true},
        {"default layers", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& ground = Shape<engine::BoxCollider2D>("ground", {0, -0.5f, 0});
        ground.size = {20, 1};
        ground.GetSceneObject().SetLayer(c.groundLayer);
        auto& crate = Shape<engine::BoxCollider2D>("crate", {0, 2, 0}).GetSceneObject();
        crate.SetLayer(c.crateLayer);
        crate.AddComponent<engine::Rigidbody2D>();
        // In two seconds a crate that nothing stops falls about 19.6 units, well past -5, while
        // one that lands has long come to rest.
        Steps(100);
        if (c.lands) EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f);
        else EXPECT_LT(crate.GetTransform().Position().y, -5.0f);
        // Queries go by their own mask, whatever the matrix says.
        EXPECT_EQ(Names(world.OverlapPoint({5, -0.5f})), "ground ");
        const engine::Filter2D onlyGround{.layerMask = 1u << c.groundLayer};
        auto hit = world.Raycast({5, 10}, {0, -1}, 100.0f, onlyGround);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->GetSceneObject().Name(), "ground");
        engine::DestroyImmediate(ground.GetSceneObject());
        engine::DestroyImmediate(crate);
    }
    // Taken back, the pair collides again, with bodies already built.
    auto& ground = Shape<engine::BoxCollider2D>("ground", {0, -0.5f, 0});
    ground.size = {20, 1};
    ground.GetSceneObject().SetLayer(9);
    auto& crate = Shape<engine::BoxCollider2D>("crate", {0, 2, 0}).GetSceneObject();
    crate.SetLayer(8);
    crate.AddComponent<engine::Rigidbody2D>();
    // One step creates the bodies under the old rule. The crate has barely moved by then, so it is
    // still above the ground when the pair is allowed to collide.
    Steps(1);
    world.IgnoreLayerCollision(8, 9, false);
    Steps(100);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f);
}

TEST_F(Physics2D, RaycastAllAnswersEveryColliderOnceNearestFirst) {
    // Made out of order; the edge crosses the ray twice but is one collider.
    Shape<engine::BoxCollider2D>("c", {8, 0, 0});
    Shape<engine::CircleCollider2D>("a", {2, 0, 0});
    auto& zigzag = Shape<engine::EdgeCollider2D>("b", {5, 0, 0});
    // At y = 0 the zigzag is crossed at x = 4.75 and 5.25. Only the nearer crossing may be
    // reported, and from either end of the ray it is 4.75 away.
    zigzag.points = {{-0.5f, -1}, {0, 1}, {0.5f, -1}};
    Shape<engine::BoxCollider2D>("aside", {5, 3, 0}).GetSceneObject().SetLayer(4);
    Steps(1);
    auto& world = PhysicsWorld2D::Instance();
    struct Case {
        const char* what;
        Vector2 origin, direction;
        float distance;
        engine::Filter2D filter;
        const char* expected;  // names and distances
    };
    // The direction (-2, 0) is not of unit length, yet the expected distances are in world units,
    // so it must be normalised before use. The mask ~1u drops layer 0, and the shape on layer 4
    // lies off the ray, so nothing remains.
    const Case cases[] = {
        {"whole ray", {0, 0}, {1, 0}, 100.0f, {}, "a@1.5 b@4.75 c@7.5 "},
        {"cut short", {0, 0}, {1, 0}, 6.0f, {}, "a@1.5 b@4.75 "},
        {"the other way", {10, 0}, {-2, 0}, 100.0f, {}, "c@1.5 b@4.75 a@7.5 "},
        {"masked", {0, 0}, {1, 0}, 100.0f, {.layerMask = ~1u}, ""},
        {"missing everything", {0, -5}, {1, 0}, 100.0f, {}, ""},
    };
    for (const Case& c : cases) {
        std::string found;
        for (const auto& hit : world.RaycastAll(c.origin, c.direction, c.distance, c.filter)) {
            char distance[16];
            // Rounding to hundredths hides float noise, so 4.7499 prints as 4.75. Joining the hits
            // into one string checks their order, number and distances together.
            std::snprintf(distance, sizeof distance, "%g", std::round(hit.distance * 100.0f) / 100.0f);
            found += hit.collider->GetSceneObject().Name() + "@" + distance + " ";
        }
        EXPECT_EQ(found, c.expected) << c.what;
    }
}

}  // namespace
