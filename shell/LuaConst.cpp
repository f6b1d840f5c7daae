/*
 * Builds each folder path once, on the first call, and returns a reference to that same string
 * from then on.
 */
#include "shell/LuaConst.hpp"

#include "engine/core/Application.hpp"

namespace hub {

const std::string& LuaConst::luaDir() {
    static const std::string value = engine::Application::Folders().applicationData + "/Lua";
    return value;
}

const std::string& LuaConst::bindingLuaDir() {
    static const std::string value = engine::Application::Folders().applicationData + "/Binding/Lua";
    return value;
}

const std::string& LuaConst::luaResDir() {
    static const std::string value = engine::Application::Folders().persistentData + "/" + osDir + "/Lua";
    return value;
}

// A persistent folder of "/data/p" gives "/data/p/Android/Lua/mobdebug/"; this path ends in a
// slash, unlike the others.
const std::string& LuaConst::zbsDir() {
    static const std::string value = luaResDir() + "/mobdebug/";
    return value;
}

}  // namespace hub
