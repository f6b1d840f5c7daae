/*
 * Combines the pointer and the drag handlers in one scriptable component. Its registered parent is
 * LuaComponent, not the UGUI or drager component, so nothing is inherited from those two bindings
 * and the full set is listed here.
 */
#include "engine/lua/Binder.hpp"
#include "scripthost/LuaComponentVariants.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

using C = LuaUGUIPointerAndDragerComponent;

void OnPointerUp(C& c, const LuaValue& data) { c.OnPointerUp(data); }
void OnPointerDown(C& c, const LuaValue& data) { c.OnPointerDown(data); }
void OnPointerEnter(C& c, const LuaValue& data) { c.OnPointerEnter(data); }
void OnPointerExit(C& c, const LuaValue& data) { c.OnPointerExit(data); }
void OnPointerClick(C& c, const LuaValue& data) { c.OnPointerClick(data); }
void OnBeginDrag(C& c, const LuaValue& data) { c.OnBeginDrag(data); }
void OnDrag(C& c, const LuaValue& data) { c.OnDrag(data); }
void OnEndDrag(C& c, const LuaValue& data) { c.OnEndDrag(data); }

// A handler added to the pointer or drager binding does not appear here by itself; it needs its
// own wrapper and entry in this table as well.
constexpr Member kMembers[] = {
    Method<&OnPointerUp>("OnPointerUp"),
    Method<&OnPointerDown>("OnPointerDown"),
    Method<&OnPointerEnter>("OnPointerEnter"),
    Method<&OnPointerExit>("OnPointerExit"),
    Method<&OnPointerClick>("OnPointerClick"),
    Method<&OnBeginDrag>("OnBeginDrag"),
    Method<&OnDrag>("OnDrag"),
    Method<&OnEndDrag>("OnEndDrag"),
    End(),
};

}  // namespace

void OpenLuaUGUIPointerAndDragerComponent(LuaState& lua) {
    RegisterClass<C, LuaComponent>(lua, "Hostkit", "LuaUGUIPointerAndDragerComponent", kMembers);
}

}  // namespace hub
