/*
 * Registers engine::Renderer with Lua as Engine.Renderer, derived from Component. The sprite,
 * mesh, line and trail renderers name it as their base, and OpenRender opens it before them.
 */
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/lua/RenderBindings.hpp"

namespace engine::lua {

namespace {

// Members bound with Method are called as functions from Lua, while enabled and sortingOrder read
// and assign like variables.
constexpr Member kMembers[] = {
    Property<&engine::Renderer::Enabled, &engine::Renderer::SetEnabled>("enabled"),
    Field<&engine::Renderer::sortingOrder>("sortingOrder"),
    Method<&engine::Renderer::SortingLayerName>("SortingLayerName"),
    Method<&engine::Renderer::SetSortingLayerName>("SetSortingLayerName"),
    Method<&engine::Renderer::SharedMaterial>("SharedMaterial"),
    Method<&engine::Renderer::SetSharedMaterial>("SetSharedMaterial"),
    Method<&engine::Renderer::GetMaterial>("GetMaterial"),
    Method<&engine::Renderer::IsVisible>("IsVisible"),
    End(),
};

}  // namespace

void OpenRenderer(LuaState& lua) { RegisterClass<engine::Renderer, engine::Component>(lua, "Engine", "Renderer", kMembers); }

}  // namespace engine::lua
