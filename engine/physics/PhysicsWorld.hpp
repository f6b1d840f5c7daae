#pragma once

#include "engine/core/HookSlot.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/ContactEvents.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace engine {

class Collider;
class Component;
class Rigidbody;
class SceneObject;

inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// What a ray query found.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // null for a collider without a body
    Vector3 point{};
    Vector3 normal{};
    float distance = 0.0f;
};

struct RayQuery {
    Vector3 origin{};
    Vector3 direction{};
    float maxDistance = 1e30f;  // "unlimited"
    std::uint32_t layerMask = kAllLayers;
    bool includeTriggers = true;
};

// The 3D world of the current player: one library body per scene object with colliders,
// stepped in the PhysicsWorld phase of each fixed step. Process-wide; emptied with the player.
class PhysicsWorld {
public:
    static PhysicsWorld& Instance();
    static bool Exists();

    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector3 Gravity() const;
    void SetGravity(const Vector3& gravity);

    // Whether layers a and b collide (both ways); all pairs do by default.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    std::optional<RaycastHit> Raycast(const RayQuery& query);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const RayQuery& query);

    // A sphere or a box swept along the query's ray: the first collider it meets. The hit's
    // distance is how far the shape travelled, its point where it touched.
    std::optional<RaycastHit> SphereCast(const RayQuery& query, float radius);
    std::optional<RaycastHit> BoxCast(const RayQuery& query, const Vector3& halfExtents, const Quaternion& rotation);

    // The colliders touching a sphere, or a box of half extents turned by `rotation`.
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask = kAllLayers,
                                         bool includeTriggers = true);
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                      std::uint32_t layerMask = kAllLayers, bool includeTriggers = true);

    // Internal: the components' side.
    void MarkChanged(SceneObject& object);
    void Forget(Collider& collider);
    void Forget(Rigidbody& body);
    void MarkJointChanged(InstanceId joint);

    // The contacts of the last step (collected after it, delivered in the Contacts phase).
    ContactEvents& Contacts() { return contacts_; }

    // One step of `dt` seconds: scripts' poses in, the library's step, poses out.
    void Step(float dt);

    struct Impl;

private:
    PhysicsWorld();
    void Rebuild();
    void RebuildJoint(InstanceId joint);
    void BreakJoints(float dt);
    void ApplySprings(float dt);
    void DeliverEvents();
    void RebuildBody(InstanceId object);
    std::vector<InstanceId> BodyObjects() const;
    // Hands each hit to `take`, nearest first.
    void Cast(const RayQuery& query, bool nearestOnly, const std::function<void(const RaycastHit&)>& take);

    std::unique_ptr<Impl> impl_;
    std::vector<InstanceId> changed_;
    std::vector<InstanceId> changedJoints_;
    struct BrokenJoint {
        InstanceId object;
        float force;
    };
    std::vector<BrokenJoint> brokenJoints_;  // delivered with the contacts
    std::vector<std::uint32_t> layerMasks_;  // per layer: the layers it collides with
    std::span<const ContactPair> TouchingPairs();
    std::vector<ContactPair> pairBuffer_;
    struct ShapeQuery;
    std::vector<Collider*> Overlap(const ShapeQuery& query);
    std::optional<RaycastHit> Sweep(const RayQuery& query, const ShapeQuery& shape);

    ContactEvents contacts_;
    HookSlot stepHook_;
    HookSlot contactsHook_;
};

}  // namespace engine
