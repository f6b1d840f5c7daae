/*
 * Checks that 3D and 2D colliders are found through the event system by raycasters attached to a
 * camera, nearest first. The fixture sets the camera back on the z axis; the tests place colliders
 * at different depths, run a frame and compare the names found at the centre of the view.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "engine/ui/events/Physics2DRaycaster.hpp"
#include "engine/ui/events/PhysicsRaycaster.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

namespace hub::test {
namespace {

using engine::SceneObject;
using engine::Vector3;

class Raycasters : public PlayerFixture {
protected:
    Raycasters() {
        // Comes first, so that the physics types are registered before a test adds a collider.
        engine::RegisterPhysicsTypes();
        system = &SceneObject::Create("EventSystem").AddComponent<engine::EventSystem>();
        auto& eye = SceneObject::Create("Camera");
        // Objects at z -3, 0 and 5 are then 7, 10 and 15 units away.
        eye.GetTransform().SetPosition({0, 0, -10});
        camera = &eye.AddComponent<engine::Camera>();
    }

    // The names the event system finds at the centre of the screen, topmost first.
    std::string NamesAtCentre() {
        engine::PointerEventData data;
        // Taken from the camera's target size, so the ray goes through the centre at whatever
        // resolution the test runs.
        data.position = {static_cast<float>(camera->TargetWidth()) / 2, static_cast<float>(camera->TargetHeight()) / 2};
        std::vector<engine::RaycastResult> results;
        system->RaycastAll(data, results);
        std::string names;
        // A space follows every name, the last one included, so the expected strings end in one.
        for (const auto& r : results) names += r.gameObject->Name() + " ";
        return names;
    }

    engine::EventSystem* system = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(Raycasters, ThreeDimensionalHitsComeNearestFirstWithinTheEventMask) {
    auto& raycaster = camera->GetSceneObject().AddComponent<engine::PhysicsRaycaster>();
    // Created farthest first, so creation order alone could not give the expected result.
    for (const auto& [name, z, layer] : {std::tuple{"far", 5.0f, 0}, {"near", 0.0f, 0}, {"masked", -3.0f, 4}}) {
        auto& object = SceneObject::Create(name);
        object.GetTransform().SetPosition({0, 0, z});
        object.SetLayer(layer);
        object.AddComponent<engine::BoxCollider>();
    }
    Frames(1, 0.02);
    EXPECT_EQ(NamesAtCentre(), "masked near far ");
    // Clears bit 4, the layer of "masked", and leaves the other bits set. The nearest object drops
    // out and the rest keep their order.
    raycaster.eventMask = ~(1u << 4);
    EXPECT_EQ(NamesAtCentre(), "near far ");
    camera->cullingMask = 0;  // what the camera does not see is not found either
    EXPECT_EQ(NamesAtCentre(), "");
}

TEST_F(Raycasters, TwoDimensionalHitsComeNearestToTheCameraFirst) {
    camera->orthographic = true;
    camera->GetSceneObject().AddComponent<engine::Physics2DRaycaster>();
    // From z -10 the distances are 12 for back and 9 for front, so front leads although it is
    // created last.
    for (const auto& [name, z] : {std::pair{"back", 2.0f}, {"front", -1.0f}}) {
        auto& object = SceneObject::Create(name);
        object.GetTransform().SetPosition({0, 0, z});
        object.AddComponent<engine::BoxCollider2D>();
    }
    auto& aside = SceneObject::Create("aside");
    // Three units off the view's axis, so a ray through the centre has to miss it.
    aside.GetTransform().SetPosition({3, 0, 0});
    aside.AddComponent<engine::BoxCollider2D>();
    Frames(1, 0.02);
    EXPECT_EQ(NamesAtCentre(), "front back ");
}

}  // namespace
}  // namespace hub::test
