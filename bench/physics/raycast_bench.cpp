// 10,000 raycasts against 1,000 static box colliders through PhysicsWorld::Raycast, and the
// same rays through a Bullet world holding the same boxes, queried directly (the anchor).
// Rounds alternate; the figure is the median of the per-round ratios (goal <= 1.2x).
#include "bench/support/Median.hpp"
#include "bench/support/Timing.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kColliders = 1000;
constexpr int kRays = 10000;
constexpr int kRounds = 9;

// A 10 x 10 x 10 grid, 3 apart: box 357 has x index 7, y index 5 and z index 3, so it sits at (21,
// 15, 9). The unit boxes leave gaps of 2 for rays to pass through.
engine::Vector3 BoxPosition(int i) {
    return {static_cast<float>(i % 10) * 3.0f, static_cast<float>((i / 10) % 10) * 3.0f, static_cast<float>(i / 100) * 3.0f};
}

// The anchor: the same bodies in a bare Bullet world.
class BareWorld {
public:
    BareWorld() {
        // One compound serves all the bodies, so it must outlive them.
        compound_.addChildShape(btTransform::getIdentity(), &shape_);
        for (int i = 0; i < kColliders; ++i) {
            const engine::Vector3 p = BoxPosition(i);
            // Mass 0 makes the body static. With no motion state, its place comes from
            // m_startWorldTransform.
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &compound_);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            // The world keeps plain pointers to the bodies. Holding each through a unique_ptr
            // keeps its address fixed while the vector grows.
            bodies_.push_back(std::make_unique<btRigidBody>(info));
            world_.addRigidBody(bodies_.back().get());
        }
        // This world is never stepped, so the bounds that rayTest searches are brought up to date
        // here.
        world_.updateAabbs();
    }
    // bodies_ is declared after world_ and so destroyed before it. Without this loop the world's
    // destructor would reach bodies already freed.
    ~BareWorld() {
        for (auto& body : bodies_) world_.removeRigidBody(body.get());
    }
    // The callback keeps the closest hit, but only whether there was one is returned, to match
    // what the engine's side counts.
    int Cast(const engine::Vector3& from, const engine::Vector3& to) {
        btCollisionWorld::ClosestRayResultCallback result(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z));
        world_.rayTest(result.m_rayFromWorld, result.m_rayToWorld, result);
        return result.hasHit() ? 1 : 0;
    }

private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    // Takes the addresses of the four members above, so it must stay below them: they are then
    // built before it and destroyed after it.
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    btBoxShape shape_{btVector3(0.5f, 0.5f, 0.5f)};
    btCompoundShape compound_;  // as the world builds a body: a compound of its colliders
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

struct Ray {
    engine::Vector3 from, to;
};


using hub::bench::Median;

}  // namespace

int main() {
    engine::Log::SetEcho(false);
    engine::Player player;
    for (int i = 0; i < kColliders; ++i) {
        auto& object = engine::SceneObject::Create("box");
        object.GetTransform().SetPosition(BoxPosition(i));
        object.AddComponent<engine::BoxCollider>();
    }
    player.Step(0.02);  // the world has built its bodies
    BareWorld bare;

    std::mt19937 random(7);
    // Box edges run from -0.5 to 27.5 on each axis, so this range covers the grid with a margin
    // where rays can miss.
    std::uniform_real_distribution<float> across(-2.0f, 29.0f);
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i) {
        // From z -10 to 40 each ray crosses the full depth of the grid, starting and ending
        // outside it.
        rays.push_back({{across(random), across(random), -10.0f}, {across(random), across(random), 40.0f}});
    }

    auto& world = engine::PhysicsWorld::Instance();
    int ourHits = 0, bareHits = 0;
    std::vector<double> ours, anchor, ratios;
    for (int round = 0; round < kRounds; ++round) {
        ours.push_back(hub::bench::SecondsFor([&] {
            ourHits = 0;
            for (const Ray& ray : rays) {
                const engine::Vector3 delta = ray.to - ray.from;
                // The direction is not normalised; the reach is given separately, and is at least
                // 50 because every ray spans that much in z.
                engine::RayQuery query{.origin = ray.from, .direction = delta, .maxDistance = delta.Magnitude()};
                ourHits += world.Raycast(query) ? 1 : 0;
            }
        }));
        anchor.push_back(hub::bench::SecondsFor([&] {
            bareHits = 0;
            // The end points go in as they are, since Bullet takes a segment, not a direction and
            // a length.
            for (const Ray& ray : rays) bareHits += bare.Cast(ray.from, ray.to);
        }));
        ratios.push_back(ours.back() / anchor.back());
    }
    // Seconds per pass become nanoseconds per ray: 0.002 s over 10,000 rays is 200 ns.
    std::printf("raycasts: %.0f ns ours, %.0f ns Bullet directly per ray (medians of %d alternating rounds; hits %d and %d)\n",
                Median(ours) * 1e9 / kRays, Median(anchor) * 1e9 / kRays, kRounds, ourHits, bareHits);
    std::printf("raycast ratio to Bullet directly: %.2fx (goal <= 1.20x)\n", Median(ratios));
    // The ratio means something only if both worlds hit equally often, so a mismatch is the
    // failing exit code, not a slow result.
    return ourHits == bareHits ? 0 : 1;
}
