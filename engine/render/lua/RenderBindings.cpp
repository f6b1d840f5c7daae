#include "engine/render/lua/RenderBindings.hpp"

#include "engine/render/RenderTypes.hpp"

namespace engine::lua {

void OpenRender(LuaState& lua) {
    RegisterRenderTypes();  // reflection first: the Lua classes must agree with it
    OpenTexture(lua);
    OpenSprite(lua);
    OpenMaterial(lua);
    OpenCamera(lua);
    OpenRenderer(lua);
    OpenSpriteRenderer(lua);
    OpenMesh(lua);
    OpenLineRenderer(lua);
    OpenRenderTexture(lua);
}

}  // namespace engine::lua
