/*
 * Registers engine::Sprite with Lua as Engine.Sprite, derived from Object, with a constructor that
 * covers a whole texture.
 */
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/lua/RenderBindings.hpp"

#include <optional>

namespace engine::lua {

namespace {

// Sprite.New(texture[, pixelsPerUnit]): the whole texture, pivot in the middle.
engine::Sprite* Create(engine::Texture* texture, std::optional<float> pixelsPerUnit) {
    // A missing texture gives a null sprite, as the code below dereferences the pointer.
    if (!texture) return nullptr;
    const engine::Rect whole(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    // Without a third value 100 pixels make one unit, so a texture 200 pixels wide spans 2 units.
    return &engine::Sprite::Create(*texture, whole, {0.5f, 0.5f}, pixelsPerUnit.value_or(100.0f));
}

constexpr Member kMembers[] = {
    New<&Create>(),
    Method<&engine::Sprite::GetTexture>("GetTexture"),
    Method<&engine::Sprite::PixelsPerUnit>("PixelsPerUnit"),
    End(),
};

}  // namespace

void OpenSprite(LuaState& lua) { RegisterClass<engine::Sprite, engine::Object>(lua, "Engine", "Sprite", kMembers); }

}  // namespace engine::lua
