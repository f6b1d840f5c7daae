// 1,000 dynamic boxes falling onto a floor and piling up, 600 fixed steps: the player's frames
// (our world's step, pose sync and contact events delivered to a receiver of enter, stay and
// exit on every box) against a Bullet world of the same bodies stepped directly with no events
// (the anchor). Each round builds both afresh, outside the timing; which one runs first
// alternates; the figure is the median of the ratios (goal <= 1.5x).
#include "bench/support/Median.hpp"
#include "bench/support/Timing.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kBodies = 1000;
constexpr int kSteps = 600;
constexpr int kRounds = 5;
constexpr double kStep = 0.02;
constexpr float kFriction = 0.6f;     // a collider's default material
constexpr float kAngularDrag = 0.05f; // a rigid body's default

btVector3 Start(int i) { return {static_cast<float>(i % 10) * 1.5f, 1.0f + static_cast<float>(i / 100) * 1.5f, static_cast<float>((i / 10) % 10) * 1.5f}; }

class BareWorld {
public:
    BareWorld() {
        compound_.addChildShape(btTransform::getIdentity(), &box_);
        floorCompound_.addChildShape(btTransform::getIdentity(), &floorBox_);
        // The same world as ours: the engine's default friction and angular drag.
        btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, &floorCompound_);
        floorInfo.m_startWorldTransform.setOrigin(btVector3(7, -0.5f, 7));
        floorInfo.m_friction = kFriction;
        bodies_.push_back(std::make_unique<btRigidBody>(floorInfo));
        world_.addRigidBody(bodies_.back().get());
        btVector3 inertia;
        compound_.calculateLocalInertia(1, inertia);
        for (int i = 0; i < kBodies; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &compound_, inertia);
            info.m_startWorldTransform.setOrigin(Start(i));
            info.m_friction = kFriction;
            info.m_angularDamping = kAngularDrag;
            bodies_.push_back(std::make_unique<btRigidBody>(info));
            world_.addRigidBody(bodies_.back().get());
        }
        world_.setGravity(btVector3(0, -9.81f, 0));
    }
    ~BareWorld() {
        for (auto& body : bodies_) world_.removeRigidBody(body.get());
    }
    void Step() { world_.stepSimulation(static_cast<btScalar>(kStep), 0, static_cast<btScalar>(kStep)); }

private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    btBoxShape box_{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape floorBox_{btVector3(20, 0.5f, 20)};
    btCompoundShape compound_, floorCompound_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

// Hears every contact of its box, as a script-bound collision component would.
class ContactCounter : public engine::Behaviour {
public:
    void Heard(engine::Value) { ++heard; }
    static inline long heard = 0;
};

void RegisterCounter() {
    engine::TypeRegistry::Register<ContactCounter, engine::Behaviour>("ContactCounter")
        .Method("OnCollisionEnter", &ContactCounter::Heard)
        .Method("OnCollisionStay", &ContactCounter::Heard)
        .Method("OnCollisionExit", &ContactCounter::Heard);
}

void BuildScene() {
    auto& floor = engine::SceneObject::Create("floor");
    floor.GetTransform().SetPosition({7, -0.5f, 7});
    floor.AddComponent<engine::BoxCollider>().size = {40, 1, 40};
    for (int i = 0; i < kBodies; ++i) {
        auto& object = engine::SceneObject::Create("box");
        const btVector3 p = Start(i);
        object.GetTransform().SetPosition({p.x(), p.y(), p.z()});
        object.AddComponent<engine::BoxCollider>();
        object.AddComponent<engine::Rigidbody>();
        object.AddComponent<ContactCounter>();
    }
}


using hub::bench::Median;

}  // namespace

int main() {
    engine::Log::SetEcho(false);
    RegisterCounter();
    std::vector<double> ours, anchor, ratios;
    auto runOurs = [&] {
        engine::Player player;
        BuildScene();
        ours.push_back(hub::bench::SecondsFor([&] {
            for (int i = 0; i < kSteps; ++i) player.Step(kStep);
        }));
    };
    auto runBare = [&] {
        BareWorld bare;
        anchor.push_back(hub::bench::SecondsFor([&] {
            for (int i = 0; i < kSteps; ++i) bare.Step();
        }));
    };
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            runOurs();
            runBare();
        } else {
            runBare();
            runOurs();
        }
        ratios.push_back(ours.back() / anchor.back());
    }
    std::printf("contact events heard: %ld\n", ContactCounter::heard);
    std::printf("stepping: %.1f ms ours, %.1f ms Bullet directly for %d steps of %d bodies (medians of %d alternating rounds)\n",
                Median(ours) * 1e3, Median(anchor) * 1e3, kSteps, kBodies, kRounds);
    std::printf("step ratio to Bullet directly: %.2fx (goal <= 1.50x)\n", Median(ratios));
    return 0;
}
