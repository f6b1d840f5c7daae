/*
 * Registers engine::Transform with Lua as Engine.Transform, together with engine::Component.
 * Member pointers in the table bind straight to the C++ methods, while three small wrappers handle
 * an optional argument and the change between size_t and int.
 */
#include "engine/core/Transform.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"

#include <optional>

namespace engine::lua {

namespace {

// Leaving out worldPositionStays in Lua counts as true.
bool SetParent(engine::Transform& transform, engine::Transform* parent, std::optional<bool> worldPositionStays) {
    return transform.SetParent(parent, worldPositionStays.value_or(true));
}

int ChildCount(const engine::Transform& transform) { return static_cast<int>(transform.ChildCount()); }

// The sign is tested before the cast, because -1 as size_t would turn into a huge index. An index
// past the last child goes to Transform::GetChild as it is.
engine::Transform* GetChild(const engine::Transform& transform, int index) {
    return index < 0 ? nullptr : transform.GetChild(static_cast<std::size_t>(index));
}

constexpr Member kMembers[] = {
    Method<&engine::Transform::Parent>("Parent"),
    Method<&SetParent>("SetParent"),
    Method<&ChildCount>("ChildCount"),
    Method<&GetChild>("GetChild"),
    Method<&engine::Transform::Find>("Find"),
    Method<&engine::Transform::GetSiblingIndex>("GetSiblingIndex"),
    Method<&engine::Transform::SetSiblingIndex>("SetSiblingIndex"),
    Method<&engine::Transform::LocalPosition>("LocalPosition"),
    Method<&engine::Transform::SetLocalPosition>("SetLocalPosition"),
    Method<&engine::Transform::Position>("Position"),
    Method<&engine::Transform::SetPosition>("SetPosition"),
    Method<&engine::Transform::LocalScale>("LocalScale"),
    Method<&engine::Transform::SetLocalScale>("SetLocalScale"),
    End(),
};

}  // namespace

void OpenTransform(LuaState& lua) {
    RegisterClass<engine::Transform, engine::Component>(lua, "Engine", "Transform", kMembers);
}

}  // namespace engine::lua
