#pragma once

#include "engine/lua/Runtime.hpp"

#include <memory>
#include <type_traits>
#include <utility>

namespace engine::lua {

// Any value the runtime can push, with its type erased: the argument type of engine dispatch
// points (contacts, render and pointer events) that hand their event data to scripts without
// knowing how it is bound. A default ScriptArg is nil.
class ScriptArg {
public:
    ScriptArg() = default;
    template <class T>
        requires(!std::is_same_v<std::remove_cvref_t<T>, ScriptArg>)
    ScriptArg(T&& value)  // NOLINT: implicit on purpose
        : value_(std::make_shared<Holder<std::remove_cvref_t<T>>>(std::forward<T>(value))) {}

    int Push(lua_State* L) const {
        if (!value_) {
            lua_pushnil(L);
            return 1;
        }
        return value_->Push(L);
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual int Push(lua_State* L) const = 0;
    };
    template <class T>
    struct Holder : Base {
        explicit Holder(T v) : value(std::move(v)) {}
        int Push(lua_State* L) const override { return lua::Push(L, value); }
        T value;
    };
    std::shared_ptr<const Base> value_;
};

template <>
struct Pusher<ScriptArg> {
    static int Push(lua_State* L, const ScriptArg& arg) { return arg.Push(L); }
};

}  // namespace engine::lua
