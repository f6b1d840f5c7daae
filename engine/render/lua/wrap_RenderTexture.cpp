/*
 * Registers engine::RenderTexture with Lua as Engine.RenderTexture, derived from Object, with
 * read-only sizes and a static active texture that can be read and set.
 */
#include "engine/lua/Binder.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/lua/RenderBindings.hpp"

namespace engine::lua {

namespace {

using engine::RenderTexture;

// Leaves the depth to RenderTexture::Create's own default, so that value is not repeated here.
RenderTexture* Create2(int width, int height) { return &RenderTexture::Create(width, height); }
RenderTexture* Create3(int width, int height, int depth) { return &RenderTexture::Create(width, height, depth); }

constexpr Member kMembers[] = {
    New<&Create2, &Create3>(),
    Property<&RenderTexture::Width>("width"),
    Property<&RenderTexture::Height>("height"),
    Property<&RenderTexture::DepthBits>("depth"),
    StaticProperty<&RenderTexture::Active, &RenderTexture::SetActive>("active"),
    End(),
};

}  // namespace

void OpenRenderTexture(LuaState& lua) {
    RegisterClass<RenderTexture, engine::Object>(lua, "Engine", "RenderTexture", kMembers);
}

}  // namespace engine::lua
