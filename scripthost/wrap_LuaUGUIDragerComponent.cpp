/*
 * Lets scripts call the drag handlers of LuaUGUIDragerComponent on top of the LuaComponent
 * members. The wrappers only forward; keeping the order begin, drag, end is left to whoever calls
 * them.
 */
#include "engine/lua/Binder.hpp"
#include "scripthost/LuaComponentVariants.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

void OnBeginDrag(LuaUGUIDragerComponent& c, const LuaValue& data) { c.OnBeginDrag(data); }
void OnDrag(LuaUGUIDragerComponent& c, const LuaValue& data) { c.OnDrag(data); }
void OnEndDrag(LuaUGUIDragerComponent& c, const LuaValue& data) { c.OnEndDrag(data); }

constexpr Member kMembers[] = {
    Method<&OnBeginDrag>("OnBeginDrag"),
    Method<&OnDrag>("OnDrag"),
    Method<&OnEndDrag>("OnEndDrag"),
    End(),
};

}  // namespace

void OpenLuaUGUIDragerComponent(LuaState& lua) {
    RegisterClass<LuaUGUIDragerComponent, LuaComponent>(lua, "Hostkit", "LuaUGUIDragerComponent", kMembers);
}

}  // namespace hub
