/*
 * Sets up one Lua state for scripts and gives the host its entry points to it. The constructor
 * creates the core and installs searchers, replaced standard functions and the Binding table;
 * Start() then runs the Lua prelude once. Script text comes from the FileLoader, whether through
 * require, dofile, loadfile or the host's DoFile. C functions get from a lua_State back to this
 * object through the core's owner pointer, which is cleared on destruction. Dispose() stops
 * routines and event subscriptions before it asks the core to close, and from then on the host
 * calls return empty results.
 */
#include "engine/lua/LuaState.hpp"

#include "engine/core/GuardedCall.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/lua/ProtectedCall.hpp"
#include "engine/lua/RegistryKeys.hpp"
#include "engine/lua/Runtime.hpp"
#include "engine/lua/ScriptRoutines.hpp"
#include "engine/lua/ScriptSandbox.hpp"
#include "engine/lua/StackGuard.hpp"

#include <exception>
#include <string>

extern "C" int luaopen_cjson(lua_State* L);
extern "C" int luaopen_cjson_safe(lua_State* L);

namespace engine::lua {

namespace {

// Runs once per state by Start(): the Lua half of the binding layer.
constexpr const char* kPrelude = R"lua(
-- Scripts come through the state's loader only: no loose-file search path.
package.path = ""

-- One module per script, however its name is spelt: "Game/Box", "Game/Box.lua" and "Game.Box"
-- are all the module "Game.Box" (content names scripts both ways).
local rawRequire = require
function require(name)
    if type(name) == 'string' then
        name = (name:gsub('%.lua$', ''):gsub('[/\\]', '.'))
    end
    return rawRequire(name)
end

-- Waits while the condition holds (the mirror of Routine.WaitUntil).
function Routine.WaitWhile(condition)
    return Routine.WaitUntil(function() return not condition() end)
end
)lua";

std::string ModuleFileName(std::string_view module) {
    // The suffix is cut before dots become slashes: "Game.Box.lua" turns into "Game.Box" and then
    // "Game/Box.lua". The other way round it would end up as "Game/Box/lua.lua".
    std::string name(module);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0) name.resize(name.size() - 4);
    for (char& c : name) {
        if (c == '.') c = '/';
    }
    return name + ".lua";
}

// Reads a script through the state's loader; exceptions of the loader become "not found".
std::optional<std::string> ReadScript(lua_State* L, const std::string& fileName, std::string& problem) {
    LuaState* state = LuaState::From(L);
    if (!state) {
        problem = "the Lua state is closing";
        return std::nullopt;
    }
    std::optional<std::string> text;
    // A C++ exception must not travel through Lua's C frames, so it ends here and its message goes
    // into problem.
    engine::CatchAll([&] { text = state->Loader().ReadFile(fileName); }, problem);
    return text;
}

// package.loaders entry: modules through the FileLoader.
int LoaderSearcher(lua_State* L) {
    const char* module = luaL_checkstring(L, 1);
    const std::string fileName = ModuleFileName(module);
    std::string problem;
    int status = 0;
    {
        // The script text lives in this inner block, so it is freed before lua_error jumps out of
        // the function.
        auto text = ReadScript(L, fileName, problem);
        if (!text) {
            // A searcher that returns a string has found nothing; require collects these strings
            // for its final error and asks the next searcher.
            lua_pushfstring(L, "\n\tno script '%s' in the script loader%s%s", fileName.c_str(),
                            problem.empty() ? "" : ": ", problem.c_str());
            return 1;
        }
        // A leading "@" tells Lua that the rest is a file name, which is how errors and tracebacks
        // then show it.
        const std::string chunk = "@" + fileName;
        status = LoadScript(L, *text, chunk.c_str());
    }
    if (status != 0) return lua_error(L);  // a syntax error is the require's error
    return 1;
}

// package.loaders entry after the loader: modules kept in memory by the host.
int BuiltinSearcher(lua_State* L) {
    const char* module = luaL_checkstring(L, 1);
    // This is the same table that the registry holds, so modules added after installation are
    // found as well.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_getfield(L, -1, module);
    if (lua_type(L, -1) != LUA_TSTRING) {
        lua_pushfstring(L, "\n\tno built-in module '%s'", module);
        return 1;
    }
    std::size_t n = 0;
    const char* text = lua_tolstring(L, -1, &n);
    // A leading "=" makes Lua show the name as it stands, without treating it as a file or as
    // source text.
    const std::string chunk = std::string("=") + module;
    if (luaL_loadbuffer(L, text, n, chunk.c_str()) != 0) return lua_error(L);
    return 1;
}

// package.preload entry of a lazily registered module. Upvalue: index of its opener.
int LazyLoader(lua_State* L) {
    const char* module = luaL_checkstring(L, 1);
    LuaState* state = LuaState::From(L);
    if (!state) return luaL_error(L, "the Lua state is closing");
    // The upvalue is a position and not a pointer, because the vector of openers may move its
    // elements as it grows.
    const auto index = static_cast<std::size_t>(lua_tonumber(L, lua_upvalueindex(1)));
    std::string problem;
    const bool ok = engine::CatchAll([&] { state->RunLazyOpener(index); }, problem);
    if (!ok) return luaL_error(L, "registering %s failed: %s", module, problem.c_str());
    // The opener returns nothing itself; the module's value is read from the globals under its
    // dotted name, so "A.B" gives field B of the global A.
    state->GetValue(module).Push(L);
    return 1;
}

// dofile(name): runs a script through the loader and returns its results.
int DoFileOverride(lua_State* L) {
    const std::string fileName = luaL_checkstring(L, 1);
    std::string problem;
    int status = 0;
    {
        auto text = ReadScript(L, fileName, problem);
        if (!text) {
            lua_pushfstring(L, "cannot open %s", fileName.c_str());
            // Any value but 0 will do here: the message is already on top of the stack, just where
            // LoadScript leaves its own.
            status = -1;
        } else {
            const auto name = FileLoader::Normalise(fileName);
            // The normalised name is used, so "Comm/Main" and "Comm/Main.lua" both appear as
            // "Comm/Main.lua" in errors.
            const std::string chunk = "@" + (name ? *name : fileName);
            status = LoadScript(L, *text, chunk.c_str());
        }
    }
    if (status != 0) return lua_error(L);
    // The results take the place of the chunk, which is counted in base. With the name at 1 and
    // the chunk at 2, three results fill 2 to 4, and 4 - 2 + 1 gives 3.
    const int base = lua_gettop(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base + 1;
}

// loadfile(name): the compiled chunk, or nil and a message.
int LoadFileOverride(lua_State* L) {
    const std::string fileName = luaL_checkstring(L, 1);
    std::string problem;
    auto text = ReadScript(L, fileName, problem);
    if (!text) {
        lua_pushnil(L);
        lua_pushfstring(L, "cannot open %s", fileName.c_str());
        return 2;
    }
    const auto name = FileLoader::Normalise(fileName);
    const std::string chunk = "@" + (name ? *name : fileName);
    if (LoadScript(L, *text, chunk.c_str()) != 0) {
        lua_pushnil(L);
        // The error message is below the new nil; the swap gives the order that loadfile promises,
        // nil first.
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

// print(...) into the engine log.
int Print(lua_State* L) {
    const int n = lua_gettop(L);
    std::string line;
    // The global is fetched on each call, so a tostring replaced by a script is respected. It
    // stays above the arguments and is copied for each of them.
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        std::size_t size = 0;
        const char* text = lua_tolstring(L, -1, &size);
        if (i > 1) line += '\t';
        // A replaced tostring may return something that is not a string; it then adds nothing to
        // the line.
        if (text) line.append(text, size);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    engine::Log::Info(line);
    return 0;
}

// os.exit([status]): the process belongs to the host, so this asks the player to quit with
// that status and ends the running script without an error. The status follows Lua's own
// rules: a boolean, or a number (a numeric string counts as one).
int Exit(lua_State* L) {
    int code = 0;
    if (lua_type(L, 1) == LUA_TBOOLEAN) {
        // os.exit(false) gives 1 and os.exit(true) gives 0, the same as a call without arguments.
        code = lua_toboolean(L, 1) ? 0 : 1;
    } else if (!lua_isnoneornil(L, 1)) {
        code = static_cast<int>(luaL_checknumber(L, 1));
    }
    // The flag goes up before the unwinding starts, since the wrappers around pcall, xpcall and
    // coroutine.resume use it to tell an exit from an ordinary error.
    if (auto* core = detail::StateCore::From(L)) core->exitRequested = true;
    if (engine::Player::Exists()) engine::Player::Current().Quit(code);
    return RaiseQuietExit(L);
}

int IsExiting(lua_State* L) {
    lua_pushboolean(L, ExitRequested(L) ? 1 : 0);
    return 1;
}

// Lets the Lua wrappers start the unwinding again after the raw pcall or resume has caught it.
int QuietExit(lua_State* L) { return RaiseQuietExit(L); }

// pcall, xpcall and coroutine.resume catch errors, and os.exit unwinds as one; these wrappers
// pass that unwinding on, so that the script ends wherever it called os.exit. They are Lua
// functions so that a routine can still wait inside pcall.
constexpr const char* kExitPassing = R"lua(
local exiting, exit = ...
local rawPcall, rawXpcall, rawResume = pcall, xpcall, coroutine.resume
local function pass(ok, ...)
    if not ok and exiting() then exit() end
    return ok, ...
end
function pcall(f, ...) return pass(rawPcall(f, ...)) end
function xpcall(f, handler, ...)
    return pass(rawXpcall(f, function(e)
        if exiting() then return e end
        return handler(e)
    end, ...))
end
function coroutine.resume(co, ...) return pass(rawResume(co, ...)) end
)lua";

void InstallExitPassing(lua_State* L) {
    if (luaL_loadbuffer(L, kExitPassing, std::char_traits<char>::length(kExitPassing), "=binding-exit") != 0) {
        engine::Log::Error(std::string("os.exit wrappers: ") + lua_tostring(L, -1));
        lua_pop(L, 1);
        return;
    }
    // The chunk receives these two functions as its "..." and keeps them in locals, so they do not
    // become globals.
    lua_pushcfunction(L, &IsExiting);
    lua_pushcfunction(L, &QuietExit);
    lua_call(L, 2, 0);
}

// Binding.IsAlive(v): false for nil and for handles of destroyed objects.
int IsAlive(lua_State* L) {
    bool alive = !lua_isnoneornil(L, 1);
    // Only handles can outlive their object. Other boxes, and plain Lua values such as numbers,
    // count as alive because they are not nil.
    if (BoxHeader* box = ToBox(L, 1); box && box->storage == Storage::Handle) alive = ResolveHandle(box) != nullptr;
    lua_pushboolean(L, alive ? 1 : 0);
    return 1;
}

// Binding.ClassName(v): the registered class name of a bound value, or nil.
int ClassName(lua_State* L) {
    if (const BoxHeader* box = ToBox(L, 1)) {
        lua_pushstring(L, box->cls->DisplayName().c_str());
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int GetProfilerData(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, registry::kProfiler);
    return 1;
}

}  // namespace

void LuaState::RunLazyOpener(std::size_t index) {
    if (index < lazyOpeners_.size()) lazyOpeners_[index](*this);
}

// A loader passed in stays the caller's and must outlive this state; with null the state makes and
// owns one.
LuaState::LuaState(FileLoader* loader)
    : ownLoader_(loader ? nullptr : std::make_unique<FileLoader>()),
      loader_(loader ? loader : ownLoader_.get()),
      core_(detail::StateCore::Create()),
      routines_(std::make_unique<ScriptRoutines>()) {
    if (!core_) {
        engine::Log::Error("The Lua state could not be created.");
        return;
    }
    // The owner is set before Install(), so that whatever runs there can already find this object
    // through From().
    core_->owner = this;
    Install();
}

LuaState::~LuaState() {
    Dispose();
    // References may keep the core alive longer than this object. With the owner cleared, From()
    // answers null and not a dangling pointer.
    if (core_) core_->owner = nullptr;
}

LuaState* LuaState::From(lua_State* L) {
    auto* core = detail::StateCore::From(L);
    return core ? core->owner : nullptr;
}

void LuaState::Install() {
    lua_State* L = core_->L;
    StackGuard guard(L);
    detail::InstallRuntime(L);

    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, registry::kProfiler);

    // Searchers: preload (lazy modules), the loader, then built-in modules.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    // Lua's own preload searcher is kept in first place, because AddLazyModule registers its
    // modules in package.preload.
    lua_rawgeti(L, -1, 1);
    lua_newtable(L);
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, 1);
    lua_pushcfunction(L, &LoaderSearcher);
    lua_rawseti(L, -2, 2);
    lua_newtable(L);
    // One table is shared: the registry entry is for AddBuiltinModule to write to, and the
    // closure's upvalue is for the searcher to read.
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, registry::kBuiltins);
    lua_pushcclosure(L, &BuiltinSearcher, 1);
    lua_rawseti(L, -2, 3);
    if (ScriptSandbox::UnsafeScripts()) {
        // Local tools may load C modules too (package.cpath), after the scripts.
        for (int i = 3; i <= 4; ++i) {
            // The old list is at -3 here. Its searchers 3 and 4 become 4 and 5 in the new list,
            // behind the three placed above.
            lua_rawgeti(L, -3, i);
            lua_rawseti(L, -2, i + 1);
        }
    }
    // The new list replaces the old one as a whole, so standard searchers that were not copied are
    // no longer asked.
    lua_setfield(L, -4, "loaders");
    lua_pop(L, 3);

    lua_pushcfunction(L, &DoFileOverride);
    lua_setglobal(L, "dofile");
    lua_pushcfunction(L, &LoadFileOverride);
    lua_setglobal(L, "loadfile");
    lua_pushcfunction(L, &Print);
    lua_setglobal(L, "print");
    lua_getglobal(L, "os");
    lua_pushcfunction(L, &Exit);
    lua_setfield(L, -2, "exit");
    lua_pop(L, 1);
    InstallExitPassing(L);

    static const luaL_Reg kBinding[] = {
        {"IsAlive", &IsAlive},
        {"ClassName", &ClassName},
        {"GetProfilerData", &GetProfilerData},
        {nullptr, nullptr},
    };
    lua_newtable(L);
    luaL_register(L, nullptr, kBinding);
    lua_setglobal(L, "Binding");

    ScriptRoutines::Install(L);
    RegisterEventProxy(*this);
    // Comes last, so it works on the globals as the steps above have left them.
    ScriptSandbox::Apply(L);
}

void LuaState::Dispose() {
    // Makes a second call harmless, such as the destructor's after an explicit Dispose().
    if (!core_ || core_->closeRequested || !core_->L) return;
    // Routines and subscriptions hold Lua functions, so they are let go before the close is
    // requested.
    routines_->StopAll();
    subscriptions_.Clear();
    // The local copy keeps the core alive until RequestClose() returns, whatever the closing sets
    // off.
    auto core = core_;
    core->RequestClose();
}

void LuaState::OpenCJson() {
    lua_State* L = this->L();
    if (!L) return;
    StackGuard guard(L);
    lua_getfield(L, LUA_REGISTRYINDEX, registry::kLoaded);
    // An absolute index, because the reader below uses the table while other values are on the
    // stack.
    const int loaded = lua_gettop(L);
    struct Opener {
        const char* name;
        lua_CFunction open;
    };
    for (const Opener& opener : {Opener{"cjson", &luaopen_cjson}, Opener{"cjson.safe", &luaopen_cjson_safe}}) {
        lua_pushcfunction(L, opener.open);
        // Each opener runs protected on its own, so a failure of one leaves its entry unset and
        // the other still runs.
        ProtectedCall(L, 0, 1, [&](lua_State* s, int first, int count) {
            if (count < 1) return;
            lua_pushvalue(s, first);
            lua_setfield(s, loaded, opener.name);
        });
    }
    lua_pop(L, 1);
}

void LuaState::Start() {
    if (started_ || !IsOpen()) return;
    // Set before the prelude runs, so it is not tried again even if it fails. A second run would
    // wrap require around its own wrapper.
    started_ = true;
    LoadAndCall(core_->L, kPrelude, "=binding-prelude");
}

bool LuaState::DoString(std::string_view code, std::string_view chunkName) {
    lua_State* L = this->L();
    if (!L) return false;
    return LoadAndCall(L, code, chunkName);
}

bool LuaState::DoFile(std::string_view fileName) {
    lua_State* L = this->L();
    if (!L) return false;
    std::optional<std::string> text;
    std::string problem;
    engine::CatchAll([&] { text = loader_->ReadFile(fileName); }, problem);
    if (!text) {
        ReportError(L, "cannot open " + std::string(fileName) + (problem.empty() ? "" : ": " + problem));
        return false;
    }
    const auto name = FileLoader::Normalise(fileName);
    return LoadAndCall(L, *text, "@" + (name ? *name : std::string(fileName)));
}

LuaRef LuaState::Require(std::string_view moduleName) {
    lua_State* L = this->L();
    LuaRef result;
    if (!L) return result;
    // The global is looked up, so after Start() this is the prelude's version and "Game/Box" names
    // the same module as "Game.Box".
    lua_getglobal(L, "require");
    lua_pushlstring(L, moduleName.data(), moduleName.size());
    // On failure the reader does not fill result, and the caller gets an invalid reference.
    ProtectedCall(L, 1, 1, [&result](lua_State* s, int first, int count) {
        if (count > 0) result = LuaRef::FromStack(s, first);
    });
    return result;
}

LuaTable LuaState::Globals() const {
    lua_State* L = this->L();
    if (!L) return {};
    return LuaTable::FromStack(L, LUA_GLOBALSINDEX);
}

LuaRef LuaState::GetValue(std::string_view dottedName) const {
    LuaRef current = Globals();
    std::size_t start = 0;
    // Walks one segment per turn: for "Game.Box.Size", start is 0, then 5, then 9, where no dot is
    // left and the loop ends. An empty name returns the globals table, and a missing segment ends
    // the walk with an invalid reference.
    while (current.IsValid() && start < dottedName.size()) {
        const auto dot = dottedName.find('.', start);
        const auto key = dottedName.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        const int type = current.Type();
        // Only tables and userdata are looked into; a name that leads through a string or a
        // function gives nothing.
        if (type != LUA_TTABLE && type != LUA_TUSERDATA) return {};
        current = LuaTable(std::move(current)).Get(key);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return current;
}

LuaFunction LuaState::GetFunction(std::string_view dottedName, bool logMissing) const {
    LuaRef value = GetValue(dottedName);
    if (value.Type() == LUA_TFUNCTION) return LuaFunction(std::move(value));
    // Nothing is logged once the state has closed, when every name would be missing.
    if (logMissing && IsOpen()) engine::Log::Error("Lua function " + std::string(dottedName) + " does not exist");
    return {};
}

LuaTable LuaState::GetTable(std::string_view dottedName) const {
    LuaRef value = GetValue(dottedName);
    if (value.Type() == LUA_TTABLE) return LuaTable(std::move(value));
    return {};
}

std::optional<std::vector<LuaValue>> LuaState::CallFunction(std::string_view dottedName,
                                                            std::span<const engine::Value> args) const {
    LuaFunction function = GetFunction(dottedName, true);
    if (!function.IsValid()) return std::nullopt;
    return function.CallWithValues(args);
}

void LuaState::Collect() {
    if (lua_State* L = this->L()) lua_gc(L, LUA_GCCOLLECT, 0);
}

int LuaState::MemoryKilobytes() const {
    lua_State* L = this->L();
    return L ? lua_gc(L, LUA_GCCOUNT, 0) : 0;
}

void LuaState::AddBuiltinModule(std::string name, std::string source) {
    lua_State* L = this->L();
    if (!L) return;
    // This changes what the next search finds. A module that is already loaded keeps its old value
    // until Unload() drops it.
    lua_getfield(L, LUA_REGISTRYINDEX, registry::kBuiltins);
    lua_pushlstring(L, source.data(), source.size());
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 1);
}

void LuaState::AddLazyModule(std::string moduleName, Opener opener) {
    lua_State* L = this->L();
    if (!L) return;
    lazyOpeners_.push_back(std::move(opener));
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    // The position of the opener just added, 0 for the first. Registering a name again replaces
    // the preload entry but leaves the old opener in the vector, so earlier positions stay right.
    lua_pushnumber(L, static_cast<lua_Number>(lazyOpeners_.size() - 1));
    lua_pushcclosure(L, &LazyLoader, 1);
    lua_setfield(L, -2, moduleName.c_str());
    lua_pop(L, 2);
}

void LuaState::Unload(std::string_view moduleName) {
    lua_State* L = this->L();
    if (!L) return;
    lua_getfield(L, LUA_REGISTRYINDEX, registry::kLoaded);
    // The name may lack a terminating zero, so it is pushed with its length. It must be spelt as
    // require stored it, "Game.Box" once the prelude has run.
    lua_pushlstring(L, moduleName.data(), moduleName.size());
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

LuaTable LuaState::ClassTable(std::string_view fullName) const {
    lua_State* L = this->L();
    if (!L) return {};
    lua_getfield(L, LUA_REGISTRYINDEX, registry::kClasses);
    lua_pushlstring(L, fullName.data(), fullName.size());
    lua_rawget(L, -2);
    LuaTable table = lua_istable(L, -1) ? LuaTable::FromStack(L, -1) : LuaTable();
    lua_pop(L, 2);
    return table;
}

void LuaState::SetRoutineDriver(engine::Behaviour* driver) { routines_->SetDriver(driver); }

LuaTable LuaState::ProfilerData() const {
    lua_State* L = this->L();
    if (!L) return {};
    lua_getfield(L, LUA_REGISTRYINDEX, registry::kProfiler);
    LuaTable table = LuaTable::FromStack(L, -1);
    lua_pop(L, 1);
    return table;
}

void LuaState::ClearProfilerData() {
    lua_State* L = this->L();
    if (!L) return;
    // A new table takes the old one's place, so a table obtained earlier from ProfilerData() keeps
    // its contents but receives no new data.
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, registry::kProfiler);
}

const std::string& LuaState::LastError() const {
    // Static, so that the returned reference stays valid when there is no core to hold an error.
    static const std::string none;
    return core_ ? core_->lastError : none;
}

}  // namespace engine::lua
