#pragma once

#include "engine/core/Value.hpp"
#include "engine/lua/Events.hpp"
#include "engine/lua/FileLoader.hpp"
#include "engine/lua/LuaRef.hpp"
#include "engine/lua/StateCore.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Behaviour;
}

namespace engine::lua {

class ScriptRoutines;

// One Lua state with the binding layer installed: the standard libraries, require/dofile/
// loadfile reading through a FileLoader, print into the engine log, an os.exit that asks the
// player to quit instead of ending the process, the `Binding` helpers and script routines.
// Main thread only.
//
// Disposing closes the state at once, or, when Lua code is running (a script asked for it),
// as soon as the outermost call returns. References held anywhere read as invalid afterwards.
class LuaState {
public:
    // Scripts are read through `loader` (not owned; it must outlive the state), or through a
    // loader of its own when null.
    explicit LuaState(FileLoader* loader = nullptr);
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The state a Lua thread belongs to; null once that LuaState object is gone.
    static LuaState* From(lua_State* L);

    bool IsOpen() const { return core_ && core_->open; }
    // The main thread, or null once disposed. For wrap files and the binding layer.
    lua_State* L() const { return IsOpen() ? core_->L : nullptr; }
    const std::shared_ptr<detail::StateCore>& Core() const { return core_; }
    FileLoader& Loader() const { return *loader_; }

    void Dispose();

    // Puts the lua-cjson modules into package.loaded as "cjson" and "cjson.safe".
    void OpenCJson();
    // Runs the binding layer's start-up script; once per state.
    void Start();
    bool Started() const { return started_; }

    // Running scripts. Errors are logged with their traceback; these return false then.
    bool DoString(std::string_view code, std::string_view chunkName = "=(string)");
    bool DoFile(std::string_view fileName);
    // require(moduleName); the module's value, or an invalid reference when it failed.
    LuaRef Require(std::string_view moduleName);

    LuaTable Globals() const;
    // The value at a dotted path from the globals ("a.b.c"); invalid when any step is missing.
    LuaRef GetValue(std::string_view dottedName) const;
    // The function at a dotted path; when missing, an error line unless logMissing is false.
    LuaFunction GetFunction(std::string_view dottedName, bool logMissing = true) const;
    LuaTable GetTable(std::string_view dottedName) const;
    // Calls the function at a dotted path; its results, or nothing when it is missing or failed.
    std::optional<std::vector<LuaValue>> CallFunction(std::string_view dottedName,
                                                      std::span<const engine::Value> args = {}) const;

    void Collect();
    int MemoryKilobytes() const;

    // A module served from memory when no script of that name is found (require falls back to it).
    void AddBuiltinModule(std::string name, std::string source);
    // A module whose classes are registered on the first require of its name; require then
    // returns the table at that dotted path.
    using Opener = std::function<void(LuaState&)>;
    void AddLazyModule(std::string moduleName, Opener opener);
    // Forgets a loaded module, so the next require runs it again.
    void Unload(std::string_view moduleName);

    // The registered class (or enum) table of that full name, or an invalid reference.
    LuaTable ClassTable(std::string_view fullName) const;

    // Script routines are run by the engine routines of this behaviour (see docs/scripting.md).
    void SetRoutineDriver(engine::Behaviour* driver);
    ScriptRoutines& Routines() const { return *routines_; }
    EventSubscriptions& Subscriptions() { return subscriptions_; }

    // The table the profiler module writes its samples into; cleared by ClearProfilerData.
    LuaTable ProfilerData() const;
    void ClearProfilerData();

    // The text of the last error reported for this state.
    const std::string& LastError() const;

    // Internal: runs the opener of a lazily registered module.
    void RunLazyOpener(std::size_t index);

private:
    void Install();

    std::unique_ptr<FileLoader> ownLoader_;
    FileLoader* loader_;
    std::shared_ptr<detail::StateCore> core_;
    std::unique_ptr<ScriptRoutines> routines_;
    EventSubscriptions subscriptions_;
    std::map<std::string, std::string, std::less<>> builtins_;
    std::vector<Opener> lazyOpeners_;
    bool started_ = false;
};

}  // namespace engine::lua
