#include "scripthost/ProgramBindings.hpp"

namespace hub {

void OpenProgramBindings(engine::lua::LuaState& lua) {
    OpenLuaHelper(lua);
    OpenLuaManager(lua);
    OpenLuaBehaviour(lua);
    OpenLuaComponent(lua);
    OpenLuaCollision3DComponent(lua);
    OpenLuaCollision2DComponent(lua);
    OpenLuaRenderComponent(lua);
    OpenLuaUGUIComponent(lua);
    OpenLuaUGUIDragerComponent(lua);
    OpenLuaUGUIPointerAndDragerComponent(lua);
    OpenEventTriggerListener(lua);
    OpenLuaAnimatorComponent(lua);
}

}  // namespace hub
