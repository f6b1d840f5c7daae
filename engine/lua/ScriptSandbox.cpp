/*
 * Cuts the standard libraries of a new Lua state down to what scripts may use. Apply edits the io,
 * os and debug tables in place, wraps load, loadstring and debug.getinfo in Lua, and blocks
 * modules that give native access. Later, a script's call to a path function goes from CheckedCall
 * through CheckPaths to Resolve, which accepts a path only under a folder listed by Roots. The
 * state shared here is the process-wide flag g_unsafe, which Apply reads first. Apply must run
 * before any script, because a script could keep a reference to an original function.
 */
#include "engine/lua/ScriptSandbox.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/lua/StateCore.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace engine::lua {

namespace fs = std::filesystem;

namespace {

// Atomic, so one thread may set it while another is creating a state.
std::atomic<bool> g_unsafe{false};

// Library functions that take paths: their path arguments are checked and replaced by the
// resolved path before the library's own function runs. Other arguments (file handles, none)
// pass as they are.
struct PathRule {
    const char* library;
    const char* name;
    // Lua argument positions, counted from 1 with both ends included: os.rename has 1 and 2, so
    // its source and its target are both checked.
    int firstPath;
    int lastPath;
    int modeArgument;  // the io.open mode decides read or write; 0: `write` decides
    bool write;
};

// CheckedCall closures store a position in this array, for example 5 for os.rename, so the order
// may change between builds but not while a state lives.
constexpr PathRule kPathRules[] = {
    {"io", "open", 1, 1, 2, false},   {"io", "lines", 1, 1, 0, false}, {"io", "input", 1, 1, 0, false},
    {"io", "output", 1, 1, 0, true},  {"os", "remove", 1, 1, 0, true}, {"os", "rename", 1, 2, 0, true},
};

// What stays as it is; everything else in these libraries is refused.
constexpr const char* kKeptIo[] = {"close", "flush", "read", "write", "type", "stdin", "stdout", "stderr"};
// Never list a name here that also has a path rule: Restrict tests the kept names first and would
// leave that function unwrapped. That is why remove and rename are absent.
constexpr const char* kKeptOs[] = {"clock", "date", "difftime", "getenv", "time", "exit"};
// By the time this list is applied, getinfo is already the wrapper from the prelude, so keeping it
// keeps the wrapper.
constexpr const char* kKeptDebug[] = {"traceback", "sethook", "gethook", "getinfo"};

struct Refusal {
    const char* library;
    const char* name;
    const char* reason;
};

// Why a refused function is refused, for the ones a script is likely to try.
constexpr Refusal kReasons[] = {
    {"io", "popen", "scripts cannot start processes"},
    {"os", "execute", "scripts cannot start processes"},
    {"io", "tmpfile", "scripts keep their files in the app's folders"},
    {"os", "tmpname", "scripts keep their files in the app's folders"},
    {"os", "setlocale", "it would change the whole process"},
    {"package", "loadlib", "scripts cannot load native code"},
};

// A specific entry wins over the general text: os.execute gets its own reason, while a debug
// function, having no entry, gets the debug sentence. The result points to a string literal, so it
// stays valid.
const char* ReasonFor(std::string_view library, std::string_view name) {
    for (const Refusal& r : kReasons) {
        if (library == r.library && name == r.name) return r.reason;
    }
    return library == "debug" ? "it reaches past the script's own code" : "it is outside the script sandbox";
}

// Lua half of the safe form: debug.getinfo without the function itself (it would hand out the
// library functions that the checks wrap), and load/loadstring of text only (a crafted
// bytecode chunk can reach memory directly).
constexpr const char* kSafePrelude = R"lua(
local rawGetinfo, rawLoad, rawLoadstring = ...
function debug.getinfo(a, b, c)
    local info
    if type(a) == 'thread' then
        info = rawGetinfo(a, b, c)
    elseif type(a) == 'number' then
        info = rawGetinfo(a + 1, b)  -- this wrapper is one more level
    else
        info = rawGetinfo(a, b)
    end
    if info then info.func = nil end
    return info
end
local function textOnly(chunk)
    return type(chunk) ~= 'string' or chunk:byte(1) ~= 27
end
local refused = 'binary chunks are not available to scripts'
function load(chunk, ...)
    if not textOnly(chunk) then return nil, refused end
    if type(chunk) == 'function' then
        local first = true
        local inner = chunk
        chunk = function()
            local piece = inner()
            if first and piece ~= nil and piece ~= '' then
                first = false
                if piece:byte(1) == 27 then error(refused, 0) end
            end
            return piece
        end
    end
    return rawLoad(chunk, ...)
end
function loadstring(chunk, ...)
    if not textOnly(chunk) then return nil, refused end
    return rawLoadstring(chunk, ...)
end
)lua";

bool Contains(std::span<const char* const> names, std::string_view name) {
    return std::any_of(names.begin(), names.end(), [name](const char* kept) { return name == kept; });
}

// Compares whole path components, not characters: with root /data/app, the path /data/app/x is
// inside but /data/app2/x is not, because app2 differs from app. The root itself counts as inside.
// Both paths must already be canonical, or a ".." could step out after the match.
bool IsInside(const fs::path& path, const fs::path& root) {
    auto [rootEnd, pathEnd] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end();
}

// A missing mode counts as "r", the default of io.open. Any w, a or + means writing, so "rb" is a
// read while "r+" needs a writable folder.
bool OpensForWriting(lua_State* L, int modeArgument) {
    const char* mode = lua_isstring(L, modeArgument) ? lua_tostring(L, modeArgument) : "r";
    return std::strpbrk(mode, "wa+") != nullptr;
}

// Checks (and resolves) the path arguments of a call; false with the message pushed.
bool CheckPaths(lua_State* L, const PathRule& rule) {
    const bool write = rule.modeArgument > 0 ? OpensForWriting(L, rule.modeArgument) : rule.write;
    const auto access = write ? ScriptSandbox::Access::Write : ScriptSandbox::Access::Read;
    for (int i = rule.firstPath; i <= rule.lastPath; ++i) {
        // Numbers are checked too, since the library would convert them to a file name. A file
        // handle given to io.input or a missing argument is skipped.
        const int type = lua_type(L, i);
        if (type != LUA_TSTRING && type != LUA_TNUMBER) continue;
        std::string problem;
        const auto resolved = ScriptSandbox::Resolve(lua_tostring(L, i), access, problem);
        if (!resolved) {
            // Prefixes the message with the script position of the caller, as luaL_error would,
            // but without raising yet.
            luaL_where(L, 1);
            lua_pushfstring(L, "%s.%s: %s", rule.library, rule.name, problem.c_str());
            lua_concat(L, 2);
            return false;
        }
        // The library then opens exactly the path that was checked, not the script's own spelling
        // of it.
        lua_pushstring(L, resolved->c_str());
        lua_replace(L, i);
    }
    return true;
}

// Upvalues: the library's own function and the index of its rule.
int CheckedCall(lua_State* L) {
    const auto& rule = kPathRules[static_cast<std::size_t>(lua_tonumber(L, lua_upvalueindex(2)))];
    // The error is raised here and not in CheckPaths, so the C++ strings and paths of that
    // function are destroyed before lua_error jumps away.
    if (!CheckPaths(L, rule)) return lua_error(L);
    // The original function goes below its n arguments, and the call replaces them all with its
    // results. The stack then holds only results, so its height is the return count:
    // io.open("a.txt", "r") starts with n = 2 and returns 1 value on success.
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L);
}

// Upvalue: the message.
int Refused(lua_State* L) { return luaL_error(L, "%s", lua_tostring(L, lua_upvalueindex(1))); }

// Pushes one closure that carries its finished message as an upvalue, so the text is built once
// here and a refused call only raises it.
void PushRefusal(lua_State* L, std::string_view library, std::string_view name) {
    const std::string message =
        std::string(library) + "." + std::string(name) + " is not available to scripts: " + ReasonFor(library, name);
    lua_pushlstring(L, message.data(), message.size());
    lua_pushcclosure(L, &Refused, 1);
}

int RuleIndex(std::string_view library, std::string_view name) {
    for (std::size_t i = 0; i < std::size(kPathRules); ++i) {
        if (library == kPathRules[i].library && name == kPathRules[i].name) return static_cast<int>(i);
    }
    return -1;
}

// Rebuilds the global library table `library`: kept entries stay, path functions are checked,
// every other function is refused.
void Restrict(lua_State* L, const char* library, std::span<const char* const> kept) {
    lua_getglobal(L, library);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int table = lua_gettop(L);
    std::vector<std::string> names;
    for (lua_pushnil(L); lua_next(L, table) != 0; lua_pop(L, 1)) {
        // Only string keys are taken. Calling lua_tostring on a number key would convert it in
        // place and confuse lua_next.
        if (lua_type(L, -2) == LUA_TSTRING) names.emplace_back(lua_tostring(L, -2));
    }
    // The table is changed only after the traversal has ended, working from the copied names.
    for (const std::string& name : names) {
        if (Contains(kept, name)) continue;
        lua_getfield(L, table, name.c_str());
        const bool function = lua_isfunction(L, -1);
        // The original function is still on the stack and becomes upvalue 1, with the rule index
        // as upvalue 2. In the other branch it is popped, so the new table entry holds no
        // reference to it.
        if (const int rule = RuleIndex(library, name); rule >= 0) {
            lua_pushnumber(L, rule);
            lua_pushcclosure(L, &CheckedCall, 2);
        } else {
            lua_pop(L, 1);
            if (function) {
                PushRefusal(L, library, name);
            } else {
                // A value that is neither kept nor a function is removed, as there is no call that
                // could report a refusal.
                lua_pushnil(L);
            }
        }
        lua_setfield(L, table, name.c_str());
    }
    lua_pop(L, 1);
}

// Built-in modules of LuaJIT that hand out native code or raw memory.
struct RefusedModule {
    const char* name;
    const char* reason;
};

constexpr RefusedModule kRefusedModules[] = {
    {"ffi", "scripts cannot load native code"},
    {"jit.util", "it reaches into compiled code"},
    {"string.buffer", "it hands out raw memory pointers"},
};

// require looks in package.loaded first and then in package.preload. Clearing the loaded entry
// stops it from returning a module that is already open, and the preload entry then raises the
// refusal in place of the real loader.
void RefuseNativeModules(lua_State* L) {
    lua_getglobal(L, "package");
    for (const RefusedModule& module : kRefusedModules) {
        lua_getfield(L, -1, "preload");
        const std::string message =
            std::string("module '") + module.name + "' is not available to scripts: " + module.reason;
        lua_pushlstring(L, message.data(), message.size());
        lua_pushcclosure(L, &Refused, 1);
        lua_setfield(L, -2, module.name);
        lua_pop(L, 1);
        lua_getfield(L, -1, "loaded");
        lua_pushnil(L);
        lua_setfield(L, -2, module.name);
        lua_pop(L, 1);
    }
    PushRefusal(L, "package", "loadlib");
    lua_setfield(L, -2, "loadlib");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pop(L, 1);
    // The global goes as well, since a script could use it without calling require.
    lua_pushnil(L);
    lua_setglobal(L, "ffi");
}

// Passes the original getinfo, load and loadstring to the chunk as its three arguments. They
// survive only as locals captured by the wrappers, out of reach of a script's globals.
void RunSafePrelude(lua_State* L) {
    if (luaL_loadbuffer(L, kSafePrelude, std::char_traits<char>::length(kSafePrelude), "=binding-sandbox") != 0) {
        engine::Log::Error(std::string("script sandbox: ") + lua_tostring(L, -1));
        lua_pop(L, 1);
        return;
    }
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "getinfo");
    lua_remove(L, -2);
    lua_getglobal(L, "load");
    lua_getglobal(L, "loadstring");
    lua_call(L, 3, 0);
}

// Canonicalises each folder the same way Resolve treats the script's path, so a folder reached
// through a link still matches. Unset folders and those that fail to resolve are left out; with
// none left, every path is refused.
std::vector<fs::path> Roots(ScriptSandbox::Access access) {
    const auto& folders = engine::Application::Folders();
    std::vector<std::string> names = {folders.persistentData, folders.temporaryCache, folders.applicationData};
    if (access == ScriptSandbox::Access::Read) names.push_back(folders.content);
    std::vector<fs::path> roots;
    for (const auto& name : names) {
        if (name.empty()) continue;
        std::error_code error;
        auto root = fs::weakly_canonical(fs::absolute(name, error), error);
        if (!error) roots.push_back(std::move(root));
    }
    return roots;
}

}  // namespace

void ScriptSandbox::SetUnsafeScripts(bool unsafe) { g_unsafe = unsafe; }

bool ScriptSandbox::UnsafeScripts() { return g_unsafe; }

std::optional<fs::path> ScriptSandbox::Resolve(std::string_view path, Access access, std::string& problem) {
    std::string quoted;
    quoted.reserve(path.size() + 2);
    quoted.append(1, '\'').append(path).append(1, '\'');
    // An embedded NUL is refused because C file functions would stop reading there and open a
    // different name from the one checked.
    if (path.empty() || path.find('\0') != std::string_view::npos) {
        problem = "no file name";
        return std::nullopt;
    }
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(path), error);
    // The weak form accepts a path whose last parts do not exist yet, which a script needs in
    // order to create a new file.
    fs::path resolved = error ? fs::path() : fs::weakly_canonical(absolute, error);
    if (error) {
        problem = quoted + " cannot be resolved: " + error.message();
        return std::nullopt;
    }
    // A link whose target is missing is left unresolved above, but opening it would follow it.
    if (fs::is_symlink(fs::symlink_status(resolved, error))) {
        problem = quoted + " is a link to a missing file";
        return std::nullopt;
    }
    for (const auto& root : Roots(access)) {
        if (IsInside(resolved, root)) return resolved;
    }
    const auto& content = engine::Application::Folders().content;
    // The writable folders have already failed to match, so a match among the readable ones can
    // only come from the content folder. This changes the message, not the outcome.
    if (access == Access::Write && !content.empty()) {
        for (const auto& root : Roots(Access::Read)) {
            if (IsInside(resolved, root)) {
                problem = quoted + " is in the read-only content folder";
                return std::nullopt;
            }
        }
    }
    problem = quoted + " is outside the app's folders";
    return std::nullopt;
}

void ScriptSandbox::Apply(lua_State* L) {
    if (UnsafeScripts()) return;
    // The flag sits on the core, which every thread of the state can reach, so coroutines share
    // it.
    if (auto* core = detail::StateCore::From(L)) core->textChunksOnly = true;
    Restrict(L, "io", kKeptIo);
    Restrict(L, "os", kKeptOs);
    RunSafePrelude(L);  // before debug loses its other functions: it wraps getinfo
    Restrict(L, "debug", kKeptDebug);
    RefuseNativeModules(L);
}

}  // namespace engine::lua
