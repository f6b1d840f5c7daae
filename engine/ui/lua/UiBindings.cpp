#include "engine/ui/lua/UiBindings.hpp"

#include "engine/ui/UiTypes.hpp"

namespace engine::lua {

void OpenUi(LuaState& lua) {
    RegisterUiTypes();  // reflection first: the Lua classes must agree with it
    OpenRectTransform(lua);
    OpenCanvas(lua);
    OpenGraphics(lua);
    OpenLayout(lua);
    OpenUiDelegates(lua);
}

}  // namespace engine::lua
