/*
 * Registers engine::Texture with Lua as Engine.Texture, derived from Object, with a constructor
 * that fills a new texture with one colour.
 */
#include "engine/assets/AssetStore.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/lua/RenderBindings.hpp"

#include <algorithm>
#include <vector>

namespace engine::lua {

namespace {

// A texture of one colour, in the asset store: Texture.New(width, height, r, g, b, a).
engine::Texture* Create(int width, int height, float r, float g, float b, float a) {
    // Sizes outside 1 to 4096 are pulled in without an error: 0 becomes 1 and 5000 becomes 4096.
    // This also keeps a negative size from turning into a huge count in the cast below.
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    std::vector<engine::Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                        engine::Color32::FromColor(engine::Color(r, g, b, a)));
    return &engine::AssetStore::Create<engine::Texture>("Texture", width, height, std::move(pixels));
}

constexpr Member kMembers[] = {
    New<&Create>(),
    Method<&engine::Texture::Width>("Width"),
    Method<&engine::Texture::Height>("Height"),
    End(),
};

}  // namespace

void OpenTexture(LuaState& lua) { RegisterClass<engine::Texture, engine::Object>(lua, "Engine", "Texture", kMembers); }

}  // namespace engine::lua
