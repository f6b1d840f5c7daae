/*
 * Registers engine::SpriteRenderer with Lua as Engine.SpriteRenderer, derived from Renderer,
 * adding the sprite, its colour and the flips.
 */
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/lua/RenderBindings.hpp"

namespace engine::lua {

namespace {

// Writes the public color field from four numbers; the script cannot read the colour back through
// this table.
void SetColor(engine::SpriteRenderer& renderer, float r, float g, float b, float a) {
    renderer.color = engine::Color(r, g, b, a);
}

constexpr Member kMembers[] = {
    Method<&engine::SpriteRenderer::GetSprite>("GetSprite"),
    Method<&engine::SpriteRenderer::SetSprite>("SetSprite"),
    Method<&SetColor>("SetColor"),
    Field<&engine::SpriteRenderer::flipX>("flipX"),
    Field<&engine::SpriteRenderer::flipY>("flipY"),
    End(),
};

}  // namespace

void OpenSpriteRenderer(LuaState& lua) {
    RegisterClass<engine::SpriteRenderer, engine::Renderer>(lua, "Engine", "SpriteRenderer", kMembers);
}

}  // namespace engine::lua
