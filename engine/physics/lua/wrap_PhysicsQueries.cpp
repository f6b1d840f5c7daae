/*
 * Lets Lua scripts query the physics world and read or set its gravity. Thin free functions pack
 * their arguments into a ray query, or pass them straight on, and forward to the single
 * PhysicsWorld instance. They are tabled as static members of an empty tag type, so scripts need
 * no object to call them on, while hits come back as a class of read-only fields.
 */
#include "engine/lua/Binder.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/lua/PhysicsBindings.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine::lua {

namespace {

using engine::PhysicsWorld;
using engine::RaycastHit;
using engine::Vector3;

// The world's static face for scripts, as a class table.
struct PhysicsTag {};

// Each ray function below builds its query here, so a default such as the layer mask is filled in
// by the caller, not by RayQuery.
engine::RayQuery Query(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask) {
    engine::RayQuery query;
    query.origin = origin;
    query.direction = direction;
    query.maxDistance = maxDistance;
    query.layerMask = mask;
    return query;
}

// The forms of Raycast differ in parameter count. With just an origin and a direction, the reach
// is 1e30 units, in effect unlimited, and all layers are tested; a miss is an empty optional.
std::optional<RaycastHit> Raycast2(const Vector3& o, const Vector3& d) {
    return PhysicsWorld::Instance().Raycast(Query(o, d, 1e30f, engine::kAllLayers));
}
std::optional<RaycastHit> Raycast3(const Vector3& o, const Vector3& d, float max) {
    return PhysicsWorld::Instance().Raycast(Query(o, d, max, engine::kAllLayers));
}
std::optional<RaycastHit> Raycast4(const Vector3& o, const Vector3& d, float max, std::uint32_t mask) {
    return PhysicsWorld::Instance().Raycast(Query(o, d, max, mask));
}
std::vector<RaycastHit> RaycastAll2(const Vector3& o, const Vector3& d) {
    return PhysicsWorld::Instance().RaycastAll(Query(o, d, 1e30f, engine::kAllLayers));
}
std::vector<RaycastHit> RaycastAll3(const Vector3& o, const Vector3& d, float max) {
    return PhysicsWorld::Instance().RaycastAll(Query(o, d, max, engine::kAllLayers));
}
std::vector<engine::Collider*> OverlapSphere(const Vector3& center, float radius) {
    return PhysicsWorld::Instance().OverlapSphere(center, radius);
}
Vector3 Gravity() { return PhysicsWorld::Instance().Gravity(); }
void SetGravity(const Vector3& g) { PhysicsWorld::Instance().SetGravity(g); }

constexpr Member kPhysics[] = {
    Function<&Raycast2, &Raycast3, &Raycast4>("Raycast"),
    Function<&RaycastAll2, &RaycastAll3>("RaycastAll"),
    Function<&OverlapSphere>("OverlapSphere"),
    StaticProperty<&Gravity, &SetGravity>("gravity"),
    End(),
};

constexpr Member kHit[] = {
    ReadOnlyField<&RaycastHit::collider>("collider"),
    ReadOnlyField<&RaycastHit::rigidbody>("rigidbody"),
    ReadOnlyField<&RaycastHit::point>("point"),
    ReadOnlyField<&RaycastHit::normal>("normal"),
    ReadOnlyField<&RaycastHit::distance>("distance"),
    End(),
};

}  // namespace

void OpenPhysicsQueries(LuaState& lua) {
    RegisterClass<RaycastHit>(lua, "Engine", "RaycastHit", kHit);
    RegisterClass<PhysicsTag>(lua, "Engine", "Physics", kPhysics);
}

}  // namespace engine::lua
