/*
 * Runs Lua code from C++ so that a script error ends as a log line and a false result instead of
 * unwinding into the engine. Script text is compiled by LoadScript and run by ProtectedCall, which
 * places a traceback handler under the function and hands failures to ReportError. A quiet exit
 * takes the same error path but is recognised by the address of a private marker, so it gets no
 * traceback and no log line.
 */
#include "engine/lua/ProtectedCall.hpp"

#include "engine/core/Log.hpp"
#include "engine/lua/StateCore.hpp"

#include <string>

namespace engine::lua {

namespace {

// Only the address counts: it is unique to this marker, and the value is not read.
const char kQuietExit = 0;

// The message text of any error value.
const char* MessageOf(lua_State* L, int index) {
    // The text may belong to a value pushed here, so the caller must not pop it before the text is
    // used. A number at this index becomes a string in place.
    if (const char* text = lua_tostring(L, index)) return text;
    if (luaL_callmeta(L, index, "__tostring") && lua_type(L, -1) == LUA_TSTRING) return lua_tostring(L, -1);
    return lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, index));
}

int MessageHandler(lua_State* L) {
    if (IsQuietExit(L, 1)) return 1;
    luaL_traceback(L, L, MessageOf(L, 1), 1);
    return 1;
}

const char kHandlerKey = 0;

// One handler per state, kept in the registry: pushing a C function allocates.
void PushMessageHandler(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kHandlerKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1)) return;
    lua_pop(L, 1);
    lua_pushcfunction(L, &MessageHandler);
    lua_pushlightuserdata(L, const_cast<char*>(&kHandlerKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace

void ReportError(lua_State* L, std::string_view text) {
    if (auto* core = detail::StateCore::From(L)) core->lastError = std::string(text);
    engine::Log::Error(text);
}

std::string Traceback(lua_State* L, lua_State* thread, int index) {
    const int top = lua_gettop(L);
    const char* message = MessageOf(thread, index);
    luaL_traceback(L, thread, message, 0);
    std::string text = lua_tostring(L, -1);
    lua_settop(L, top);
    return text;
}

bool ProtectedCall(lua_State* L, int nargs, int nresults, ResultReader read) {
    detail::StateCore* core = detail::StateCore::From(L);
    // With two arguments and a top of 5, the function is at 3. The handler is inserted there, the
    // function moves to 4, and results start at 4, which is base + 1.
    const int base = lua_gettop(L) - nargs;  // where the function is
    if (!core || !core->open) {
        lua_settop(L, base - 1);
        return false;
    }
    // Keeps the core alive through the scope below, even if the script gives up the state.
    auto keep = core->shared_from_this();
    PushMessageHandler(L);
    lua_insert(L, base);
    bool ok = false;
    {
        detail::CallScope scope(keep);
        const int status = lua_pcall(L, nargs, nresults, base);
        if (status == 0) {
            ok = true;
            if (read) read(L, base + 1, lua_gettop(L) - base);
        } else if (!IsQuietExit(L, -1)) {
            const char* text = lua_tostring(L, -1);
            ReportError(L, text ? text : "(error without message)");
        }
        // Done inside the scope, because a postponed close may happen as the scope ends, and L
        // cannot be used after that.
        lua_settop(L, base - 1);
    }
    return ok;
}

bool LoadAndCall(lua_State* L, std::string_view code, std::string_view chunkName, int nresults, ResultReader read) {
    detail::StateCore* core = detail::StateCore::From(L);
    if (!core || !core->open) return false;
    const std::string name(chunkName);
    if (LoadScript(L, code, name.c_str()) != 0) {
        const char* text = lua_tostring(L, -1);
        ReportError(L, text ? text : "(syntax error without message)");
        lua_pop(L, 1);
        return false;
    }
    return ProtectedCall(L, 0, nresults, read);
}

int LoadScript(lua_State* L, std::string_view code, const char* chunkName) {
    const auto* core = detail::StateCore::From(L);
    // Precompiled chunks of Lua and LuaJIT alike start with the escape byte.
    if (core && core->textChunksOnly && code.starts_with(LUA_SIGNATURE[0])) {
        // Drops the name's marker, so "@a.lua" reads as "a.lua" in the message.
        const char* name = chunkName[0] == '@' || chunkName[0] == '=' ? chunkName + 1 : chunkName;
        lua_pushfstring(L, "%s: binary chunks are not available to scripts", name);
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(L, code.data(), code.size(), chunkName);
}

void PushQuietExit(lua_State* L) { lua_pushlightuserdata(L, const_cast<char*>(&kQuietExit)); }

int RaiseQuietExit(lua_State* L) {
    PushQuietExit(L);
    return lua_error(L);
}

bool ExitRequested(lua_State* L) {
    const auto* core = detail::StateCore::From(L);
    return core && core->exitRequested;
}

bool IsQuietExit(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TLIGHTUSERDATA && lua_touserdata(L, index) == &kQuietExit;
}

}  // namespace engine::lua
