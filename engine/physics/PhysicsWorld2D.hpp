#pragma once

#include "engine/core/HookSlot.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/physics/ContactEvents.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Collider2D;
class Joint2D;
class Rigidbody2D;
class SceneObject;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Vector2 point{};
    Vector2 normal{};
    float distance = 0.0f;
};

// Which colliders a 2D query takes: layers, and depth (the object's z) within [minDepth, maxDepth].
struct Filter2D {
    std::uint32_t layerMask = 0xFFFFFFFFu;
    float minDepth = -1e30f;
    float maxDepth = 1e30f;
};

// The 2D world of the current player, stepped in the PhysicsWorld phase like the 3D one, its
// contacts delivered as "...2D" messages in the Contacts phase. Process-wide; emptied with the player.
class PhysicsWorld2D {
public:
    static PhysicsWorld2D& Instance();
    static bool Exists();

    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    Vector2 Gravity() const;
    void SetGravity(const Vector2& gravity);

    // The nearest collider along the ray (distance unlimited by default).
    std::optional<RaycastHit2D> Raycast(const Vector2& origin, const Vector2& direction, float distance = 1e30f,
                                        const Filter2D& filter = {});
    // Every collider along the ray, nearest first.
    std::vector<RaycastHit2D> RaycastAll(const Vector2& origin, const Vector2& direction, float distance = 1e30f,
                                         const Filter2D& filter = {});
    // The overlaps answer every collider touched.
    std::vector<Collider2D*> OverlapPoint(const Vector2& point, const Filter2D& filter = {});
    std::vector<Collider2D*> OverlapCircle(const Vector2& center, float radius, const Filter2D& filter = {});
    // A box of full `size`, turned by `angle` degrees.
    std::vector<Collider2D*> OverlapBox(const Vector2& center, const Vector2& size, float angle, const Filter2D& filter = {});
    std::vector<Collider2D*> OverlapPointAll(const Vector2& point, const Filter2D& filter = {}) { return OverlapPoint(point, filter); }
    std::vector<Collider2D*> OverlapCircleAll(const Vector2& center, float radius, const Filter2D& filter = {}) {
        return OverlapCircle(center, radius, filter);
    }
    std::vector<Collider2D*> OverlapBoxAll(const Vector2& center, const Vector2& size, float angle, const Filter2D& filter = {}) {
        return OverlapBox(center, size, angle, filter);
    }

    // Whether contacts between layers a and b are ignored (both ways); no pair is by default.
    // Queries go by their own layer mask, not by this matrix.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    ContactEvents& Contacts() { return contacts_; }

    // Internal: the components' side.
    void MarkChanged(SceneObject& object);
    void MarkJointChanged(InstanceId joint);
    void Step(float dt);

    struct Impl;

private:
    PhysicsWorld2D();
    void Rebuild();
    void RebuildBody(InstanceId object);
    void RebuildJoint(InstanceId joint);
    void BreakJoints(float dt);
    void ApplyLayerMatrix();
    void DeliverEvents();
    bool Passes(const Collider2D& collider, const Filter2D& filter) const;

    std::unique_ptr<Impl> impl_;
    std::vector<InstanceId> changed_;
    std::vector<InstanceId> changedJoints_;
    struct BrokenJoint {
        InstanceId object;
        InstanceId joint;
    };
    std::vector<BrokenJoint> brokenJoints_;  // delivered with the contacts
    std::vector<std::uint32_t> layerMasks_;  // per layer: the layers it makes contacts with
    ContactEvents contacts_{"2D"};
    HookSlot stepHook_;
    HookSlot contactsHook_;
};

}  // namespace engine
