// 10,000 raycasts against 1,000 static 2D boxes through PhysicsWorld2D::Raycast, and the same
// rays through a Box2D world holding the same boxes, queried directly (the anchor). Rounds
// alternate; the figure is the median of the per-round ratios (goal <= 1.2x).
#include "bench/support/Median.hpp"
#include "bench/support/Timing.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/PhysicsWorld2D.hpp"

#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kColliders = 1000;
constexpr int kRays = 10000;
constexpr int kRounds = 9;

// 40 columns by 25 rows, 2 apart: box 999 is in column 39, row 24, at (78, 48). The row relies on
// integer division before the cast.
engine::Vector2 BoxPosition(int i) { return {static_cast<float>(i % 40) * 2.0f, static_cast<float>(i / 40) * 2.0f}; }

// The nearest fixture, as any Box2D program finds it.
class Closest : public b2RayCastCallback {
public:
    // Returning the fraction cuts the ray at this hit, so Box2D goes on to report only nearer
    // fixtures. Returning 0 would stop at whichever came first.
    float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float fraction) override {
        hit = true;
        return fraction;
    }
    bool hit = false;
};

// A b2BodyDef is static by default and CreateFixture enters the box in the broadphase, so this
// world can be queried without ever being stepped.
class BareWorld {
public:
    BareWorld() {
        for (int i = 0; i < kColliders; ++i) {
            b2BodyDef def;
            const engine::Vector2 p = BoxPosition(i);
            def.position.Set(p.x, p.y);
            b2PolygonShape box;
            // Half extents, so the box is 1 x 1. The hit counts agree only if a BoxCollider2D left
            // at its defaults has the same size.
            box.SetAsBox(0.5f, 0.5f);
            world_.CreateBody(&def)->CreateFixture(&box, 1.0f);
        }
    }
    // A new callback for each ray, so a hit doesn't carry over to the next one.
    int Cast(const engine::Vector2& from, const engine::Vector2& to) {
        Closest closest;
        world_.RayCast(&closest, b2Vec2(from.x, from.y), b2Vec2(to.x, to.y));
        return closest.hit ? 1 : 0;
    }

private:
    b2World world_{b2Vec2(0.0f, -9.81f)};
};

struct Ray {
    engine::Vector2 from, to;
};


using hub::bench::Median;

}  // namespace

int main() {
    engine::Log::SetEcho(false);
    engine::Player player;
    for (int i = 0; i < kColliders; ++i) {
        auto& object = engine::SceneObject::Create("box");
        const engine::Vector2 p = BoxPosition(i);
        object.GetTransform().SetPosition({p.x, p.y, 0});
        object.AddComponent<engine::BoxCollider2D>();
    }
    player.Step(0.02);  // the world has built its bodies
    BareWorld bare;

    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-2.0f, 80.0f);
    // Rows lie between y 0 and 48, so targets fall within the grid or just around it.
    std::uniform_real_distribution<float> up(-2.0f, 52.0f);
    std::vector<Ray> rays;
    // Rays start at y -5, below the lowest box edge at -0.5, so none begins inside a box. Braces
    // fix the order of the random draws.
    for (int i = 0; i < kRays; ++i) rays.push_back({{across(random), -5.0f}, {across(random), up(random)}});

    auto& world = engine::PhysicsWorld2D::Instance();
    int ourHits = 0, bareHits = 0;
    std::vector<double> ours, anchor, ratios;
    for (int round = 0; round < kRounds; ++round) {
        ours.push_back(hub::bench::SecondsFor([&] {
            // Reset each round, so the count printed at the end is for one pass over the rays.
            ourHits = 0;
            for (const Ray& ray : rays) {
                const engine::Vector2 delta{ray.to.x - ray.from.x, ray.to.y - ray.from.y};
                // Turning end points into direction and length is timed as part of our cost. From
                // (10, -5) to (13, -1) the delta is (3, 4) and the length 5.
                const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
                ourHits += world.Raycast(ray.from, delta, length) ? 1 : 0;
            }
        }));
        anchor.push_back(hub::bench::SecondsFor([&] {
            bareHits = 0;
            for (const Ray& ray : rays) bareHits += bare.Cast(ray.from, ray.to);
        }));
        // Both times come from the same round, so a slow spell of the machine tends to affect
        // both.
        ratios.push_back(ours.back() / anchor.back());
    }
    std::printf("2D raycasts: %.0f ns ours, %.0f ns Box2D directly per ray (medians of %d alternating rounds; hits %d and %d)\n",
                Median(ours) * 1e9 / kRays, Median(anchor) * 1e9 / kRays, kRounds, ourHits, bareHits);
    std::printf("2D raycast ratio to Box2D directly: %.2fx (goal <= 1.20x)\n", Median(ratios));
    // Differing hit counts mean the two worlds didn't answer the same question, so the run fails
    // however fast it was.
    return ourHits == bareHits ? 0 : 1;
}
