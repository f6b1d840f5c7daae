/*
 * Exposes IOSNative to Lua as a class without a base; scripts can construct one through New, while
 * the remaining entries are registered with Function instead of Method.
 */
#include "engine/lua/Binder.hpp"
#include "nativebridge/IOSNative.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

using Self = IOSNative;

constexpr Member kMembers[] = {
    New<MakeShared<Self>>(),
    Function<&Self::StartHapticFeedback>("StartHapticFeedback"),
    Function<&Self::GreaterIOS_14>("GreaterIOS_14"),
    Function<&Self::DeviceIsPhone>("DeviceIsPhone"),
    End(),
};

}  // namespace

void OpenIOSNative(LuaState& lua) { RegisterClass<Self>(lua, "", "IOSNative", kMembers); }

}  // namespace hub
