#pragma once

#include "engine/lua/FunctionRef.hpp"

#include <lua.hpp>

#include <string>
#include <string_view>

namespace engine::lua {

// Sees the results of a call: `count` values from index `first` on.
using ResultReader = FunctionRef<void(lua_State* L, int first, int count)>;

// The one way the engine calls into Lua. The function and its `nargs` arguments are on top of
// L's stack. The call runs under a message handler that adds the traceback; an error is logged
// (one error line: message and traceback) and the call returns false. On success `read` sees
// the results. Either way the stack is left as it was before the function was pushed, and a
// close of the state requested during the call happens once the outermost call has returned.
bool ProtectedCall(lua_State* L, int nargs, int nresults = 0, ResultReader read = {});

// Compiles script text (luaL_loadbuffer); a sandboxed state refuses precompiled chunks, which
// can reach memory directly.
int LoadScript(lua_State* L, std::string_view code, const char* chunkName);

// Compiles a chunk and runs it through ProtectedCall; a syntax error is reported the same way.
bool LoadAndCall(lua_State* L, std::string_view code, std::string_view chunkName, int nresults = 0,
                 ResultReader read = {});

// Logs a script error and remembers it as the state's last error.
void ReportError(lua_State* L, std::string_view text);

// The error message of the value at `index` with the traceback of `thread` appended.
std::string Traceback(lua_State* L, lua_State* thread, int index);

// Unwinds the running script without an error report (the override of os.exit uses it).
int RaiseQuietExit(lua_State* L);
void PushQuietExit(lua_State* L);
bool IsQuietExit(lua_State* L, int index);
// Whether os.exit is unwinding the running script: a C++ function that called back into Lua
// passes the unwinding on when it returns.
bool ExitRequested(lua_State* L);

}  // namespace engine::lua
