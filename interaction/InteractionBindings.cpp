/*
 * Registers both helper classes on one Lua state, CSV first.
 */
#include "interaction/InteractionBindings.hpp"

namespace hub {

void OpenInteractionBindings(engine::lua::LuaState& lua) {
    OpenCSV(lua);
    OpenInputUtil(lua);
}

}  // namespace hub
