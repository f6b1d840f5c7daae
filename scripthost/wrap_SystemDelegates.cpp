#include "engine/lua/Binder.hpp"
#include "engine/math/Vector2.hpp"
#include "nativebridge/AdType.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <functional>
#include <string>
#include <vector>

namespace hub {

using namespace engine::lua;

// The callback types scripts make from Lua functions. The types of classes not yet in the
// program (the drag components) are registered with their classes.
void OpenSystemDelegates(LuaState& lua) {
    RegisterDelegate<std::function<void()>>(lua, "System", "Action");
    RegisterDelegate<std::function<void(int)>>(lua, "System", "Action_int");
    RegisterDelegate<std::function<void(bool)>>(lua, "System", "Action_bool");
    RegisterDelegate<std::function<void(std::string)>>(lua, "System", "Action_string");
    RegisterDelegate<std::function<void(bool, std::string)>>(lua, "System", "Action_bool_string");
    RegisterDelegate<std::function<void(std::string, int, bool)>>(lua, "System", "Action_string_int_bool");
    RegisterDelegate<std::function<void(float)>>(lua, "System", "Action_float");
    RegisterDelegate<std::function<void(std::vector<std::string>)>>(lua, "System", "Action_strings");
    RegisterDelegate<std::function<void(AdType)>>(lua, "System", "Action_AdType");
    RegisterDelegate<std::function<void(AdType, std::string)>>(lua, "System", "Action_AdType_string");
    RegisterDelegate<std::function<bool(int)>>(lua, "System", "Predicate_int");
    RegisterDelegate<std::function<int(int, int)>>(lua, "System", "Comparison_int");
    RegisterDelegate<std::function<int(int)>>(lua, "System", "Func_int_int");
    RegisterDelegate<std::function<bool()>>(lua, "System", "Func_bool");
    // The UI's value callbacks with a 2D vector (scroll positions); the others share the above.
    RegisterDelegate<std::function<void(engine::Vector2)>>(lua, "System", "Action_Vector2");
}

}  // namespace hub
