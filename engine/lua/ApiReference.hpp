#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine::lua {

class LuaState;

// What a state's scripts can name: every module, class, enum and delegate type registered in it,
// and the component types templates can name. Sorted by name, so that listings are stable.
struct ApiMember {
    enum class Kind : std::uint8_t { Method, Function, Variable, StaticVariable };
    std::string name;
    Kind kind = Kind::Method;
    std::vector<std::string> overloads;  // functions: "(p1: integer) -> string", one per overload
    std::string type;                    // variables
    bool readable = false;
    bool writable = false;
};

struct ApiClass {
    enum class Kind : std::uint8_t { Class, Enum, Delegate };
    std::string name;  // full name, "Hostkit.LuaComponent"
    Kind kind = Kind::Class;
    std::string base;  // full name of the base class, or empty
    std::vector<ApiMember> members;
    std::vector<std::pair<std::string, std::int64_t>> values;  // enums, by value
    std::string signature;                                     // delegates
    std::string sameAs;  // delegates: the signature's own name, when this is another name of it
};

struct ApiComponentType {
    std::string name;
    std::string base;
    std::vector<std::pair<std::string, std::string>> fields;  // name, value type
};

struct ApiSurface {
    std::vector<std::string> modules;  // tables that hold classes but are no class themselves
    std::vector<ApiClass> classes;
    std::vector<ApiComponentType> components;

    const ApiClass* Find(const std::string& name) const;
};

ApiSurface CollectApi(LuaState& lua);
std::string ApiMarkdown(const ApiSurface& api);
std::string ApiJson(const ApiSurface& api);
// Lua language-server annotations, one file per root table ("Hostkit.lua", ...). Returns the
// files written.
std::vector<std::filesystem::path> WriteApiStubs(const ApiSurface& api, const std::filesystem::path& folder);

}  // namespace engine::lua
