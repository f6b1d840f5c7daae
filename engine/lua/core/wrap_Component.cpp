/*
 * Registers Component with the two getters that lead from a component to its scene object and
 * transform; OpenObject must come first, because Object supplies the inherited members.
 */
#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"

namespace engine::lua {

namespace {

constexpr Member kMembers[] = {
    Method<&engine::Component::GetSceneObject>("GetSceneObject"),
    Method<&engine::Component::GetTransform>("GetTransform"),
    End(),
};

}  // namespace

void OpenComponent(LuaState& lua) {
    RegisterClass<engine::Component, engine::Object>(lua, "Engine", "Component", kMembers);
}

}  // namespace engine::lua
