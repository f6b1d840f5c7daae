#pragma once

#include <string>

namespace hub {

// Where the script layer looks for loose script files during development. Fixed at first use.
class LuaConst {
public:
    static const std::string& luaDir();         // application data folder + "/Lua"
    static const std::string& bindingLuaDir();  // the binding layer's own Lua files (development)
    static constexpr const char* osDir = "Android";
    static const std::string& luaResDir();      // "{persistent}/{osDir}/Lua"
    static const std::string& zbsDir();         // luaResDir + "/mobdebug/"
    static constexpr bool openLuaSocket = false;
    static constexpr bool openLuaDebugger = false;
};

}  // namespace hub
