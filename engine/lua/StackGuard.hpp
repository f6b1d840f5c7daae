#pragma once

#include <lua.hpp>

namespace engine::lua {

#if !defined(NDEBUG) || defined(HUB_LUA_STACK_CHECK)
inline constexpr bool kStackChecks = true;
#else
inline constexpr bool kStackChecks = false;
#endif

// Checks that a block leaves the Lua stack where it found it (or `Expect`ed more values on it).
// Active in debug builds and in builds that define HUB_LUA_STACK_CHECK (the sanitizer build);
// an unbalanced stack there is a programming error and aborts with a message.
class StackGuard {
public:
    explicit StackGuard(lua_State* L) : L_(L), top_(kStackChecks ? lua_gettop(L) : 0) {}
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;
    ~StackGuard() {
        if constexpr (kStackChecks) Check();
    }

    void Expect(int delta) { delta_ = delta; }

private:
    void Check() const;

    lua_State* L_;
    int top_;
    int delta_ = 0;
};

}  // namespace engine::lua
