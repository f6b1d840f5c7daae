#pragma once

#include "engine/core/Value.hpp"
#include "engine/lua/StateCore.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::lua {

class LuaValue;

namespace detail {
// Defined in Runtime.hpp (included at the end of this header).
template <class... Args>
int PushAll(lua_State* L, const Args&... args);
template <class T>
std::optional<T> ReadValue(lua_State* L, int index);
}  // namespace detail

// A registry reference to one Lua value. Copies take their own reference; the last one to go
// releases it. Once the state is closed a reference reads as invalid and releasing it is a
// no-op, so C++ objects may hold references for as long as they like.
class LuaRef {
public:
    LuaRef() = default;
    LuaRef(const LuaRef& other);
    LuaRef& operator=(const LuaRef& other);
    LuaRef(LuaRef&& other) noexcept;
    LuaRef& operator=(LuaRef&& other) noexcept;
    ~LuaRef();

    // A reference to the value at `index` of L (any thread of one of our states).
    static LuaRef FromStack(lua_State* L, int index);

    // Refers to a value (nil counts as no value) of a state that is still open.
    bool IsValid() const;
    // The Lua type of the value, LUA_TNONE when invalid.
    int Type() const;
    // Pushes the value, or nil when invalid; false when invalid.
    bool Push(lua_State* L) const;
    void Reset();
    // Both refer to the very same Lua value (tables, functions and userdata by identity).
    bool RawEquals(const LuaRef& other) const;

    const std::shared_ptr<detail::StateCore>& Core() const { return core_; }
    // The main thread of the state, or null when closed.
    lua_State* MainThread() const;

protected:
    std::shared_ptr<detail::StateCore> core_;
    int ref_ = LUA_NOREF;
};

// A Lua function. Calls are protected: errors are logged with their traceback and the call
// reports failure. Calling after the state closed does nothing (and says so in the log).
class LuaFunction : public LuaRef {
public:
    LuaFunction() = default;
    explicit LuaFunction(LuaRef ref);
    static LuaFunction FromStack(lua_State* L, int index) { return LuaFunction(LuaRef::FromStack(L, index)); }

    template <class... Args>
    bool Call(const Args&... args) const;
    // The first result converted to R; nothing when the call failed or the result does not convert.
    template <class R, class... Args>
    std::optional<R> Invoke(const Args&... args) const;
    // Every result.
    template <class... Args>
    std::optional<std::vector<LuaValue>> CallForResults(const Args&... args) const;
    std::optional<std::vector<LuaValue>> CallWithValues(std::span<const engine::Value> args) const;

private:
    // Pushes the function, runs `push` to push the arguments, calls; `read` sees the results.
    bool Run(int (*push)(lua_State*, const void*), const void* arguments, int nresults,
             void (*read)(lua_State*, int, int, void*), void* readData) const;
};

// A Lua table (or any value that can be indexed, such as a class table).
class LuaTable : public LuaRef {
public:
    LuaTable() = default;
    explicit LuaTable(LuaRef ref);
    static LuaTable FromStack(lua_State* L, int index) { return LuaTable(LuaRef::FromStack(L, index)); }

    // t[key], through metatables.
    LuaRef Get(std::string_view key) const;
    // Pushes t[key] (nil when it is missing) onto the main thread's stack; false, with nothing
    // pushed, when the reference is invalid.
    bool PushField(std::string_view key) const;
    // Calls t[key](t, args...) when t[key] is a function, looked up anew and not kept.
    enum class MethodCall { Missing, Done, Failed };
    template <class... Args>
    MethodCall CallMethod(std::string_view key, const Args&... args) const;
    // t[key] when it is a function, otherwise an invalid reference.
    LuaFunction GetFunction(std::string_view key) const;
    template <class T>
    std::optional<T> GetAs(std::string_view key) const;
    template <class T>
    bool Set(std::string_view key, const T& value) const;
    // The metatable, or an invalid reference.
    LuaTable Metatable() const;
};

// A value returned from Lua: a plain value, or a reference for tables, functions, userdata
// and threads.
class LuaValue {
public:
    LuaValue() = default;
    LuaValue(engine::Value value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
    explicit LuaValue(LuaRef ref) : ref_(std::move(ref)) {}

    static LuaValue FromStack(lua_State* L, int index);

    // LUA_TNIL for plain nil and for invalid references.
    int Type() const;
    bool IsNil() const { return Type() == LUA_TNIL; }
    const engine::Value& Plain() const { return value_; }
    const LuaRef& Ref() const { return ref_; }
    LuaTable AsTable() const { return Type() == LUA_TTABLE ? LuaTable(ref_) : LuaTable(); }
    LuaFunction AsFunction() const { return Type() == LUA_TFUNCTION ? LuaFunction(ref_) : LuaFunction(); }

    void Push(lua_State* L) const;

private:
    engine::Value value_;
    LuaRef ref_;
};

}  // namespace engine::lua

#include "engine/lua/Runtime.hpp"
