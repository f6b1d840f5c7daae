// 1,000 dynamic 2D boxes falling onto the ground and piling up, 600 fixed steps: the player's
// frames (our 2D world's step, pose sync and contact events delivered) against a Box2D world
// of the same bodies stepped directly with no events (the anchor). Each round builds both
// afresh, outside the timing; rounds alternate; the figure is the median of the ratios
// (goal <= 1.5x).
#include "bench/support/Median.hpp"
#include "bench/support/Timing.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"

#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kBodies = 1000;
constexpr int kSteps = 600;
constexpr int kRounds = 3;
constexpr double kStep = 0.02;

b2Vec2 Start(int i) { return {static_cast<float>(i % 40) * 1.5f, 1.0f + static_cast<float>(i / 40) * 1.5f}; }

class BareWorld {
public:
    BareWorld() {
        b2BodyDef groundDef;
        groundDef.position.Set(30, -0.5f);
        b2PolygonShape ground;
        ground.SetAsBox(40, 0.5f);
        world_.CreateBody(&groundDef)->CreateFixture(&ground, 1.0f);
        for (int i = 0; i < kBodies; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = Start(i);
            b2PolygonShape box;
            box.SetAsBox(0.5f, 0.5f);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.density = 1.0f;
            fixture.friction = 0.4f;
            world_.CreateBody(&def)->CreateFixture(&fixture);
        }
    }
    void Step() { world_.Step(static_cast<float>(kStep), 8, 3); }

private:
    b2World world_{b2Vec2(0.0f, -9.81f)};
};

void BuildScene() {
    auto& ground = engine::SceneObject::Create("ground");
    ground.GetTransform().SetPosition({30, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider2D>().size = {80, 1};
    for (int i = 0; i < kBodies; ++i) {
        auto& object = engine::SceneObject::Create("box");
        const b2Vec2 p = Start(i);
        object.GetTransform().SetPosition({p.x, p.y, 0});
        object.AddComponent<engine::BoxCollider2D>();
        object.AddComponent<engine::Rigidbody2D>();
    }
}


using hub::bench::Median;

}  // namespace

int main() {
    engine::Log::SetEcho(false);
    std::vector<double> ours, anchor, ratios;
    for (int round = 0; round < kRounds; ++round) {
        {
            engine::Player player;
            BuildScene();
            ours.push_back(hub::bench::SecondsFor([&] {
                for (int i = 0; i < kSteps; ++i) player.Step(kStep);
            }));
        }
        {
            auto bare = std::make_unique<BareWorld>();
            anchor.push_back(hub::bench::SecondsFor([&] {
                for (int i = 0; i < kSteps; ++i) bare->Step();
            }));
        }
        ratios.push_back(ours.back() / anchor.back());
    }
    std::printf("2D stepping: %.1f ms ours, %.1f ms Box2D directly for %d steps of %d bodies (medians of %d alternating rounds)\n",
                Median(ours) * 1e3, Median(anchor) * 1e3, kSteps, kBodies, kRounds);
    std::printf("2D step ratio to Box2D directly: %.2fx (goal <= 1.50x)\n", Median(ratios));
    return 0;
}
