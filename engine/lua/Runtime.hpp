#pragma once

// The binding runtime: every check, conversion and push between Lua values and C++ values.
// Wrappers use these helpers only; nothing else reads our userdata.

#include "engine/core/Component.hpp"
#include "engine/core/GuardedCall.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Value.hpp"
#include "engine/lua/ClassInfo.hpp"
#include "engine/lua/LuaRef.hpp"
#include "engine/lua/ProtectedCall.hpp"

#include <lua.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::lua {

// ---------------------------------------------------------------------------------------------
// Class records

template <class T>
ClassInfo& ClassOf() {
    static ClassInfo& info = [] () -> ClassInfo& {
        static ClassInfo record(typeid(T));
        record.isObject = std::is_base_of_v<engine::Object, T>;
        record.isComponent = std::is_base_of_v<engine::Component, T>;
        record.isEnum = std::is_enum_v<T>;
        if constexpr (std::is_class_v<T> && !std::is_base_of_v<engine::Object, T> && std::is_destructible_v<T>) {
            record.destroyValue = [](void* p) { static_cast<T*>(p)->~T(); };
        }
        if constexpr (std::is_class_v<T> && requires(const T& a, const T& b) { { a == b } -> std::convertible_to<bool>; }) {
            record.equals = [](const void* a, const void* b) { return *static_cast<const T*>(a) == *static_cast<const T*>(b); };
        }
        return record;
    }();
    return info;
}

// ---------------------------------------------------------------------------------------------
// Userdata layout. Every userdata of this layer starts with a header; a value lives right after.

inline constexpr std::uint32_t kBoxMagic = 0x4C424F58;  // "LBOX"

struct BoxHeader {
    std::uint32_t magic = kBoxMagic;
    Storage storage = Storage::Handle;
    const ClassInfo* cls = nullptr;
};

struct HandleBox {
    BoxHeader header;
    engine::InstanceId id = engine::kNoInstance;
};

struct SharedBox {
    BoxHeader header;
    std::shared_ptr<void> object;  // points at an object of header.cls
};

struct EnumBox {
    BoxHeader header;
    std::int64_t value = 0;
};

inline constexpr std::size_t kValueOffset = 16;
static_assert(sizeof(BoxHeader) <= kValueOffset);

inline void* ValueStorage(BoxHeader* box) { return reinterpret_cast<char*>(box) + kValueOffset; }

// Our userdata at that index, or null for anything else.
inline BoxHeader* ToBox(lua_State* L, int index) {
    // lua_touserdata is null for everything but userdata; a light userdata has length 0, so the
    // length test also rules it out (and never converts the value, as it would for a number).
    auto* box = static_cast<BoxHeader*>(lua_touserdata(L, index));
    if (!box || lua_objlen(L, index) < sizeof(BoxHeader)) return nullptr;
    return box->magic == kBoxMagic ? box : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Non-template helpers (Runtime.cpp)

// Pushes the metatable of that class in this state; false (nothing pushed) when the class was
// never registered here.
bool PushMetatable(lua_State* L, const ClassInfo& cls);
// Pushes an engine object as a handle of its most derived registered class (nil for null).
// One object always gives the same userdata while that userdata lives.
void PushObject(lua_State* L, engine::Object* object, const ClassInfo& staticClass);
// Pushes a shared object; `identity` is its complete-object address (for the proxy cache).
void PushShared(lua_State* L, std::shared_ptr<void> object, const ClassInfo& cls);
// Pushes an enum value as its enum userdata, or as a number when the enum is not registered.
void PushEnum(lua_State* L, const ClassInfo& cls, std::int64_t value);
// A new value userdata of that class with room for `size` bytes; the caller constructs the value.
void* NewValueBox(lua_State* L, const ClassInfo& cls, std::size_t size);
// Converts the pointer held by a shared or value box to a pointer of the target class.
void* UpcastBoxPointer(BoxHeader* box, const ClassInfo& target);
// "Attempt to use destroyed X." for the value at that index.
void PushDestroyedMessage(lua_State* L, int index);
// The live object of a handle box, or null when it was destroyed.
engine::Object* ResolveHandle(BoxHeader* box);

namespace detail {
// The metamethods every class shares (one function object each, so __eq works across classes).
int BoxEq(lua_State* L);
int BoxToString(lua_State* L);
int BoxGc(lua_State* L);
// Registry tables and shared metamethods of a new state.
void InstallRuntime(lua_State* L);
// A call's results (count values from index first) appended to the std::vector<LuaValue> at out.
void CollectValues(lua_State* L, int first, int count, void* out);
}  // namespace detail

template <class T>
void PushValueCopy(lua_State* L, T value) {
    void* storage = NewValueBox(L, ClassOf<T>(), sizeof(T));
    new (storage) T(std::move(value));
}

// ---------------------------------------------------------------------------------------------
// Type categories

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<engine::Handle<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsFunction : std::false_type {};
template <class S>
struct IsFunction<std::function<S>> : std::true_type {};
template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};
template <class A, class B>
struct IsTuple<std::pair<A, B>> : std::true_type {};
template <class T>
struct IsTextMap : std::false_type {};
template <class C, class A>
struct IsTextMap<std::map<std::string, std::string, C, A>> : std::true_type {};
template <class H, class E, class A>
struct IsTextMap<std::unordered_map<std::string, std::string, H, E, A>> : std::true_type {};
template <class T>
struct IsSpan : std::false_type {};
template <class T, std::size_t N>
struct IsSpan<std::span<T, N>> : std::true_type {};

struct DelegateValue;

// Types the runtime marshals itself; every other class type is a bound class.
template <class T>
inline constexpr bool kBuiltinClass =
    std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> || std::is_same_v<T, engine::Value> ||
    std::is_same_v<T, DelegateValue> ||
    std::is_base_of_v<LuaRef, T> || std::is_same_v<T, LuaValue> || IsSharedPtr<T>::value || IsHandle<T>::value ||
    IsVector<T>::value || IsOptional<T>::value || IsFunction<T>::value || IsTuple<T>::value || IsSpan<T>::value ||
    IsTextMap<T>::value;

template <class T>
inline constexpr bool kBoundClass = std::is_class_v<T> && !kBuiltinClass<T>;

template <class T>
inline constexpr bool kIntegral = std::is_integral_v<T> && !std::is_same_v<T, bool>;

template <class T>
inline bool FitsIntegral(double d) {
    if (!std::isfinite(d)) return false;
    // Bounds as doubles: the upper one is exclusive because max() itself may round up.
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if constexpr (sizeof(T) >= 8) {
        return d >= lo && d < hi;
    } else {
        return d >= lo && d <= hi;
    }
}

// A number an integer parameter takes: whole and in range. A fractional number never reaches an
// integer parameter (it would be truncated silently); it chooses a float overload instead.
template <class T>
inline bool IsWhole(double d) {
    return FitsIntegral<T>(d) && d == std::trunc(d);
}

// ---------------------------------------------------------------------------------------------
// Arguments: Arg<T> for decayed builtin types. Is() is the cheap type test used to choose an
// overload; To() converts and fails only for destroyed objects.

// The outcome of checking and converting one argument in a single pass.
enum class ArgCheck : std::uint8_t { Ok, NoMatch, Dead };

template <class T, class Enable = void>
struct Arg;

// Check and conversion in one pass: a trait's own Get when it has one (the hot types, to halve
// their Lua API calls), otherwise Is then To.
template <class Trait, class Stored>
ArgCheck CheckAndGet(lua_State* L, int i, Stored& out) {
    if constexpr (requires { Trait::Get(L, i, out); }) {
        return Trait::Get(L, i, out);
    } else {
        if (!Trait::Is(L, i)) return ArgCheck::NoMatch;
        return Trait::To(L, i, out) ? ArgCheck::Ok : ArgCheck::Dead;
    }
}

template <>
struct Arg<bool> {
    using Stored = bool;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool To(lua_State* L, int i, Stored& out) {
        out = lua_toboolean(L, i) != 0;
        return true;
    }
};

template <class T>
struct Arg<T, std::enable_if_t<kIntegral<T>>> {
    using Stored = T;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER && IsWhole<T>(lua_tonumber(L, i)); }
    static bool To(lua_State* L, int i, Stored& out) {
        out = static_cast<T>(lua_tonumber(L, i));
        return true;
    }
    static ArgCheck Get(lua_State* L, int i, Stored& out) {
        if (lua_type(L, i) != LUA_TNUMBER) return ArgCheck::NoMatch;
        const double d = lua_tonumber(L, i);
        if (!IsWhole<T>(d)) return ArgCheck::NoMatch;
        out = static_cast<T>(d);
        return ArgCheck::Ok;
    }
};

template <class T>
struct Arg<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    using Stored = T;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static bool To(lua_State* L, int i, Stored& out) {
        out = static_cast<T>(lua_tonumber(L, i));
        return true;
    }
    static ArgCheck Get(lua_State* L, int i, Stored& out) {
        if (lua_type(L, i) != LUA_TNUMBER) return ArgCheck::NoMatch;
        out = static_cast<T>(lua_tonumber(L, i));
        return ArgCheck::Ok;
    }
};

template <class E>
struct Arg<E, std::enable_if_t<std::is_enum_v<E>>> {
    using Stored = E;
    using U = std::underlying_type_t<E>;
    static bool Is(lua_State* L, int i) {
        if (lua_type(L, i) == LUA_TNUMBER) return IsWhole<U>(lua_tonumber(L, i));
        const BoxHeader* box = ToBox(L, i);
        return box && box->storage == Storage::Enum && box->cls == &ClassOf<E>();
    }
    static bool To(lua_State* L, int i, Stored& out) {
        if (lua_type(L, i) == LUA_TNUMBER) {
            out = static_cast<E>(static_cast<U>(lua_tonumber(L, i)));
        } else {
            out = static_cast<E>(reinterpret_cast<EnumBox*>(ToBox(L, i))->value);
        }
        return true;
    }
};

template <>
struct Arg<std::string> {
    using Stored = std::string;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static ArgCheck Get(lua_State* L, int i, Stored& out) {
        if (lua_type(L, i) != LUA_TSTRING) return ArgCheck::NoMatch;
        std::size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        out.assign(s, n);
        return ArgCheck::Ok;
    }
    static bool To(lua_State* L, int i, Stored& out) {
        std::size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        out.assign(s, n);
        return true;
    }
};

template <>
struct Arg<std::string_view> {
    using Stored = std::string_view;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static ArgCheck Get(lua_State* L, int i, Stored& out) {
        if (lua_type(L, i) != LUA_TSTRING) return ArgCheck::NoMatch;
        std::size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        out = std::string_view(s, n);
        return ArgCheck::Ok;
    }
    static bool To(lua_State* L, int i, Stored& out) {
        std::size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        out = std::string_view(s, n);
        return true;
    }
};

template <>
struct Arg<const char*> {
    using Stored = const char*;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static bool To(lua_State* L, int i, Stored& out) {
        out = lua_tostring(L, i);
        return true;
    }
};

// Bytes travel as Lua strings.
template <>
struct Arg<std::vector<std::uint8_t>> {
    using Stored = std::vector<std::uint8_t>;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static bool To(lua_State* L, int i, Stored& out) {
        std::size_t n = 0;
        const auto* s = reinterpret_cast<const std::uint8_t*>(lua_tolstring(L, i, &n));
        out.assign(s, s + n);
        return true;
    }
};

template <>
struct Arg<std::span<const std::uint8_t>> {
    using Stored = std::span<const std::uint8_t>;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static bool To(lua_State* L, int i, Stored& out) {
        std::size_t n = 0;
        const auto* s = reinterpret_cast<const std::uint8_t*>(lua_tolstring(L, i, &n));
        out = Stored(s, n);
        return true;
    }
};

template <>
struct Arg<LuaRef> {
    using Stored = LuaRef;
    static bool Is(lua_State*, int) { return true; }
    static bool To(lua_State* L, int i, Stored& out) {
        out = LuaRef::FromStack(L, i);
        return true;
    }
};

template <>
struct Arg<LuaFunction> {
    using Stored = LuaFunction;
    static bool Is(lua_State* L, int i) {
        const int t = lua_type(L, i);
        return t == LUA_TFUNCTION || t == LUA_TNIL || t == LUA_TNONE;
    }
    static bool To(lua_State* L, int i, Stored& out) {
        if (lua_type(L, i) == LUA_TFUNCTION) out = LuaFunction::FromStack(L, i);
        return true;
    }
};

// A delegate value (made by a delegate type) whatever its signature, for callers that check
// the signature themselves: the value, callable as a function, and its type.
struct DelegateValue {
    LuaFunction function;
    const ClassInfo* type = nullptr;
};

template <>
struct Arg<DelegateValue> {
    using Stored = DelegateValue;
    static bool Is(lua_State* L, int i) {
        const BoxHeader* box = ToBox(L, i);
        return box && box->storage == Storage::Value && box->cls->signature;
    }
    static bool To(lua_State* L, int i, Stored& out) {
        out.function = LuaFunction::FromStack(L, i);
        out.type = ToBox(L, i)->cls;
        return true;
    }
};

template <>
struct Arg<LuaTable> {
    using Stored = LuaTable;
    static bool Is(lua_State* L, int i) {
        const int t = lua_type(L, i);
        return t == LUA_TTABLE || t == LUA_TNIL || t == LUA_TNONE;
    }
    static bool To(lua_State* L, int i, Stored& out) {
        if (lua_type(L, i) == LUA_TTABLE) out = LuaTable::FromStack(L, i);
        return true;
    }
};

template <>
struct Arg<LuaValue> {
    using Stored = LuaValue;
    static bool Is(lua_State*, int) { return true; }
    static bool To(lua_State* L, int i, Stored& out) {
        out = LuaValue::FromStack(L, i);
        return true;
    }
};

// Plain values: nil, booleans, numbers, strings and engine objects.
template <>
struct Arg<engine::Value> {
    using Stored = engine::Value;
    static bool Is(lua_State* L, int i) {
        switch (lua_type(L, i)) {
            case LUA_TNONE:
            case LUA_TNIL:
            case LUA_TBOOLEAN:
            case LUA_TNUMBER:
            case LUA_TSTRING: return true;
            case LUA_TUSERDATA: {
                const BoxHeader* box = ToBox(L, i);
                return box && box->storage == Storage::Handle;
            }
            default: return false;
        }
    }
    static bool To(lua_State* L, int i, Stored& out);
};

template <class T>
struct Arg<std::optional<T>> {
    using Stored = std::optional<typename Arg<T>::Stored>;
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Arg<T>::Is(L, i); }
    static bool To(lua_State* L, int i, Stored& out) {
        if (lua_isnoneornil(L, i)) return true;
        out.emplace();
        return Arg<T>::To(L, i, *out);
    }
};

template <class T>
struct ElementArg;

// Arrays: a table with elements 1..n, each of the element type.
template <class T, class A>
struct Arg<std::vector<T, A>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    using Stored = std::vector<T, A>;
    static bool Is(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) return false;
        const int n = static_cast<int>(lua_objlen(L, i));
        const int table = i > 0 ? i : lua_gettop(L) + i + 1;
        for (int k = 1; k <= n; ++k) {
            lua_rawgeti(L, table, k);
            const bool ok = ElementArg<T>::Is(L, -1);
            lua_pop(L, 1);
            if (!ok) return false;
        }
        return true;
    }
    static bool To(lua_State* L, int i, Stored& out) {
        const int n = static_cast<int>(lua_objlen(L, i));
        const int table = i > 0 ? i : lua_gettop(L) + i + 1;
        out.clear();
        out.reserve(static_cast<std::size_t>(n));
        for (int k = 1; k <= n; ++k) {
            lua_rawgeti(L, table, k);
            auto element = ElementArg<T>::Get(L, -1);
            lua_pop(L, 1);
            if (!element) return false;
            out.push_back(std::move(*element));
        }
        return true;
    }
};

namespace detail {
// A key or value of a text map: strings as they are, numbers as Lua prints them, booleans as
// "true"/"false". Reads a copy so that a number key is never converted in place.
bool ReadMapText(lua_State* L, int index, std::string& out);
// Whether the table at that index holds only pairs ReadMapText accepts.
bool IsTextMapTable(lua_State* L, int index);
}  // namespace detail

// String maps: a table of text keys and text (or number or boolean) values; nil is empty.
template <class M>
struct Arg<M, std::enable_if_t<IsTextMap<M>::value>> {
    using Stored = M;
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || detail::IsTextMapTable(L, i); }
    // Check and conversion in one walk over the table (the only overload of a method).
    static ArgCheck Get(lua_State* L, int i, Stored& out) {
        if (!lua_isnoneornil(L, i) && lua_type(L, i) != LUA_TTABLE) return ArgCheck::NoMatch;
        return To(L, i, out) ? ArgCheck::Ok : ArgCheck::NoMatch;
    }
    static bool To(lua_State* L, int i, Stored& out) {
        out.clear();
        if (lua_isnoneornil(L, i)) return true;
        const int table = i > 0 ? i : lua_gettop(L) + i + 1;
        std::string key;
        std::string value;
        lua_pushnil(L);
        while (lua_next(L, table) != 0) {
            const bool ok = detail::ReadMapText(L, -2, key) && detail::ReadMapText(L, -1, value);
            lua_pop(L, 1);
            if (!ok) {
                lua_pop(L, 1);
                return false;
            }
            out.insert_or_assign(key, value);
        }
        return true;
    }
};

// Engine objects as weak handles: nil or a handle of a matching class, alive or not.
template <class T>
struct Arg<engine::Handle<T>> {
    using Stored = engine::Handle<T>;
    static bool Is(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return true;
        const BoxHeader* box = ToBox(L, i);
        return box && box->storage == Storage::Handle && box->cls->IsA(ClassOf<T>());
    }
    static bool To(lua_State* L, int i, Stored& out) {
        if (BoxHeader* box = ToBox(L, i)) out = engine::Handle<T>(reinterpret_cast<HandleBox*>(box)->id);
        return true;
    }
};

template <class T>
struct Arg<std::shared_ptr<T>> {
    using Stored = std::shared_ptr<T>;
    static bool Is(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return true;
        const BoxHeader* box = ToBox(L, i);
        return box && box->storage == Storage::Shared && box->cls->IsA(ClassOf<T>());
    }
    static bool To(lua_State* L, int i, Stored& out) {
        BoxHeader* box = ToBox(L, i);
        if (!box) return true;
        auto* shared = reinterpret_cast<SharedBox*>(box);
        out = std::shared_ptr<T>(shared->object, static_cast<T*>(UpcastBoxPointer(box, ClassOf<T>())));
        return true;
    }
};

// Delegates: a Lua function, nil, or a delegate userdata of the same signature.
template <class R, class... A>
class LuaDelegate;

template <class R, class... A>
struct Arg<std::function<R(A...)>> {
    using Stored = std::function<R(A...)>;
    static bool Is(lua_State* L, int i) {
        const int t = lua_type(L, i);
        if (t == LUA_TFUNCTION || t == LUA_TNIL || t == LUA_TNONE) return true;
        const BoxHeader* box = ToBox(L, i);
        return box && box->storage == Storage::Value && box->cls->IsA(ClassOf<Stored>());  // aliases too
    }
    static bool To(lua_State* L, int i, Stored& out);
};

// Bound classes (anything registered): a pointer to the object, for references and copies.
template <class T>
struct BoundArg {
    using Stored = T*;
    static bool Is(lua_State* L, int i) { return Fits(ToBox(L, i)); }
    static bool To(lua_State* L, int i, Stored& out) { return Convert(ToBox(L, i), out); }
    static ArgCheck Get(lua_State* L, int i, Stored& out) {
        BoxHeader* box = ToBox(L, i);
        if (!Fits(box)) return ArgCheck::NoMatch;
        return Convert(box, out) ? ArgCheck::Ok : ArgCheck::Dead;
    }

private:
    static bool Fits(const BoxHeader* box) {
        if (!box || !box->cls->IsA(ClassOf<T>())) return false;
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            return box->storage == Storage::Handle;
        } else {
            return box->storage == Storage::Shared || box->storage == Storage::Value;
        }
    }
    static bool Convert(BoxHeader* box, Stored& out) {
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            out = dynamic_cast<T*>(ResolveHandle(box));
        } else if (box->cls == &ClassOf<T>()) {
            // The common case, an object of exactly this class, needs no walk up the bases.
            out = static_cast<T*>(box->storage == Storage::Shared ? reinterpret_cast<SharedBox*>(box)->object.get()
                                                                  : ValueStorage(box));
        } else {
            out = static_cast<T*>(UpcastBoxPointer(box, ClassOf<T>()));
        }
        return out != nullptr;
    }
};

// ---------------------------------------------------------------------------------------------
// Parameters: picks the trait for a C++ parameter type P and hands the converted value to it.

template <class P, class Enable = void>
struct Param {
    using D = std::remove_cvref_t<P>;
    using Trait = Arg<D>;
    using Stored = typename Trait::Stored;
    static constexpr bool kOptional = IsOptional<D>::value;
    static bool Is(lua_State* L, int i) { return Trait::Is(L, i); }
    static bool To(lua_State* L, int i, Stored& s) { return Trait::To(L, i, s); }
    static ArgCheck Get(lua_State* L, int i, Stored& s) { return CheckAndGet<Trait>(L, i, s); }
    static Stored& Pass(Stored& s) { return s; }
};

// T&, const T& and T for bound classes: required, never nil.
template <class P>
struct Param<P, std::enable_if_t<kBoundClass<std::remove_cvref_t<P>>>> {
    using D = std::remove_cvref_t<P>;
    using Stored = D*;
    static constexpr bool kOptional = false;
    static bool Is(lua_State* L, int i) { return BoundArg<D>::Is(L, i); }
    static bool To(lua_State* L, int i, Stored& s) { return BoundArg<D>::To(L, i, s); }
    static ArgCheck Get(lua_State* L, int i, Stored& s) { return BoundArg<D>::Get(L, i, s); }
    static D& Pass(Stored& s) { return *s; }
};

// T* for bound classes: nil gives null.
template <class P>
struct Param<P, std::enable_if_t<std::is_pointer_v<std::remove_cvref_t<P>> &&
                                 kBoundClass<std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<P>>>>>> {
    using D = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<P>>>;
    using Stored = D*;
    static constexpr bool kOptional = false;
    static bool Is(lua_State* L, int i) { return lua_isnil(L, i) || BoundArg<D>::Is(L, i); }
    static bool To(lua_State* L, int i, Stored& s) {
        if (lua_isnil(L, i)) {
            s = nullptr;
            return true;
        }
        return BoundArg<D>::To(L, i, s);
    }
    static D* Pass(Stored& s) { return s; }
};

template <class T>
struct ElementArg {
    static bool Is(lua_State* L, int i) { return Param<T>::Is(L, i); }
    static std::optional<T> Get(lua_State* L, int i) {
        typename Param<T>::Stored stored{};
        if (!Param<T>::To(L, i, stored)) return std::nullopt;
        return T(Param<T>::Pass(stored));
    }
};

// ---------------------------------------------------------------------------------------------
// Pushing C++ values. Push() returns how many Lua values it pushed.

template <class T, class Enable = void>
struct Pusher;

// True when T has a Pusher of its own (declared before the push is instantiated); such
// types are pushed by it even when they are class types the binder would otherwise copy.
template <class T>
concept HasPusher = requires(lua_State* L, const T& value) { Pusher<T>::Push(L, value); };

template <class T>
int Push(lua_State* L, const T& value) {
    if constexpr (HasPusher<T>) {
        return Pusher<T>::Push(L, value);
    } else if constexpr (std::is_array_v<T>) {
        static_assert(std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>, "only character arrays can be pushed");
        lua_pushstring(L, value);
        return 1;
    } else if constexpr (std::is_pointer_v<T>) {
        using D = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (std::is_same_v<D, char>) {
            if (value) {
                lua_pushstring(L, value);
            } else {
                lua_pushnil(L);
            }
        } else if constexpr (std::is_base_of_v<engine::Object, D>) {
            PushObject(L, const_cast<D*>(value), ClassOf<D>());
        } else {
            static_assert(std::is_base_of_v<engine::Object, D>,
                          "only engine objects can be pushed by pointer; push a shared_ptr or a copy");
        }
        return 1;
    } else if constexpr (std::is_base_of_v<engine::Object, T>) {
        PushObject(L, const_cast<T*>(&value), ClassOf<T>());
        return 1;
    } else {
        static_assert(kBoundClass<T>, "no way to push this type");
        PushValueCopy<T>(L, value);
        return 1;
    }
}

inline int Push(lua_State* L, const char* value) {
    if (value) {
        lua_pushstring(L, value);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

template <>
struct Pusher<bool> {
    static int Push(lua_State* L, bool v) {
        lua_pushboolean(L, v ? 1 : 0);
        return 1;
    }
};

template <class T>
struct Pusher<T, std::enable_if_t<kIntegral<T> || std::is_floating_point_v<T>>> {
    static int Push(lua_State* L, T v) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return 1;
    }
};

template <class E>
struct Pusher<E, std::enable_if_t<std::is_enum_v<E>>> {
    static int Push(lua_State* L, E v) {
        PushEnum(L, ClassOf<E>(), static_cast<std::int64_t>(v));
        return 1;
    }
};

template <>
struct Pusher<std::string> {
    static int Push(lua_State* L, const std::string& v) {
        lua_pushlstring(L, v.data(), v.size());
        return 1;
    }
};

template <>
struct Pusher<std::string_view> {
    static int Push(lua_State* L, std::string_view v) {
        lua_pushlstring(L, v.data(), v.size());
        return 1;
    }
};

template <>
struct Pusher<std::vector<std::uint8_t>> {
    static int Push(lua_State* L, const std::vector<std::uint8_t>& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
        return 1;
    }
};

template <class B, std::size_t N>
struct Pusher<std::span<B, N>, std::enable_if_t<sizeof(B) == 1>> {
    static int Push(lua_State* L, std::span<B, N> v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
        return 1;
    }
};

template <class T>
struct Pusher<T, std::enable_if_t<std::is_base_of_v<LuaRef, T>>> {
    static int Push(lua_State* L, const T& v) {
        v.Push(L);
        return 1;
    }
};

template <>
struct Pusher<LuaValue> {
    static int Push(lua_State* L, const LuaValue& v) {
        v.Push(L);
        return 1;
    }
};

template <>
struct Pusher<engine::Value> {
    static int Push(lua_State* L, const engine::Value& v);
};

template <class T>
struct Pusher<std::optional<T>> {
    static int Push(lua_State* L, const std::optional<T>& v) {
        if (!v) {
            lua_pushnil(L);
            return 1;
        }
        return lua::Push(L, *v);
    }
};

template <class T, class A>
struct Pusher<std::vector<T, A>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    static int Push(lua_State* L, const std::vector<T, A>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        int k = 1;
        for (const auto& element : v) {
            if constexpr (std::is_same_v<T, bool>) {
                lua_pushboolean(L, element ? 1 : 0);
            } else {
                lua::Push(L, element);
            }
            lua_rawseti(L, -2, k++);
        }
        return 1;
    }
};

template <class M>
struct Pusher<M, std::enable_if_t<IsTextMap<M>::value>> {
    static int Push(lua_State* L, const M& map) {
        lua_createtable(L, 0, static_cast<int>(map.size()));
        for (const auto& [key, value] : map) {
            lua_pushlstring(L, key.data(), key.size());
            lua_pushlstring(L, value.data(), value.size());
            lua_rawset(L, -3);
        }
        return 1;
    }
};

// Other maps keyed by text: a table of the pushed values.
template <class V, class C, class A>
struct Pusher<std::map<std::string, V, C, A>, std::enable_if_t<!std::is_same_v<V, std::string>>> {
    static int Push(lua_State* L, const std::map<std::string, V, C, A>& map) {
        lua_createtable(L, 0, static_cast<int>(map.size()));
        for (const auto& [key, value] : map) {
            lua_pushlstring(L, key.data(), key.size());
            lua::Push(L, value);
            lua_rawset(L, -3);
        }
        return 1;
    }
};

template <class T>
struct Pusher<engine::Handle<T>> {
    static int Push(lua_State* L, const engine::Handle<T>& h) {
        PushObject(L, h.Get(), ClassOf<T>());
        return 1;
    }
};

template <class T>
struct Pusher<std::shared_ptr<T>> {
    static int Push(lua_State* L, const std::shared_ptr<T>& p) {
        if (!p) {
            lua_pushnil(L);
            return 1;
        }
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            PushObject(L, p.get(), ClassOf<T>());
        } else {
            PushShared(L, std::static_pointer_cast<void>(std::const_pointer_cast<std::remove_cv_t<T>>(p)),
                       ClassOf<std::remove_cv_t<T>>());
        }
        return 1;
    }
};

template <class R, class... A>
struct Pusher<std::function<R(A...)>> {
    static int Push(lua_State* L, const std::function<R(A...)>& f);
};

template <class... T>
struct Pusher<std::tuple<T...>> {
    static int Push(lua_State* L, const std::tuple<T...>& t) {
        return std::apply([L](const auto&... v) { return (0 + ... + lua::Push(L, v)); }, t);
    }
};

template <class A, class B>
struct Pusher<std::pair<A, B>> {
    static int Push(lua_State* L, const std::pair<A, B>& p) { return lua::Push(L, p.first) + lua::Push(L, p.second); }
};

// Pushes the result of a call, by reference for engine objects.
template <class R>
int PushResult(lua_State* L, R&& result) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_base_of_v<engine::Object, D>) {
        PushObject(L, const_cast<D*>(&result), ClassOf<D>());
        return 1;
    } else {
        return lua::Push<D>(L, result);
    }
}

// ---------------------------------------------------------------------------------------------
// Delegates made from Lua functions.

// The target of a std::function made from a Lua function. Calls are protected; calling after
// the state closed is a no-op with a log line and gives a default result.
template <class R, class... A>
class LuaDelegate {
public:
    explicit LuaDelegate(LuaFunction function) : function_(std::move(function)) {}
    R operator()(A... args) const {
        if (!function_.IsValid()) {
            ReportDeadDelegate();
            if constexpr (!std::is_void_v<R>) return R{};
            else return;
        }
        if constexpr (std::is_void_v<R>) {
            function_.Call(args...);
        } else {
            return function_.template Invoke<R>(args...).value_or(R{});
        }
    }
    const LuaFunction& Function() const { return function_; }

private:
    static void ReportDeadDelegate();
    LuaFunction function_;
};

void LogDeadDelegate();

template <class R, class... A>
void LuaDelegate<R, A...>::ReportDeadDelegate() {
    LogDeadDelegate();
}

// __call of a delegate userdata: (delegate, args...).
template <class R, class... A>
int CallDelegateBox(lua_State* L) {
    using F = std::function<R(A...)>;
    BoxHeader* box = ToBox(L, 1);
    if (!box || !box->cls->IsA(ClassOf<F>())) {
        lua_pushstring(L, "invalid delegate");
        return lua_error(L);
    }
    const F function = *static_cast<F*>(ValueStorage(box));  // a copy: the call may drop the userdata
    int status = 0;
    {
        std::tuple<typename Param<A>::Stored...> stored{};
        const bool ok = [&]<std::size_t... I>(std::index_sequence<I...>) {
            return ((Param<A>::Is(L, static_cast<int>(I) + 2) &&
                     Param<A>::To(L, static_cast<int>(I) + 2, std::get<I>(stored))) && ...);
        }(std::index_sequence_for<A...>{});
        if (!ok || lua_gettop(L) != static_cast<int>(sizeof...(A)) + 1) {
            lua_pushstring(L, "invalid arguments to delegate");
            status = -1;
        } else if (function) {
            // Failure is the flag, not the text: an exception may come without a message.
            std::string error;
            const bool ok = engine::CatchAll(
                [&] {
                    status = [&]<std::size_t... I>(std::index_sequence<I...>) {
                        if constexpr (std::is_void_v<R>) {
                            function(Param<A>::Pass(std::get<I>(stored))...);
                            return 0;
                        } else {
                            return PushResult(L, function(Param<A>::Pass(std::get<I>(stored))...));
                        }
                    }(std::index_sequence_for<A...>{});
                },
                error);
            if (!ok) {
                lua_pushlstring(L, error.data(), error.size());
                status = -1;
            } else if (ExitRequested(L)) {  // os.exit in a script that the function called
                lua_pop(L, status);
                PushQuietExit(L);
                status = -1;
            }
        }
    }
    if (status < 0) return lua_error(L);
    return status;
}

// A metatable for delegate userdata of that signature (callable, released by __gc).
bool EnsureDelegateMetatable(lua_State* L, const ClassInfo& cls, lua_CFunction call);

template <class R, class... A>
bool Arg<std::function<R(A...)>>::To(lua_State* L, int i, Stored& out) {
    const int t = lua_type(L, i);
    if (t == LUA_TFUNCTION) {
        out = LuaDelegate<R, A...>(LuaFunction::FromStack(L, i));
    } else if (t == LUA_TUSERDATA) {
        out = *static_cast<Stored*>(ValueStorage(ToBox(L, i)));
    } else {
        out = nullptr;
    }
    return true;
}

template <class R, class... A>
int Pusher<std::function<R(A...)>>::Push(lua_State* L, const std::function<R(A...)>& f) {
    using F = std::function<R(A...)>;
    if (!f) {
        lua_pushnil(L);
        return 1;
    }
    if (const auto* delegate = f.template target<LuaDelegate<R, A...>>()) {
        delegate->Function().Push(L);
        return 1;
    }
    EnsureDelegateMetatable(L, ClassOf<F>(), &CallDelegateBox<R, A...>);
    PushValueCopy<F>(L, f);
    return 1;
}

namespace detail {

template <class... Args>
int PushAll([[maybe_unused]] lua_State* L, const Args&... args) {
    return (0 + ... + lua::Push(L, args));
}

template <class T>
std::optional<T> ReadValue(lua_State* L, int index) {
    if (!Param<T>::Is(L, index)) return std::nullopt;
    typename Param<T>::Stored stored{};
    if (!Param<T>::To(L, index, stored)) return std::nullopt;
    return T(Param<T>::Pass(stored));
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Calls from C++ into Lua.

template <class... Args>
bool LuaFunction::Call(const Args&... args) const {
    const auto arguments = std::forward_as_tuple(args...);
    using Tuple = std::remove_const_t<decltype(arguments)>;
    return Run(
        [](lua_State* L, const void* p) {
            return std::apply([L](const auto&... a) { return detail::PushAll(L, a...); }, *static_cast<const Tuple*>(p));
        },
        &arguments, 0, nullptr, nullptr);
}

template <class R, class... Args>
std::optional<R> LuaFunction::Invoke(const Args&... args) const {
    const auto arguments = std::forward_as_tuple(args...);
    using Tuple = std::remove_const_t<decltype(arguments)>;
    std::optional<R> result;
    Run(
        [](lua_State* L, const void* p) {
            return std::apply([L](const auto&... a) { return detail::PushAll(L, a...); }, *static_cast<const Tuple*>(p));
        },
        &arguments, 1,
        [](lua_State* L, int first, int count, void* out) {
            if (count > 0) *static_cast<std::optional<R>*>(out) = detail::ReadValue<R>(L, first);
        },
        &result);
    return result;
}

template <class... Args>
std::optional<std::vector<LuaValue>> LuaFunction::CallForResults(const Args&... args) const {
    const auto arguments = std::forward_as_tuple(args...);
    using Tuple = std::remove_const_t<decltype(arguments)>;
    std::vector<LuaValue> results;
    const bool ok = Run(
        [](lua_State* L, const void* p) {
            return std::apply([L](const auto&... a) { return detail::PushAll(L, a...); }, *static_cast<const Tuple*>(p));
        },
        &arguments, LUA_MULTRET, &detail::CollectValues, &results);
    if (!ok) return std::nullopt;
    return results;
}

template <class... Args>
LuaTable::MethodCall LuaTable::CallMethod(std::string_view key, const Args&... args) const {
    if (!PushField(key)) return MethodCall::Missing;
    lua_State* L = core_->L;
    if (lua_type(L, -1) != LUA_TFUNCTION || !lua_checkstack(L, static_cast<int>(sizeof...(Args)) + 8)) {
        lua_pop(L, 1);
        return MethodCall::Missing;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    const int n = 1 + detail::PushAll(L, args...);
    // Nothing of this object is used after the call: the call may have released it.
    return ProtectedCall(L, n) ? MethodCall::Done : MethodCall::Failed;
}

template <class T>
std::optional<T> LuaTable::GetAs(std::string_view key) const {
    LuaRef value = Get(key);
    lua_State* L = MainThread();
    if (!L) return std::nullopt;
    value.Push(L);
    auto result = detail::ReadValue<T>(L, -1);
    lua_pop(L, 1);
    return result;
}

template <class T>
bool LuaTable::Set(std::string_view key, const T& value) const {
    lua_State* L = MainThread();
    if (!L || Type() != LUA_TTABLE) return false;
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    lua::Push(L, value);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return true;
}

}  // namespace engine::lua
