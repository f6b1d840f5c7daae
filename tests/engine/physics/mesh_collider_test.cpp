/*
 * Checks mesh colliders as floors, as ray targets, in setups they cannot serve, and through their
 * reflected mesh field. Helpers build small meshes by hand, a box and a sloping quad, whose
 * surfaces lie at heights that are easy to compute. Tests then step the world and compare resting
 * heights, ray hits and log lines with those numbers. Rays are cast only after at least one step
 * has run on the new colliders.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Mesh.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <cmath>
#include <vector>

namespace {

using engine::Mesh;
using engine::MeshCollider;
using engine::PhysicsWorld;
using engine::SceneObject;
using engine::Vector3;

class MeshColliders : public hub::test::PlayerFixture {
protected:
    MeshColliders() { engine::RegisterPhysicsTypes(); }

    // A box from `low` to `high`: 8 corners, 12 outward triangles.
    static Mesh& Cuboid(const Vector3& low, const Vector3& high) {
        auto& mesh = Mesh::Create("cuboid");
        std::vector<Vector3> corners;
        // The bits of i choose the corner: bit 0 takes high x, bit 1 high y, bit 2 high z. So i =
        // 5 gives (high.x, low.y, high.z). The face table below relies on this numbering.
        for (int i = 0; i < 8; ++i) {
            corners.push_back({i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z});
        }
        mesh.SetVertices(corners);
        // Six indices per face, in the order low z, high z, low y, high y, low x, high x. The
        // winding decides which way a triangle faces: for 0, 2, 1 the edges run along +y and +x,
        // and their cross product points to -z, out of the box.
        const int faces[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                             2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        mesh.SetTriangles(faces);
        return mesh;
    }
    // One sloping quad rising along x: y = x, from x = -1 to 1, z from -1 to 1.
    static Mesh& Ramp() {
        auto& mesh = Mesh::Create("ramp");
        const Vector3 corners[] = {{-1, -1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, 1, 1}};
        mesh.SetVertices(corners);
        // Both triangles are wound so that their cross product points up and towards -x, the side
        // from which the ray in the test arrives.
        const int faces[] = {0, 2, 1, 1, 2, 3};
        mesh.SetTriangles(faces);
        return mesh;
    }
    static MeshCollider& Floor(Mesh& mesh, bool convex) {
        auto& object = SceneObject::Create("floor");
        // With a unit cube from -0.5 to 0.5, this offset puts the top of the floor at y = 0, and
        // the scale stretches it from -5 to 5 in x and z.
        object.GetTransform().SetPosition({0, -0.5f, 0});
        object.GetTransform().SetLocalScale({10, 1, 10});  // a unit cube, scaled out
        auto& collider = object.AddComponent<MeshCollider>();
        collider.convex = convex;
        collider.SetSharedMesh(&mesh);
        return collider;
    }
    static SceneObject& Crate(const Vector3& at) {
        auto& crate = SceneObject::Create("crate");
        crate.GetTransform().SetPosition(at);
        crate.AddComponent<engine::BoxCollider>();
        crate.AddComponent<engine::Rigidbody>();
        return crate;
    }
    void Steps(int count) { Frames(count, 0.02); }
};

TEST_F(MeshColliders, ABoxRestsOnAMeshFloorConvexOrNotAndTouchesIt) {
    for (bool convex : {true, false}) {
        SCOPED_TRACE(convex ? "convex hull" : "triangles");
        auto& floor = Floor(Cuboid({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), convex);
        auto& crate = Crate({1, 3, 2});
        // Three seconds are ample: the fall of 2.5 units takes about 0.7 s, and the rest lets the
        // crate settle with its centre half a unit above the floor.
        Steps(150);
        EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f);
        EXPECT_NE(PhysicsWorld::Instance().Contacts().Find(crate.GetComponent<engine::BoxCollider>()->GetInstanceId(),
                                                           floor.GetInstanceId()),
                  nullptr);
        // Another mesh, set on the live collider, is taken up: a floor one unit higher.
        floor.SetSharedMesh(&Cuboid({-0.5f, -0.5f, -0.5f}, {0.5f, 1.5f, 0.5f}));
        // The crate is lifted first, since the raised floor now fills the space where it was
        // lying.
        crate.GetTransform().SetPosition({1, 4, 2});
        Steps(150);
        EXPECT_NEAR(crate.GetTransform().Position().y, 1.5f, 0.02f);
        engine::DestroyImmediate(floor.GetSceneObject());
        engine::DestroyImmediate(crate);
    }
}

TEST_F(MeshColliders, RaysHitTheTrianglesOfAMeshAndNameTheColliderTheyHit) {
    auto& object = SceneObject::Create("ramp and block");
    auto& ramp = object.AddComponent<MeshCollider>();
    ramp.SetSharedMesh(&Ramp());
    auto& block = object.AddComponent<engine::BoxCollider>();
    // The block spans x from 4.5 to 5.5 and the ramp from -1 to 1. Both sit on one object, so only
    // the collider in the hit tells them apart, and x = 2.5 falls in the gap between them.
    block.center = {5, 0, 0};
    Steps(1);
    auto& world = PhysicsWorld::Instance();
    auto onRamp = world.Raycast({.origin = {0.5f, 10, 0}, .direction = {0, -1, 0}});
    ASSERT_TRUE(onRamp.has_value());
    EXPECT_EQ(onRamp->collider, &ramp);
    // The ramp follows y = x, so at x = 0.5 the ray from y = 10 travels 9.5.
    EXPECT_NEAR(onRamp->distance, 9.5f, 1e-3f);
    const float slope = std::sqrt(0.5f);
    // A slope of 45 degrees has normal components of sqrt(1/2), about 0.707. Absolute values
    // accept a normal pointing to either side.
    EXPECT_NEAR(std::fabs(onRamp->normal.x), slope, 1e-3f);
    EXPECT_NEAR(std::fabs(onRamp->normal.y), slope, 1e-3f);
    auto onBlock = world.Raycast({.origin = {5, 10, 0}, .direction = {0, -1, 0}});
    ASSERT_TRUE(onBlock.has_value());
    EXPECT_EQ(onBlock->collider, &block);
    EXPECT_FALSE(world.Raycast({.origin = {2.5f, 10, 0}, .direction = {0, -1, 0}}).has_value());
}

TEST_F(MeshColliders, AMeshThatCannotServeIsLeftOutOrKeptSolidWithAnErrorLine) {
    struct Case {
        const char* what;
        bool convex, trigger, dynamic, withMesh;
        const char* says;
        bool blocks;  // a ray still meets it
    };
    const Case cases[] = {
        {"triangles on a dynamic body", false, false, true, true, "a mesh that is not convex cannot move with a dynamic body; it is left out", false},
        {"triangles as a trigger", false, true, false, true, "only a convex mesh can be a trigger; it stays solid", true},
        {"no mesh", true, false, false, false, "it has no mesh; it is left out", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing keeps an error line from the previous case from satisfying this one.
        log.Clear();
        auto& object = SceneObject::Create("odd");
        auto& collider = object.AddComponent<MeshCollider>();
        collider.convex = c.convex;
        collider.isTrigger = c.trigger;
        if (c.withMesh) collider.SetSharedMesh(&Cuboid({-1, -1, -1}, {1, 1, 1}));
        // Without gravity the body stays at the origin, under the ray, so a miss means the shape
        // is absent and not that it fell away.
        if (c.dynamic) object.AddComponent<engine::Rigidbody>().useGravity = false;
        Steps(1);
        EXPECT_TRUE(log.Contains(std::string("MeshCollider on odd: ") + c.says));
        // Triggers are excluded, so a hit in the trigger case proves that the mesh stayed solid.
        const auto hit = PhysicsWorld::Instance().Raycast({.origin = {0, 10, 0}, .direction = {0, -1, 0}, .includeTriggers = false});
        EXPECT_EQ(hit.has_value(), c.blocks);
        engine::DestroyImmediate(object);
    }
}

}  // namespace

namespace {

// Templates and copies reach the mesh through the reflected field: a reference to a mesh sets
// it, one to another kind of object does not fit, and nothing clears it.
TEST_F(MeshColliders, TheMeshIsAReflectedReferenceField) {
    auto& mesh = Cuboid({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    auto& collider = SceneObject::Create("floor").AddComponent<MeshCollider>();
    const engine::FieldInfo* field = collider.GetTypeInfo()->FindField("sharedMesh");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->type, engine::ValueType::Object);
    // The field's setter takes an instance id and returns whether the value was accepted; the mesh
    // is then found behind that id.
    ASSERT_TRUE(field->set(collider, engine::Value(engine::ObjectRef{mesh.GetInstanceId()})));
    EXPECT_EQ(collider.SharedMesh(), &mesh);
    EXPECT_EQ(field->get(collider).AsObject()->id, mesh.GetInstanceId());
    // A scene object's id is refused, and the next check makes sure the refusal left the earlier
    // mesh in place.
    EXPECT_FALSE(field->set(collider, engine::Value(engine::ObjectRef{collider.GetSceneObject().GetInstanceId()})));
    EXPECT_EQ(collider.SharedMesh(), &mesh);
    // kNoInstance counts as a valid value: the setter accepts it and the collider ends up without
    // a mesh.
    ASSERT_TRUE(field->set(collider, engine::Value(engine::ObjectRef{engine::kNoInstance})));
    EXPECT_EQ(collider.SharedMesh(), nullptr);
}

}  // namespace
