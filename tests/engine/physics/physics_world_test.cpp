/*
 * Drives the physics world through fixed 0.02 s steps and compares body motion, sleeping, collider
 * queries and layer rules with values worked out from the scene's geometry. Tests place boxes with
 * a shared helper, add a Rigidbody where something must move, then step the world before reading
 * transforms or casting rays and shapes. The world is a single shared instance, reached through
 * PhysicsWorld::Instance(). Refused arguments are checked through the text they log as well as
 * through the empty result.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::BoxCollider;
using engine::PhysicsWorld;
using engine::Rigidbody;
using engine::SceneObject;
using engine::Vector3;

class Physics : public hub::test::PlayerFixture {
protected:
    // The fixture is constructed anew for each test, so this registration runs before any test
    // body adds a collider or body, and it has to tolerate being repeated.
    Physics() { engine::RegisterPhysicsTypes(); }

    // The size holds full edge lengths around the position, so the default box reaches 0.5 to
    // either side of its centre. The collider is returned rather than the object; callers that
    // need a Rigidbody or a layer go on through GetSceneObject().
    static BoxCollider& Box(const char* name, const Vector3& position, const Vector3& size = {1, 1, 1}) {
        auto& object = SceneObject::Create(name);
        object.GetTransform().SetPosition(position);
        auto& box = object.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }
    // Whole fixed steps: 0.02 s frames.
    void Steps(int count) { Frames(count, 0.02); }
};

TEST_F(Physics, ADroppedBoxComesToRestOnTheFloorAtHalfItsHeight) {
    // A height of 1 centred at y = -0.5 puts the top face exactly at y = 0, so a resting height
    // equals the half height of whatever stands on it.
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto& crate = Box("crate", {0, 3, 0}).GetSceneObject();
    auto& body = crate.AddComponent<Rigidbody>();
    // 200 steps are four seconds, enough for the crate to fall 2.5 units and settle. The x check
    // afterwards shows that landing did not push it sideways.
    Steps(200);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(body.Velocity().y, 0.0f, 0.05f);
    EXPECT_NEAR(crate.GetTransform().Position().x, 0.0f, 0.01f);
}

TEST_F(Physics, WithoutGravityABodyKeepsTheVelocityAScriptGaveIt) {
    auto& body = Box("drifter", {0, 0, 0}).GetSceneObject().AddComponent<Rigidbody>();
    body.useGravity = false;
    body.angularDrag = 0.0f;
    body.SetVelocity({1, 0, 0});
    Steps(50);  // one second
    EXPECT_NEAR(body.GetTransform().Position().x, 1.0f, 0.01f);
    EXPECT_NEAR(body.GetTransform().Position().y, 0.0f, 1e-4f);
}

TEST_F(Physics, ForceModesChangeTheVelocityByTheirRule) {
    struct Case {
        engine::ForceMode mode;
        float expected;  // x velocity after one step, for a push of 2 on a body of mass 4
    };
    // Force is divided by the mass and spread over the step: 2 / 4 * 0.02 = 0.01. Acceleration
    // leaves out the mass: 0.04. Impulse leaves out the time: 0.5. VelocityChange leaves out both
    // and adds the full 2.
    const std::vector<Case> cases{
        {engine::ForceMode::Force, 2.0f / 4.0f * 0.02f},
        {engine::ForceMode::Acceleration, 2.0f * 0.02f},
        {engine::ForceMode::Impulse, 2.0f / 4.0f},
        {engine::ForceMode::VelocityChange, 2.0f},
    };
    std::vector<Rigidbody*> bodies;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Spacing the bodies 10 apart along z keeps the unit boxes from touching while they are
        // pushed along x, so no contact alters a velocity.
        auto& body = Box("pushed", {0, 0, 10.0f * static_cast<float>(i)}).GetSceneObject().AddComponent<Rigidbody>();
        body.mass = 4.0f;
        body.useGravity = false;
        bodies.push_back(&body);
    }
    Steps(1);  // the bodies are built
    // One push per body, in the order of the cases, so index i names the same mode in both lists.
    for (std::size_t i = 0; i < cases.size(); ++i) bodies[i]->AddForce({2, 0, 0}, cases[i].mode);
    Steps(1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_NEAR(bodies[i]->Velocity().x, cases[i].expected, 1e-4f) << "mode " << i;
    }
}

TEST_F(Physics, AKinematicMoveGivesTheVelocityScriptsRead) {
    // The same move is made once through the transform and once through the body, and both must
    // give the same velocity. The platform is destroyed at the end of a pass so that the second
    // one starts without it.
    for (bool throughTheBody : {false, true}) {
        auto& object = Box("platform", {0, 0, 0}).GetSceneObject();
        auto& body = object.AddComponent<Rigidbody>();
        body.isKinematic = true;
        Steps(1);
        // 0.1 in one 0.02 s step
        if (throughTheBody) body.MovePosition({0.1f, 0, 0});
        else object.GetTransform().SetPosition({0.1f, 0, 0});
        Steps(1);
        // The velocity is derived from the distance covered in the step: 0.1 / 0.02 = 5.
        EXPECT_NEAR(body.Velocity().x, 5.0f, 1e-3f) << throughTheBody;
        EXPECT_NEAR(object.GetTransform().Position().x, 0.1f, 1e-6f);  // the world never pushes it back
        // A step without a new move covers no distance, so the derived velocity has to drop back
        // to zero instead of keeping the last value.
        Steps(1);
        EXPECT_NEAR(body.Velocity().x, 0.0f, 1e-6f) << "it stopped";
        engine::DestroyImmediate(object);
    }
}

TEST_F(Physics, ACapsuleStandsOnTheFloorOnItsEnd) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto& pill = SceneObject::Create("pill");
    pill.GetTransform().SetPosition({0, 2, 0});
    auto& capsule = pill.AddComponent<engine::CapsuleCollider>();
    capsule.radius = 0.25f;
    // The height includes the round ends, so half of it, 0.75, is the distance from the centre to
    // the lowest point and the expected resting height.
    capsule.height = 1.5f;
    auto& body = pill.AddComponent<Rigidbody>();
    // Without frozen rotation the capsule could tip over from its round end and come to rest lying
    // down, at a height of 0.25.
    body.constraints = engine::constraints::kFreezeRotation;
    Steps(150);
    EXPECT_NEAR(pill.GetTransform().Position().y, 0.75f, 0.02f);
}

TEST_F(Physics, ARestingBodyFallsAsleepAndWakesWhenAsked) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto& body = Box("crate", {0, 0.5f, 0}).GetSceneObject().AddComponent<Rigidbody>();
    // The crate starts at its resting height, so nothing has to fall first. The wait gives up
    // after 300 frames, which is six seconds.
    EXPECT_TRUE(FramesUntil([&] { return body.IsSleeping(); }, 300, 0.02));
    body.WakeUp();
    Steps(1);
    EXPECT_FALSE(body.IsSleeping());
}

TEST_F(Physics, OverlapsFindTheCollidersTheShapeTouches) {
    // The near faces of the left and right boxes lie 1.5 from the origin, which is why a reach of
    // 1.6 finds them and 1.4 does not. The far box starts at y = 9.5, beyond every shape used
    // here.
    Box("left", {-2, 0, 0});
    Box("right", {2, 0, 0}).GetSceneObject().SetLayer(4);
    Box("far", {0, 10, 0});
    Steps(1);
    // Sorting makes the comparison independent of the order in which the world reports overlaps.
    // Each name is followed by a space, so finding nothing gives an empty string.
    auto names = [](const std::vector<engine::Collider*>& found) {
        std::vector<std::string> all;
        for (auto* collider : found) all.push_back(collider->GetSceneObject().Name());
        std::sort(all.begin(), all.end());
        std::string joined;
        for (const auto& name : all) joined += name + " ";
        return joined;
    };
    auto& world = PhysicsWorld::Instance();
    // The box sizes below are half extents. Turned by 90 degrees about z, the 1.6 points along y
    // and only 0.1 is left along x, so neither box is reached.
    const auto turned = engine::Quaternion::Euler(0, 0, 90);  // the long side upright
    struct Case {
        const char* what;
        std::vector<engine::Collider*> found;
        const char* expected;
    };
    // The queries run while this table is built, so the world must already have been stepped. The
    // mask ~(1u << 4) clears only the bit of layer 4, which drops the right box.
    const std::vector<Case> cases{
        {"sphere reaching both", world.OverlapSphere({0, 0, 0}, 1.6f), "left right "},
        {"sphere short of both", world.OverlapSphere({0, 0, 0}, 1.4f), ""},
        {"sphere without layer 4", world.OverlapSphere({0, 0, 0}, 1.6f, ~(1u << 4)), "left "},
        {"long box", world.OverlapBox({0, 0, 0}, {1.6f, 0.1f, 0.1f}, engine::Quaternion{}), "left right "},
        {"long box turned", world.OverlapBox({0, 0, 0}, {1.6f, 0.1f, 0.1f}, turned), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(names(c.found), c.expected) << c.what;
    EXPECT_TRUE(world.OverlapSphere({0, 0, 0}, -1.0f).empty());
    EXPECT_TRUE(log.Contains("radius of 0 or more"));
}

TEST_F(Physics, ARayThroughAStackGivesItsCollidersNearestFirstHonouringMaskAndTriggers) {
    Box("low", {0, 0, 0});
    auto& middle = Box("middle", {0, 2, 0});
    auto& high = Box("high", {0, 4, 0});
    middle.GetSceneObject().SetLayer(3);
    high.isTrigger = true;
    Steps(1);
    // The names are left unsorted here, because the order of the hits is part of what is checked.
    auto names = [](const std::vector<engine::RaycastHit>& hits) {
        std::string joined;
        for (const auto& hit : hits) joined += hit.collider->GetSceneObject().Name() + " ";
        return joined;
    };
    // The direction has length 2 on purpose: distances must still come out in world units. From y
    // = 10 to the top of the high box at 4.5 is 5.5, not half of that.
    engine::RayQuery down{.origin = {0, 10, 0}, .direction = {0, -2, 0}};
    auto all = PhysicsWorld::Instance().RaycastAll(down);
    EXPECT_EQ(names(all), "high middle low ");
    // This has to be a fatal check, since the lines below index into the list.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NEAR(all[0].distance, 5.5f, 1e-3f);
    EXPECT_NEAR(all[0].point.y, 4.5f, 1e-3f);
    EXPECT_NEAR(all[0].normal.y, 1.0f, 1e-3f);

    engine::RayQuery noTriggers = down;
    noTriggers.includeTriggers = false;
    EXPECT_EQ(names(PhysicsWorld::Instance().RaycastAll(noTriggers)), "middle low ");

    engine::RayQuery notLayer3 = down;
    notLayer3.layerMask = engine::kAllLayers & ~(1u << 3);
    EXPECT_EQ(names(PhysicsWorld::Instance().RaycastAll(notLayer3)), "high low ");

    // Copied from the query without triggers, as the high box would otherwise be hit at 5.5,
    // within both lengths tried here.
    engine::RayQuery shortRay = noTriggers;
    shortRay.maxDistance = 7.0f;  // reaches y = 3: the middle box's top is at 2.5
    auto nearest = PhysicsWorld::Instance().Raycast(shortRay);
    EXPECT_FALSE(nearest.has_value());
    // Now the ray ends at y = 2, past the middle box's top, which it meets at a distance of 7.5.
    shortRay.maxDistance = 8.0f;
    nearest = PhysicsWorld::Instance().Raycast(shortRay);
    ASSERT_TRUE(nearest.has_value());
    EXPECT_EQ(nearest->collider, &middle);
    // The box has a collider but no Rigidbody, so the hit reports a null body.
    EXPECT_EQ(nearest->rigidbody, nullptr);
}

TEST_F(Physics, SweptShapesStopWhereTheyFirstTouch) {
    Box("wall", {0, 0, 5});
    Box("behind", {0, 0, 8});
    Box("beside", {2, 0, 0});  // a ray misses it by 1.5, a wide box does not
    Steps(1);
    auto& world = PhysicsWorld::Instance();
    const engine::RayQuery forward{.origin = {0, 0, 0}, .direction = {0, 0, 1}};
    struct Case {
        const char* what;
        std::optional<engine::RaycastHit> hit;
        float distance;  // the wall's near face is at 4.5
    };
    // The distance is how far the shape's centre travels before contact. The sphere stops its
    // radius short of the face: 4.5 - 0.5 = 4. The straight box stops at 4.5 - 0.25. Turned 45
    // degrees about y it leads with an edge, 0.25 * sqrt(2) or about 0.354 ahead of its centre,
    // and so stops near 4.146.
    const std::vector<Case> cases{
        {"sphere", world.SphereCast(forward, 0.5f), 4.0f},
        {"box", world.BoxCast(forward, {0.25f, 0.25f, 0.25f}, engine::Quaternion{}), 4.25f},
        {"box turned 45 degrees", world.BoxCast(forward, {0.25f, 0.25f, 0.25f}, engine::Quaternion::Euler(0, 45, 0)),
         4.5f - 0.25f * std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.hit.has_value()) << c.what;
        EXPECT_EQ(c.hit->collider->GetSceneObject().Name(), "wall") << c.what;
        EXPECT_NEAR(c.hit->distance, c.distance, 0.02f) << c.what;
        // The normal points out of the wall's near face, against the direction of the sweep.
        EXPECT_NEAR(c.hit->normal.z, -1.0f, 0.02f) << c.what;
    }
    const engine::RayQuery sideways{.origin = {0, 0, 0}, .direction = {1, 0, 0}, .maxDistance = 10.0f};
    // With half extents of 2 in y and z the box sweeps z from -2 to 2. The wall begins at z = 4.5,
    // so only the box at x = 2 is in the way.
    auto wide = world.BoxCast(sideways, {0.1f, 2.0f, 2.0f}, engine::Quaternion{});
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->collider->GetSceneObject().Name(), "beside");
    // A travel of 3 plus the radius of 0.5 reaches z = 3.5, one unit short of the wall.
    engine::RayQuery shortOne = forward;
    shortOne.maxDistance = 3.0f;
    EXPECT_FALSE(world.SphereCast(shortOne, 0.5f).has_value());
    EXPECT_FALSE(world.SphereCast(forward, 0.0f).has_value());
    EXPECT_TRUE(log.Contains("radius above 0"));
}

TEST_F(Physics, ADestroyedColliderLeavesTheWorldAtTheNextStep) {
    auto& box = Box("gone", {0, 0, 0});
    Steps(1);
    engine::RayQuery down{.origin = {0, 10, 0}, .direction = {0, -1, 0}};
    ASSERT_TRUE(PhysicsWorld::Instance().Raycast(down).has_value());
    engine::DestroyImmediate(box.GetSceneObject());
    // No step runs between the destruction and this ray, so the query itself must already leave
    // the destroyed collider out.
    EXPECT_FALSE(PhysicsWorld::Instance().Raycast(down).has_value());
}

TEST_F(Physics, LayerCollisionIsSymmetricAndRefusesLayersOutOfRange) {
    auto& world = PhysicsWorld::Instance();
    world.SetLayerCollision(2, 5, false);
    // Switched off as (2, 5) and read as (5, 2): one call has to cover both orders. Layer 2 still
    // collides with itself, so only the named pair changes.
    EXPECT_FALSE(world.LayersCollide(5, 2));
    EXPECT_TRUE(world.LayersCollide(2, 2));
    world.SetLayerCollision(40, 1, false);
    EXPECT_TRUE(log.Contains("layer out of range"));
}

}  // namespace
