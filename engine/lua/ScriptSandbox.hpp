#pragma once

#include <lua.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::lua {

// What scripts may reach of the standard libraries. Scripts arrive from content servers, so by
// default a state gets the safe form: no process start, no native code, no `ffi`, and file
// access only inside the app's four folders (see docs/scripting.md). The unsafe form, for
// local tools, keeps the full libraries.
class ScriptSandbox {
public:
    enum class Access { Read, Write };

    // Process-wide: the form that states created from now on get. Safe by default.
    static void SetUnsafeScripts(bool unsafe);
    static bool UnsafeScripts();

    // Gives a new state (standard libraries open, nothing run yet) the safe form unless unsafe
    // scripts are allowed.
    static void Apply(lua_State* L);

    // The path with symbolic links and ".." resolved, when it lies inside the content folder
    // (reading only), the persistent data, cache or application data folder; otherwise nothing
    // and `problem` says why.
    static std::optional<std::filesystem::path> Resolve(std::string_view path, Access access, std::string& problem);
};

}  // namespace engine::lua
