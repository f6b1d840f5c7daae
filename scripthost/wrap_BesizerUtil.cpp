/*
 * Binds two functions that compute points on a Bezier curve, so that Lua can call them.
 */
#include "engine/lua/Binder.hpp"
#include "geometry/BesizerUtil.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

using Self = BesizerUtil;

// Function, not Method: both are called on the class without an object, although New lets scripts
// create one.
constexpr Member kMembers[] = {
    New<MakeShared<Self>>(),
    Function<&Self::GetBezierPoint>("GetBezierPoint"),
    Function<&Self::GetBezierPoint3D>("GetBezierPoint3D"),
    End(),
};

}  // namespace

void OpenBesizerUtil(LuaState& lua) { RegisterClass<Self>(lua, "PuloUtils", "BesizerUtil", kMembers); }

}  // namespace hub
