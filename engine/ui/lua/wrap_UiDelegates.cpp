#include "engine/lua/Binder.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/lua/UiBindings.hpp"

#include <functional>

namespace engine::lua {

// The UI's callbacks by the names scripts know them under: the canvases' will-render notice
// and the widgets' events. Each shares a System action's signature, which keeps the name that
// parameters show.
void OpenUiDelegates(LuaState& lua) {
    RegisterDelegateAlias<std::function<void()>>(lua, "Engine", "WillRenderCanvases");
    RegisterDelegateAlias<std::function<void()>>(lua, "Engine", "UIAction");
    RegisterDelegateAlias<std::function<void(bool)>>(lua, "Engine", "UIAction_bool");
    RegisterDelegateAlias<std::function<void(float)>>(lua, "Engine", "UIAction_float");
    RegisterDelegateAlias<std::function<void(engine::Vector2)>>(lua, "Engine", "UIAction_Vector2");
}

}  // namespace engine::lua
