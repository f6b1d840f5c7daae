#include "apps/hubshell/ExecCommand.hpp"

#include "apps/hubshell/LaunchFlow.hpp"
#include "apps/hubshell/ShellRuntime.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/lua/LuaState.hpp"
#include "engine/lua/ProtectedCall.hpp"
#include "scripthost/LuaManager.hpp"

#include <lua.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace hub {

namespace {

namespace fs = std::filesystem;

// A run that never ends by itself still ends: one minute on the virtual clock at 60 frames.
constexpr int kDefaultFrameLimit = 3600;

// Runs the compiled script (first argument) as a routine; an error that escapes it is handed
// to the reporter (second argument) with its traceback. os.exit unwinds through the same path,
// so the host tells the two apart by the player's quit request.
constexpr const char* kRunner = R"lua(
local script, report = ...
Routine.Start(function()
    local ok, message = xpcall(script, debug.traceback)
    if not ok then report(message) end
end)
)lua";

struct ScriptFailure {
    bool failed = false;
    std::string message;
};

int ReportFailure(lua_State* L) {
    auto* failure = static_cast<ScriptFailure*>(lua_touserdata(L, lua_upvalueindex(1)));
    failure->failed = true;
    const char* text = lua_tostring(L, 1);
    failure->message = text ? text : "(error object is not a string)";
    return 0;
}

std::string ReadScript(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void FlushOutput() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}

// Compiles the script and starts it; false with `failure` filled when it does not compile.
bool StartScript(engine::lua::LuaState& lua, const fs::path& path, ScriptFailure& failure) {
    lua_State* L = lua.L();
    const std::string text = ReadScript(path);
    const std::string chunk = std::string("@").append(path.string());
    if (luaL_loadbuffer(L, text.data(), text.size(), chunk.c_str()) != 0) {
        failure.failed = true;
        failure.message = lua_tostring(L, -1);
        lua_pop(L, 1);
        return false;
    }
    const int script = lua_gettop(L);
    if (luaL_loadbuffer(L, kRunner, std::char_traits<char>::length(kRunner), "=hubshell exec") != 0) {
        failure.failed = true;
        failure.message = lua_tostring(L, -1);
        lua_settop(L, script - 1);
        return false;
    }
    lua_pushvalue(L, script);
    lua_pushlightuserdata(L, &failure);
    lua_pushcclosure(L, &ReportFailure, 1);
    engine::lua::ProtectedCall(L, 2);
    lua_settop(L, script - 1);
    return true;
}

int Finish(int status, const std::string& message) {
    if (!message.empty()) std::cerr << message << '\n';
    FlushOutput();
    return status;
}

}  // namespace

int RunExec(std::span<char* const> args) {
    ShellOptions options = ShellOptions::Parse(args);
    if (options.positional.empty()) throw UsageError("exec needs a script: hubshell exec <script.lua>");
    if (options.positional.size() > 1) throw UsageError("exec takes one script, not also " + options.positional[1]);
    const fs::path script = options.positional.front();
    if (!fs::is_regular_file(script)) throw UsageError("exec: no such script " + script.string());
    const int frameLimit = options.maxFrames.value_or(kDefaultFrameLimit);

    // The reporter writes into `failure` while the state lives; the state goes with the
    // runtime, which is declared after it and so goes first.
    ScriptFailure failure;
    // As for run: an interrupt ends the run at the next frame, and the runtime shuts down in order.
    ShellRuntime::StopOnSignals();
    ShellRuntime runtime(std::move(options));
    // The content's packs are installed (and updated when a server is known) as on a device,
    // so that the script can require the content's own modules.
    LaunchFlow launch;
    launch.Start({.updateFromServer = runtime.KnowsServer(), .runMain = !runtime.Options().noMain});
    const auto installed = [&launch] { return launch.Current() == LaunchFlow::Stage::Scripts; };
    if (auto code = runtime.RunFrames(frameLimit, installed)) return Finish(*code, {});
    if (!installed()) {
        return Finish(2, "hubshell: the frame limit of " + std::to_string(frameLimit) +
                             " frames was reached before the packs were installed");
    }
    LuaManager* manager = LuaManager::Instance();
    engine::lua::LuaState* lua = manager ? manager->Lua() : nullptr;
    if (!lua || !lua->IsOpen()) return Finish(1, "hubshell: the script runtime did not start");

    StartScript(*lua, script, failure);
    // os.exit unwinds through the reporter too, so the quit request is looked at first.
    if (auto code = runtime.RunFrames(frameLimit, [&failure] { return failure.failed; })) return Finish(*code, {});
    if (failure.failed) return Finish(1, "hubshell: the script failed: " + failure.message);
    return Finish(2, "hubshell: the frame limit of " + std::to_string(frameLimit) +
                         " frames was reached before the script called os.exit");
}

}  // namespace hub
