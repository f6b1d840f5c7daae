#include "scripthost/ProgramBindings.hpp"

#include "interaction/InteractionBindings.hpp"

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
    OpenInteractionBindings(lua);
}

}  // namespace hub
