/*
 * Lets scripts call the pointer handlers of LuaUGUIComponent, which otherwise has the members of
 * LuaComponent. Each wrapper passes the event data on as a LuaValue, unchanged.
 */
#include "engine/lua/Binder.hpp"
#include "scripthost/LuaComponentVariants.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

void OnPointerUp(LuaUGUIComponent& c, const LuaValue& data) { c.OnPointerUp(data); }
void OnPointerDown(LuaUGUIComponent& c, const LuaValue& data) { c.OnPointerDown(data); }
void OnPointerEnter(LuaUGUIComponent& c, const LuaValue& data) { c.OnPointerEnter(data); }
void OnPointerExit(LuaUGUIComponent& c, const LuaValue& data) { c.OnPointerExit(data); }
void OnPointerClick(LuaUGUIComponent& c, const LuaValue& data) { c.OnPointerClick(data); }

// The unqualified names mean the wrappers above and not the class's own members, so each script
// method has exactly the one signature its wrapper declares.
constexpr Member kMembers[] = {
    Method<&OnPointerUp>("OnPointerUp"),
    Method<&OnPointerDown>("OnPointerDown"),
    Method<&OnPointerEnter>("OnPointerEnter"),
    Method<&OnPointerExit>("OnPointerExit"),
    Method<&OnPointerClick>("OnPointerClick"),
    End(),
};

}  // namespace

void OpenLuaUGUIComponent(LuaState& lua) {
    RegisterClass<LuaUGUIComponent, LuaComponent>(lua, "Hostkit", "LuaUGUIComponent", kMembers);
}

}  // namespace hub
