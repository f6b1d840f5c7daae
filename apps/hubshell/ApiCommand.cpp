/*
 * Parses the command's two options, opens a script state, lets OpenScriptSurface fill it and gives
 * it to CollectApi, whose result is printed as one text and, when asked for, written as stub files
 * too. Only the reference itself goes to standard output; notices go to standard error, so the
 * output can be piped or redirected as it is.
 */
#include "apps/hubshell/ApiCommand.hpp"

#include "apps/hubshell/ShellOptions.hpp"
#include "engine/lua/ApiReference.hpp"
#include "engine/lua/LuaState.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace hub {

int RunApi(std::span<char* const> args) {
    std::string format = "markdown";
    std::optional<std::filesystem::path> stubs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        // An option in last place has no value to take, so it falls through to the usage error
        // below: a bare "--stubs" is reported as incomplete.
        const bool hasValue = i + 1 < args.size();
        if (word == "--format" && hasValue) {
            format = args[++i];
            if (format != "markdown" && format != "json") throw UsageError("api: --format is markdown or json, not " + format);
        } else if (word == "--stubs" && hasValue) {
            stubs = std::filesystem::path(args[++i]);
        } else {
            throw UsageError("api: unknown or incomplete option " + std::string(word));
        }
    }
    engine::lua::LuaState lua;
    if (!lua.IsOpen()) {
        std::cerr << "hubshell: no script state could be opened\n";
        return 1;
    }
    OpenScriptSurface(lua);
    const engine::lua::ApiSurface api = engine::lua::CollectApi(lua);
    std::cout << (format == "json" ? engine::lua::ApiJson(api) : engine::lua::ApiMarkdown(api));
    if (stubs) {
        for (const auto& file : engine::lua::WriteApiStubs(api, *stubs)) std::cerr << "hubshell: wrote " << file.string() << "\n";
    }
    std::cout.flush();
    return 0;
}

}  // namespace hub
