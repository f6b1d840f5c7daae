#pragma once

// Registration of C++ classes for Lua. A wrap file lists a class's members in a static table
// that ends with End() and hands it to RegisterClass:
//
//     constexpr Member kMembers[] = {
//         Method<&LuaManager::DoFile>("DoFile"),
//         Method<Overload1, Overload2>("Play"),          // chosen by argument count and types
//         Field<&Config::resVersion>("resVersion"),      // read and write
//         Property<&Behaviour::Enabled, &Behaviour::SetEnabled>("enabled"),
//         StaticProperty<&LuaManager::Instance>("Instance"),
//         New<&MakeShared<AssetsRef>>(),
//         End(),
//     };
//     RegisterClass<LuaManager, engine::Behaviour>(lua, "Hostkit", "LuaManager", kMembers);
//
// Functions may be member functions, or free functions whose first parameter is the object
// (for methods) or anything (for static functions): both are called with the Lua arguments in
// order. A call whose arguments fit no overload raises "invalid arguments to method: " + the
// class and method name ("invalid arguments to ctor method: " + class + ".New" for New).

#include "engine/core/GuardedCall.hpp"
#include "engine/lua/Events.hpp"
#include "engine/lua/LuaRef.hpp"
#include "engine/lua/Runtime.hpp"
#include "engine/lua/StackGuard.hpp"

#include <lua.hpp>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace engine::lua {

class LuaState;

enum class MemberKind : std::uint8_t { End, Method, Property, StaticProperty, ToString };

// One entry of a class's member table. Wrap files build them with the functions below.
struct Member {
    const char* name = nullptr;
    MemberKind kind = MemberKind::End;
    lua_CFunction call = nullptr;  // methods, static functions, __tostring
    lua_CFunction get = nullptr;   // properties; null when not readable
    lua_CFunction set = nullptr;   // properties; null when read-only
    std::string (*describe)() = nullptr;  // overload signatures or the value type, for the reference
    bool isStatic = false;                // called without an object
};

struct EnumValue {
    const char* name = nullptr;
    std::int64_t value = 0;
};

namespace detail {

inline constexpr int kNoMatch = -2;
inline constexpr int kRaise = -1;

template <class F, class Enable = void>
struct FnTraits;

template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> {
    using Ret = R;
    using Params = std::tuple<C&, A...>;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> {
    using Ret = R;
    using Params = std::tuple<const C&, A...>;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> {
    using Ret = R;
    using Params = std::tuple<C&, A...>;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> {
    using Ret = R;
    using Params = std::tuple<const C&, A...>;
};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Ret = R;
    using Params = std::tuple<A...>;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> {
    using Ret = R;
    using Params = std::tuple<A...>;
};
// Data members read as a getter.
template <class V, class C>
struct FnTraits<V C::*, std::enable_if_t<!std::is_function_v<V>>> {
    using Ret = const V&;
    using Params = std::tuple<const C&>;
};

template <class M>
struct MemberOf;
template <class V, class C>
struct MemberOf<V C::*> {
    using Value = V;
    using Class = C;
};

void PushInvalidArguments(lua_State* L, const char* prefix, const char* name);
void PushCallFailure(lua_State* L, const char* name, const char* what);
void PushInvalidValue(lua_State* L, const std::string& className, const char* key);
const char* UpvalueName(lua_State* L);

template <class... P>
constexpr int RequiredCount() {
    constexpr bool optional[] = {Param<P>::kOptional..., false};
    int n = static_cast<int>(sizeof...(P));
    while (n > 0 && optional[n - 1]) --n;
    return n;
}

template <auto F, class Params = typename FnTraits<decltype(F)>::Params>
struct Invocation;

template <auto F, class... P>
struct Invocation<F, std::tuple<P...>> {
    using R = typename FnTraits<decltype(F)>::Ret;
    static constexpr int kMax = static_cast<int>(sizeof...(P));
    static constexpr int kMin = RequiredCount<P...>();

    // The Lua arguments are the `count` values from index `base` on.
    static bool Matches(lua_State* L, int base, int count) {
        if (count < kMin || count > kMax) return false;
        return MatchEach(L, base, std::index_sequence_for<P...>{});
    }

    // Converts, calls and pushes the results; their count, or kRaise with the message pushed.
    static int Invoke(lua_State* L, int base, const char* name) {
        return InvokeEach(L, base, name, std::index_sequence_for<P...>{});
    }

    // Matches, converts and calls in one pass over the arguments (the only overload of a
    // method): results, kNoMatch, or kRaise with the message pushed. Names are only looked up
    // for the messages.
    static int Call(lua_State* L, int base, int count, const char* name = nullptr) {
        if (count < kMin || count > kMax) return kNoMatch;
        return CallEach(L, base, name, std::index_sequence_for<P...>{});
    }

private:
    template <std::size_t... I>
    static int CallEach(lua_State* L, [[maybe_unused]] int base, const char* name, std::index_sequence<I...>) {
        std::tuple<typename Param<P>::Stored...> stored{};
        ArgCheck check = ArgCheck::Ok;
        int failed = 0;
        [[maybe_unused]] const bool converted =
            (((check = CheckAndGet<Param<P>>(L, base + static_cast<int>(I), std::get<I>(stored))) == ArgCheck::Ok ||
              ((failed = base + static_cast<int>(I)), false)) &&
             ...);
        if (check == ArgCheck::NoMatch) return kNoMatch;
        if (check == ArgCheck::Dead) {
            PushDestroyedMessage(L, failed);
            return kRaise;
        }
        return Run(L, name, stored, std::index_sequence<I...>{});
    }

    // Calls F with the converted arguments; anything it throws becomes the pushed message.
    template <class Stored, std::size_t... I>
    static int Run(lua_State* L, const char* name, Stored& stored, std::index_sequence<I...>) {
        std::string error;
        int results = 0;
        const bool ok = engine::CatchAll(
            [&] {
                if constexpr (std::is_void_v<R>) {
                    std::invoke(F, Param<P>::Pass(std::get<I>(stored))...);
                } else {
                    results = PushResult(L, std::invoke(F, Param<P>::Pass(std::get<I>(stored))...));
                }
            },
            error);
        if (!ok) {
            PushCallFailure(L, name ? name : UpvalueName(L), error.c_str());
            return kRaise;
        }
        if (ExitRequested(L)) {  // os.exit in a script that F called
            lua_pop(L, results);
            PushQuietExit(L);
            return kRaise;
        }
        return results;
    }

    template <std::size_t... I>
    static bool MatchEach([[maybe_unused]] lua_State* L, [[maybe_unused]] int base, std::index_sequence<I...>) {
        return (Param<P>::Is(L, base + static_cast<int>(I)) && ...);
    }

    template <std::size_t... I>
    static int InvokeEach(lua_State* L, [[maybe_unused]] int base, const char* name, std::index_sequence<I...>) {
        std::tuple<typename Param<P>::Stored...> stored{};
        int failed = 0;
        const bool converted = ((Param<P>::To(L, base + static_cast<int>(I), std::get<I>(stored)) ||
                                 ((failed = base + static_cast<int>(I)), false)) &&
                                ...);
        if (!converted) {
            PushDestroyedMessage(L, failed);
            return kRaise;
        }
        return Run(L, name, stored, std::index_sequence<I...>{});
    }
};

template <auto F>
int TryOverload(lua_State* L, const char* name) {
    const int top = lua_gettop(L);
    if (!Invocation<F>::Matches(L, 1, top)) return kNoMatch;
    StackGuard guard(L);
    const int n = Invocation<F>::Invoke(L, 1, name);
    guard.Expect(n == kRaise ? 1 : n);
    return n;
}

template <auto F>
int CallSingle(lua_State* L) {
    StackGuard guard(L);
    const int n = Invocation<F>::Call(L, 1, lua_gettop(L));
    guard.Expect(n == kRaise ? 1 : n == kNoMatch ? 0 : n);
    return n;
}

template <bool kCtor, auto... Fs>
int OverloadThunk(lua_State* L) {
    int n = kNoMatch;
    if constexpr (sizeof...(Fs) == 1) {
        n = CallSingle<Fs...>(L);
    } else {
        const char* name = UpvalueName(L);
        ((n == kNoMatch ? void(n = TryOverload<Fs>(L, name)) : void()), ...);
    }
    if (n >= 0) return n;
    if (n == kNoMatch) {
        PushInvalidArguments(L, kCtor ? "invalid arguments to ctor method: " : "invalid arguments to method: ",
                             UpvalueName(L));
    }
    return lua_error(L);
}

// Instance property read: stack (object, key).
// Both check and convert in one pass: properties are the hottest path there is.
template <auto G>
int GetterThunk(lua_State* L) {
    const char* key = lua_tostring(L, 2);
    const int n = Invocation<G>::Call(L, 1, 1, key);
    if (n >= 0) return n;
    if (n == kNoMatch) PushInvalidArguments(L, "invalid arguments to method: ", key);
    return lua_error(L);
}

// Instance property write: stack (object, key, value).
template <auto S, class Owner>
int SetterThunk(lua_State* L) {
    lua_insert(L, 2);  // (object, value, key)
    const char* key = lua_tostring(L, 3);
    const int n = Invocation<S>::Call(L, 1, 2, key);
    if (n >= 0) {
        lua_pop(L, n);
        return 0;
    }
    if (n == kNoMatch) PushInvalidValue(L, ClassOf<Owner>().DisplayName(), key);
    return lua_error(L);
}

// Static property read: stack (class table, key).
template <auto G>
int StaticGetterThunk(lua_State* L) {
    const char* key = lua_tostring(L, 2);
    const int n = Invocation<G>::Invoke(L, 3, key);
    if (n < 0) return lua_error(L);
    return n;
}

// Static property write: stack (class table, key, value).
template <auto S>
int StaticSetterThunk(lua_State* L) {
    const char* key = lua_tostring(L, 2);
    int n = kRaise;
    if (Invocation<S>::Matches(L, 3, 1)) {
        n = Invocation<S>::Invoke(L, 3, key);
    } else {
        lua_pushfstring(L, "invalid value for field: %s", key ? key : "?");
    }
    if (n < 0) return lua_error(L);
    return 0;
}

template <auto M>
void AssignField(typename MemberOf<decltype(M)>::Class& self, const typename MemberOf<decltype(M)>::Value& value) {
    self.*M = value;
}

template <auto P>
const auto& ReadStatic() {
    return *P;
}

template <auto P>
void WriteStatic(const std::remove_pointer_t<decltype(P)>& value) {
    *P = value;
}

template <class T, class... A>
std::shared_ptr<T> MakeSharedObject(A... args) {
    return std::make_shared<T>(std::move(args)...);
}

template <class T, class... A>
T MakeValueObject(A... args) {
    if constexpr (std::is_aggregate_v<T>) {
        return T{std::move(args)...};
    } else {
        return T(std::move(args)...);
    }
}

template <class C, class Event, Event C::*M>
EventProxy MakeEventProxyFor(C& self) {
    static_assert(std::is_base_of_v<engine::Object, C>, "events are bound on engine objects only");
    static const char tag = 0;
    const engine::InstanceId id = self.GetInstanceId();
    return EventProxy::Make<Event>(std::to_string(id) + ":" + std::to_string(reinterpret_cast<std::uintptr_t>(&tag)),
                                   [id]() -> Event* {
                                       auto* owner = dynamic_cast<C*>(engine::ObjectRegistry::Find(id));
                                       return owner ? &(owner->*M) : nullptr;
                                   });
}

template <auto M>
EventProxy MakeEventProxy(typename MemberOf<decltype(M)>::Class& self) {
    using C = typename MemberOf<decltype(M)>::Class;
    using E = typename MemberOf<decltype(M)>::Value;
    return MakeEventProxyFor<C, E, M>(self);
}

template <auto P>
EventProxy MakeStaticEventProxy() {
    using E = std::remove_pointer_t<decltype(P)>;
    static const char tag = 0;
    return EventProxy::Make<E>("static:" + std::to_string(reinterpret_cast<std::uintptr_t>(&tag)), []() -> E* { return P; });
}

// The name a script sees for a C++ parameter or result type (also the stubs' type syntax).
template <class T>
std::string TypeName();

// A callable's parameters and result as scripts read them: `open`, then "a1: T1, a2: T2" with
// `letter` naming the parameters, ")", and `arrow` + the result type unless it is void.
template <class R, class... A>
std::string CallableText(std::string_view open, char letter, std::string_view arrow) {
    std::string text(open);
    int k = 0;
    const auto add = [&](std::string type) {
        if (k++) text += ", ";
        text += letter;
        text += std::to_string(k);
        text += ": ";
        text += type;
    };
    (add(TypeName<A>()), ...);
    (void)add;
    text += ")";
    if constexpr (!std::is_void_v<R>) {
        text += arrow;
        text += TypeName<R>();
    }
    return text;
}

template <class T>
struct TypeNameOf {
    static std::string Get() {
        using D = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<T>>>;
        if constexpr (std::is_void_v<D>) {
            return "nil";
        } else if constexpr (std::is_same_v<D, bool>) {
            return "boolean";
        } else if constexpr (kIntegral<D>) {
            return "integer";
        } else if constexpr (std::is_floating_point_v<D>) {
            return "number";
        } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                             std::is_same_v<D, char> || std::is_same_v<D, std::vector<std::uint8_t>> ||
                             std::is_same_v<D, std::span<const std::uint8_t>>) {
            return "string";
        } else if constexpr (IsTextMap<D>::value) {
            return "table<string,string>";
        } else if constexpr (std::is_same_v<D, LuaFunction>) {
            return "function";
        } else if constexpr (std::is_same_v<D, LuaTable>) {
            return "table";
        } else if constexpr (std::is_same_v<D, DelegateValue>) {
            return "delegate";
        } else if constexpr (std::is_base_of_v<LuaRef, D> || std::is_same_v<D, LuaValue> ||
                             std::is_same_v<D, engine::Value>) {
            return "any";
        } else if constexpr (IsOptional<D>::value) {
            std::string text = TypeName<typename D::value_type>();
            text += '?';
            return text;
        } else if constexpr (IsVector<D>::value) {
            std::string text = TypeName<typename D::value_type>();
            text += "[]";
            return text;
        } else if constexpr (IsSharedPtr<D>::value) {
            return TypeName<typename D::element_type>();
        } else if constexpr (IsHandle<D>::value) {
            return HandleName(static_cast<const D*>(nullptr));
        } else if constexpr (IsFunction<D>::value) {
            return FunctionName(static_cast<const D*>(nullptr));
        } else if constexpr (IsTuple<D>::value) {
            return TupleName(static_cast<const D*>(nullptr));
        } else {
            const ClassInfo& info = ClassOf<D>();
            if (!info.DisplayName().empty()) return info.DisplayName();
            return std::is_enum_v<D> ? "integer" : "userdata";
        }
    }

private:
    template <class H>
    static std::string HandleName(const engine::Handle<H>*) {
        return TypeName<H>();
    }
    template <class R, class... A>
    static std::string FunctionName(const std::function<R(A...)>*) {
        const ClassInfo& info = ClassOf<std::function<R(A...)>>();
        if (!info.DisplayName().empty()) return info.DisplayName();
        return CallableText<R, A...>("fun(", 'a', ": ");
    }
    template <class... E>
    static std::string TupleName(const std::tuple<E...>*) {
        std::string text;
        const auto add = [&](std::string type) {
            if (!text.empty()) text += ", ";
            text += type;
        };
        (add(TypeName<E>()), ...);
        (void)add;
        return text;
    }
    template <class A, class B>
    static std::string TupleName(const std::pair<A, B>*) {
        std::string text = TypeName<A>();
        text += ", ";
        text += TypeName<B>();
        return text;
    }
};

template <class T>
std::string TypeName() {
    return TypeNameOf<T>::Get();
}

// "(a: integer, b: string) -> boolean", without the object for methods.
template <bool kSelf, class Params, class R>
struct Signature;
template <bool kSelf, class... P, class R>
struct Signature<kSelf, std::tuple<P...>, R> {
    static std::string Get() {
        std::string text = "(";
        int k = 0;
        int shown = 0;
        const auto add = [&](std::string type) {
            if (k++ == 0 && kSelf) return;
            if (shown++) text += ", ";
            text += 'p';
            text += std::to_string(shown);
            text += ": ";
            text += type;
        };
        (add(TypeName<P>()), ...);
        (void)add;
        text += ")";
        if constexpr (!std::is_void_v<R>) {
            const std::string result = TypeName<R>();
            if (!result.empty()) {
                text += " -> ";
                text += result;
            }
        }
        return text;
    }
};

template <bool kSelf, auto... Fs>
std::string DescribeOverloads() {
    std::string text;
    const auto add = [&](std::string overload) {
        if (!text.empty()) text += "\n";
        text += overload;
    };
    (add(Signature<kSelf, typename FnTraits<decltype(Fs)>::Params, typename FnTraits<decltype(Fs)>::Ret>::Get()), ...);
    return text;
}

template <auto G>
std::string DescribeGetter() {
    return TypeName<typename FnTraits<decltype(G)>::Ret>();
}

template <auto S>
std::string DescribeSetter() {
    using P = typename FnTraits<decltype(S)>::Params;
    return TypeName<std::tuple_element_t<std::tuple_size_v<P> - 1, P>>();
}

template <class R, class... A>
std::string DescribeDelegate(const std::function<R(A...)>*) {
    return CallableText<R, A...>("(", 'p', " -> ");
}

template <class F>
std::string DescribeDelegateType() {
    return DescribeDelegate(static_cast<const F*>(nullptr));
}

bool RegisterClassImpl(LuaState& lua, ClassInfo& info, std::string_view module, std::string_view name,
                       const Member* members, bool visible);
bool RegisterEnumImpl(LuaState& lua, ClassInfo& info, std::string_view module, std::string_view name,
                      const EnumValue* values);
bool RegisterDelegateImpl(LuaState& lua, ClassInfo& signature, std::string_view module, std::string_view name,
                          lua_CFunction construct, lua_CFunction call, bool alias);

// __call of a delegate type table; upvalue: the record of the name it was called by, so that
// the value reads as that type.
template <class R, class... A>
int ConstructDelegate(lua_State* L) {
    using F = std::function<R(A...)>;
    const auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    // (delegate type table, function)
    if (lua_type(L, 2) != LUA_TFUNCTION) {
        lua_pushfstring(L, "invalid arguments to ctor method: %s.New", info->DisplayName().c_str());
        return lua_error(L);
    }
    F function = LuaDelegate<R, A...>(LuaFunction::FromStack(L, 2));
    new (NewValueBox(L, *info, sizeof(F))) F(std::move(function));
    return 1;
}

template <class Sig>
struct DelegateOps;
template <class R, class... A>
struct DelegateOps<std::function<R(A...)>> {
    static constexpr lua_CFunction construct = &ConstructDelegate<R, A...>;
    static constexpr lua_CFunction call = &CallDelegateBox<R, A...>;
};

}  // namespace detail

// --- Member table entries -----------------------------------------------------------------

constexpr Member End() { return {}; }

// A method (member function, or free function taking the object first); several functions
// make an overload set.
template <auto... Fs>
constexpr Member Method(const char* name) {
    return {name, MemberKind::Method, &detail::OverloadThunk<false, Fs...>, nullptr, nullptr,
            &detail::DescribeOverloads<true, Fs...>, false};
}

// A static function, called with the Lua arguments as they come.
template <auto... Fs>
constexpr Member Function(const char* name) {
    return {name, MemberKind::Method, &detail::OverloadThunk<false, Fs...>, nullptr, nullptr,
            &detail::DescribeOverloads<false, Fs...>, true};
}

// "New": each function makes one constructor overload (see MakeShared and MakeValue).
template <auto... Fs>
constexpr Member New() {
    return {"New", MemberKind::Method, &detail::OverloadThunk<true, Fs...>, nullptr, nullptr,
            &detail::DescribeOverloads<false, Fs...>, true};
}

// A property: a getter (member function, data member or free function of the object) and an
// optional setter. Without a setter it is read-only; assigning it raises an error.
template <auto G, auto S = nullptr>
constexpr Member Property(const char* name) {
    using Owner = std::remove_cvref_t<std::tuple_element_t<0, typename detail::FnTraits<decltype(G)>::Params>>;
    lua_CFunction set = nullptr;
    if constexpr (!std::is_null_pointer_v<decltype(S)>) set = &detail::SetterThunk<S, Owner>;
    return {name, MemberKind::Property, nullptr, &detail::GetterThunk<G>, set, &detail::DescribeGetter<G>, false};
}

// A property with a setter only.
template <auto S>
constexpr Member WriteOnlyProperty(const char* name) {
    using Owner = std::remove_cvref_t<std::tuple_element_t<0, typename detail::FnTraits<decltype(S)>::Params>>;
    return {name, MemberKind::Property, nullptr, nullptr, &detail::SetterThunk<S, Owner>, &detail::DescribeSetter<S>,
            false};
}

// A data member, writable unless it is const.
template <auto M>
constexpr Member Field(const char* name) {
    using V = typename detail::MemberOf<decltype(M)>::Value;
    if constexpr (std::is_const_v<V>) {
        return Property<M>(name);
    } else {
        return Property<M, &detail::AssignField<M>>(name);
    }
}

template <auto M>
constexpr Member ReadOnlyField(const char* name) {
    return Property<M>(name);
}

template <auto G, auto S = nullptr>
constexpr Member StaticProperty(const char* name) {
    lua_CFunction set = nullptr;
    if constexpr (!std::is_null_pointer_v<decltype(S)>) set = &detail::StaticSetterThunk<S>;
    return {name, MemberKind::StaticProperty, nullptr, &detail::StaticGetterThunk<G>, set, &detail::DescribeGetter<G>,
            true};
}

// A static variable (pointer to it); read-only when it is const (constants).
template <auto P>
constexpr Member StaticField(const char* name) {
    using V = std::remove_pointer_t<decltype(P)>;
    if constexpr (std::is_const_v<V>) {
        return StaticProperty<&detail::ReadStatic<P>>(name);
    } else {
        return StaticProperty<&detail::ReadStatic<P>, &detail::WriteStatic<P>>(name);
    }
}

// An engine::Event member of an engine object: scripts subscribe with obj.name:Add(fn) and
// unsubscribe with obj.name:Remove(fn).
template <auto M>
constexpr Member EventField(const char* name) {
    return Property<&detail::MakeEventProxy<M>>(name);
}

template <auto P>
constexpr Member StaticEvent(const char* name) {
    return StaticProperty<&detail::MakeStaticEventProxy<P>>(name);
}

// A custom __tostring: a function of the object returning a string.
template <auto F>
constexpr Member ToString() {
    return {"__tostring", MemberKind::ToString, &detail::OverloadThunk<false, F>, nullptr, nullptr};
}

// Constructor helpers for New<...>(): a shared object the Lua proxy keeps alive, or a copy.
template <class T, class... A>
inline constexpr auto MakeShared = &detail::MakeSharedObject<T, A...>;
template <class T, class... A>
inline constexpr auto MakeValue = &detail::MakeValueObject<T, A...>;

// A shared pointer that does not own: for singletons that live outside Lua, so that scripts
// can hold them like any shared object without ever deleting them.
template <class T>
std::shared_ptr<T> Borrowed(T& object) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

// --- Registration ---------------------------------------------------------------------------

// Registers T as module.name ("" for the root table). Base must be registered in this state
// first; its members are inherited. Returns false (with an error line, registering nothing)
// when the base is missing or the state cannot take it.
template <class T, class Base = void>
bool RegisterClass(LuaState& lua, std::string_view module, std::string_view name, const Member* members) {
    ClassInfo& info = ClassOf<T>();
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>);
        info.base = &ClassOf<Base>();
        info.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    }
    return detail::RegisterClassImpl(lua, info, module, name, members, true);
}

// A class that scripts get values of but cannot name (no entry in any module).
template <class T>
bool RegisterHiddenClass(LuaState& lua, std::string_view displayName, const Member* members) {
    return detail::RegisterClassImpl(lua, ClassOf<T>(), "", displayName, members, false);
}

// Registers an enum: its values as read-only variables, IntToEnum(n), and e:ToInt() on values.
template <class E>
bool RegisterEnum(LuaState& lua, std::string_view module, std::string_view name, const EnumValue* values) {
    static_assert(std::is_enum_v<E>);
    return detail::RegisterEnumImpl(lua, ClassOf<E>(), module, name, values);
}

// Registers a delegate type: module.name(fn) makes a delegate of that signature from a Lua
// function; delegate values are callable. The first name a signature gets is its own: the
// reference shows parameters of that C++ type under it. Registering the signature again
// under another name adds an alias, as RegisterDelegateAlias does.
template <class F>
bool RegisterDelegate(LuaState& lua, std::string_view module, std::string_view name) {
    ClassOf<F>().signature = &detail::DescribeDelegateType<F>;
    return detail::RegisterDelegateImpl(lua, ClassOf<F>(), module, name, detail::DelegateOps<F>::construct,
                                        detail::DelegateOps<F>::call, false);
}

// Another name for a signature that has (or will get) its own name from RegisterDelegate:
// listed in the reference as a delegate type of its own, its values convert wherever the
// signature is expected, and values of the signature convert to it.
template <class F>
bool RegisterDelegateAlias(LuaState& lua, std::string_view module, std::string_view name) {
    ClassOf<F>().signature = &detail::DescribeDelegateType<F>;
    return detail::RegisterDelegateImpl(lua, ClassOf<F>(), module, name, detail::DelegateOps<F>::construct,
                                        detail::DelegateOps<F>::call, true);
}

}  // namespace engine::lua
