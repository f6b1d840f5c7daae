/*
 * Lets Lua scripts add, remove and dispatch event listeners on the static PuloMessenger and on
 * single PuloMessengerBehaviour objects. Lua values carry no C++ signature, so the entry points
 * choose one at run time: WithHandler from the kind of listener, DispatchAs from the listeners
 * already present. The messenger calls run inside Guarded, which turns exceptions into Lua errors.
 * Member tables at the end of each section list the entry points, and OpenPuloMessenger registers
 * both classes with them.
 */
#include "engine/core/GuardedCall.hpp"
#include "engine/lua/Binder.hpp"
#include "messaging/EventTable.hpp"
#include "messaging/MessengerHandler.hpp"
#include "messaging/MessengerSignature.hpp"
#include "messaging/PuloMessenger.hpp"
#include "messaging/PuloMessengerBehaviour.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

using namespace engine::lua;

namespace {

// Listeners from scripts: a plain Lua function takes no argument; a delegate of one of the
// System types below takes that type's one argument, which fixes the event's signature as a
// C++ listener's would. A listener's key is the identity of the Lua value, so that removing
// the same function or delegate finds the handler that adding it made.
using Fn0 = std::function<void()>;
using FnInt = std::function<void(int)>;
using FnBool = std::function<void(bool)>;
using FnFloat = std::function<void(float)>;
using FnString = std::function<void(std::string)>;

// The address tells values apart by identity, not content: a function and a delegate made from it
// have different keys, so a listener must be removed with the very value it was added with.
std::uint64_t KeyOf(lua_State* L, int index) { return reinterpret_cast<std::uintptr_t>(lua_topointer(L, index)); }

// Gives the C++ function inside a delegate value, or null when the value is no delegate of type F.
// The pointer leads into the Lua value's own storage, so it is good only while that value lives;
// Held copies the function for longer use.
template <class F>
const F* DelegateAt(lua_State* L, int index) {
    BoxHeader* box = ToBox(L, index);
    // The storage kind and class are checked first because the static_cast below checks nothing
    // itself.
    if (!box || box->storage != Storage::Value || !box->cls->IsA(ClassOf<F>())) return nullptr;
    return static_cast<const F*>(ValueStorage(box));
}

// The delegate's function, keeping the delegate value itself alive while a handler holds it:
// its address is the handler's key, which no other value may take over meanwhile.
template <class R, class... A>
std::function<R(A...)> Held(lua_State* L, int index, const std::function<R(A...)>& f) {
    // The body never reads `holder`; capturing it is what keeps the Lua value from being
    // collected. It must not be dropped as unused.
    return [f, holder = LuaRef::FromStack(L, index)](A... args) { return f(args...); };
}

// Calls op with the handler that the listener at `index` makes; false when it is none of them.
template <class Op>
bool WithHandler(lua_State* L, int index, Op op) {
    // Each branch passes op a different handler type, so op has to be a generic callable. It runs
    // at most once, and not at all when the result is false.
    const std::uint64_t key = KeyOf(L, index);
    if (lua_type(L, index) == LUA_TFUNCTION) {
        op(MessengerHandler<>::WithKey(key, LuaDelegate<void>(LuaFunction::FromStack(L, index))));
    } else if (const auto* f = DelegateAt<Fn0>(L, index)) {
        op(MessengerHandler<>::WithKey(key, Held(L, index, *f)));
    } else if (const auto* f = DelegateAt<FnInt>(L, index)) {
        op(MessengerHandler<int>::WithKey(key, Held(L, index, *f)));
    } else if (const auto* f = DelegateAt<FnBool>(L, index)) {
        op(MessengerHandler<bool>::WithKey(key, Held(L, index, *f)));
    } else if (const auto* f = DelegateAt<FnFloat>(L, index)) {
        op(MessengerHandler<float>::WithKey(key, Held(L, index, *f)));
    } else if (const auto* f = DelegateAt<FnString>(L, index)) {
        op(MessengerHandler<std::string>::WithKey(key, Held(L, index, *f)));
    } else {
        return false;
    }
    return true;
}

// Runs `body`; a messenger rule break (an exception) becomes the Lua error "name: message".
template <class Body>
int Guarded(lua_State* L, const char* name, Body body) {
    std::string error;
    int results = 0;
    // The exception is caught here because it must not travel through Lua's own C frames. The Lua
    // error is raised only after the body has been left, with the message on top of the stack
    // where lua_error expects it.
    if (!engine::CatchAll([&] { results = body(); }, error)) {
        detail::PushCallFailure(L, name, error.c_str());
        return lua_error(L);
    }
    return results;
}

// lua_error does not return; the int result only lets callers leave with `return
// InvalidArguments(...)`.
int InvalidArguments(lua_State* L, const char* name) {
    detail::PushInvalidArguments(L, "invalid arguments to method: ", name);
    return lua_error(L);
}

// The signature of an event's listeners, or null when nobody listens.
const MessengerSignature* SignatureOf(const EventTable& table, std::string_view eventType) {
    // The first listener speaks for the whole event, as all listeners of one event share a
    // signature. An entry whose listener list is empty counts as nobody listening.
    for (const auto& entry : table.Entries()) {
        if (entry.name == eventType && !entry.listeners.empty()) return &entry.listeners.front().Signature();
    }
    return nullptr;
}

// Dispatches the script's argument (at `arg`, if any) as the listeners' one argument type.
template <class Dispatch>
bool DispatchAs(lua_State* L, const MessengerSignature& signature, int arg, Dispatch dispatch) {
    // A missing argument has type LUA_TNONE, which fits none of the typed branches, so an event
    // with int listeners dispatched without a value gives false. Listeners without parameters are
    // called whatever the script passed, and the extra argument is dropped.
    const int type = lua_type(L, arg);
    if (signature == MessengerSignature::Of<>()) {
        dispatch();
    } else if (signature == MessengerSignature::Of<int>() && type == LUA_TNUMBER && IsWhole<int>(lua_tonumber(L, arg))) {
        // A number that fails the whole-number test, such as 2.5, is not truncated: no later
        // branch accepts an int signature, so it ends in the false return.
        dispatch(static_cast<int>(lua_tonumber(L, arg)));
    } else if (signature == MessengerSignature::Of<bool>() && type == LUA_TBOOLEAN) {
        // Only a real boolean fits; Lua's truthiness is not applied, so nil or 1 is refused.
        dispatch(lua_toboolean(L, arg) != 0);
    } else if (signature == MessengerSignature::Of<float>() && type == LUA_TNUMBER) {
        dispatch(static_cast<float>(lua_tonumber(L, arg)));
    } else if (signature == MessengerSignature::Of<std::string>() && type == LUA_TSTRING) {
        // The type test keeps Lua's own conversions out: the number 5 does not reach string
        // listeners, nor the string "5" int listeners.
        dispatch(std::string(lua_tostring(L, arg)));
    } else {
        // Signatures that scripts cannot serve, for example a C++ listener with two parameters,
        // end here as well.
        return false;
    }
    return true;
}

// --- PuloMessenger (static) -----------------------------------------------------------------

constexpr const char* kAdd = "PuloMessenger.AddListener";
constexpr const char* kRemove = "PuloMessenger.RemoveListener";
constexpr const char* kDispatch = "PuloMessenger.DispatchEvent";
constexpr const char* kAddingName = "PuloMessenger.OnListenerAdding";
constexpr const char* kRemovingName = "PuloMessenger.OnListenerRemoving";

// One body for both directions, chosen at compile time. The stack must hold exactly the event name
// and the listener, and the name must be a real string, as a number is not converted.
template <bool kAddIt>
int StaticAddOrRemove(lua_State* L) {
    const char* name = kAddIt ? kAdd : kRemove;
    if (lua_gettop(L) != 2 || lua_type(L, 1) != LUA_TSTRING) return InvalidArguments(L, name);
    const std::string eventType = lua_tostring(L, 1);
    return Guarded(L, name, [&] {
        const bool known = WithHandler(L, 2, [&](const auto& handler) {
            if constexpr (kAddIt) {
                PuloMessenger::AddListener(eventType, handler);
            } else {
                PuloMessenger::RemoveListener(eventType, handler);
            }
        });
        // Thrown inside the guarded body, so the script sees a Lua error. Delegates of other
        // shapes, such as System.Action_bool_string, come here too, since WithHandler tries only
        // five types.
        if (!known) throw PuloMessenger::ListenerException("the listener is no function or System delegate");
        return 0;
    });
}

// Runs the messenger's OnListenerAdding or OnListenerRemoving step alone, without adding or
// removing the listener. WithHandler's result is not used, so a value that makes no handler runs
// no step and raises no error.
template <bool kAdding>
int StaticCheck(lua_State* L) {
    const char* name = kAdding ? kAddingName : kRemovingName;
    if (lua_gettop(L) != 2 || lua_type(L, 1) != LUA_TSTRING) return InvalidArguments(L, name);
    const std::string eventType = lua_tostring(L, 1);
    return Guarded(L, name, [&] {
        WithHandler(L, 2, [&](const auto& handler) {
            if constexpr (kAdding) {
                PuloMessenger::OnListenerAdding(eventType, handler);
            } else {
                PuloMessenger::OnListenerRemoving(eventType, handler);
            }
        });
        return 0;
    });
}

// Looks up the listeners' signature first and then converts the argument to fit it, so the same
// Lua number reaches int listeners as an int and float listeners as a float.
int StaticDispatch(lua_State* L) {
    const int n = lua_gettop(L);
    if (n < 1 || n > 2 || lua_type(L, 1) != LUA_TSTRING) return InvalidArguments(L, kDispatch);
    const std::string eventType = lua_tostring(L, 1);
    return Guarded(L, kDispatch, [&] {
        const MessengerSignature* signature = SignatureOf(PuloMessenger::eventTable(), eventType);
        if (!signature) return 0;  // nobody listens
        // The generic lambda takes no argument or one, as DispatchAs decides, and thereby picks
        // the matching DispatchEvent instantiation.
        const bool sent = DispatchAs(L, *signature, 2, [&](auto&&... args) {
            PuloMessenger::DispatchEvent(eventType, std::forward<decltype(args)>(args)...);
        });
        // Reached when listeners exist but the argument does not fit them, for example "abc" sent
        // to an event with int listeners.
        if (!sent) throw PuloMessenger::CreateBroadcastSignatureException(eventType);
        return 0;
    });
}

// Event names to the signature names of their listeners.
std::map<std::string, std::string> EventTableOf(const EventTable& table) {
    // Built anew on each call, so the result is a snapshot, ordered by event name, that does not
    // follow later changes to the table.
    std::map<std::string, std::string> out;
    for (const auto& entry : table.Entries()) out[entry.name] = EventTable::SignatureName(entry);
    return out;
}
std::map<std::string, std::string> StaticEventTable() { return EventTableOf(PuloMessenger::eventTable()); }
std::vector<std::string> Permanent() { return PuloMessenger::permanentMessages(); }
// Gives the exception's text as a plain string; nothing is thrown.
std::string BroadcastSignatureMessage(std::string_view eventType) {
    return PuloMessenger::CreateBroadcastSignatureException(eventType).what();
}

// These texts describe the hand-written entries, whose parameter types cannot be read from a C++
// signature. Each line is one accepted form of call, so they must be kept in step with WithHandler
// and DispatchAs.
std::string ListenerSignature() { return "(p1: string, p2: function|System.Action|System.Action_int|System.Action_bool|System.Action_float|System.Action_string)"; }
std::string DispatchSignature() { return "(p1: string)\n(p1: string, p2: integer|boolean|number|string)"; }

// Makes a table entry for a function that reads the Lua stack itself. With isStatic false the
// function expects the object at index 1, which moves its other arguments up by one.
constexpr Member Raw(const char* name, lua_CFunction call, std::string (*describe)(), bool isStatic) {
    return {name, MemberKind::Method, call, nullptr, nullptr, describe, isStatic};
}

// Calls with fixed parameter types are bound straight from their C++ functions; those taking a
// listener or an event argument go through Raw, because their types are known only at run time.
// End() has to stay last.
constexpr Member kMessenger[] = {
    Function<&PuloMessenger::MarkAsPermanent>("MarkAsPermanent"),
    Function<&PuloMessenger::Cleanup>("Cleanup"),
    Function<&PuloMessenger::PrintEventTable>("PrintEventTable"),
    Raw("OnListenerAdding", &StaticCheck<true>, &ListenerSignature, true),
    Raw("OnListenerRemoving", &StaticCheck<false>, &ListenerSignature, true),
    Function<&PuloMessenger::OnListenerRemoved>("OnListenerRemoved"),
    Function<&PuloMessenger::OnBroadcasting>("OnBroadcasting"),
    Function<&PuloMessenger::HasEventListener>("HasEventListener"),
    Function<&BroadcastSignatureMessage>("CreateBroadcastSignatureException"),
    Raw("AddListener", &StaticAddOrRemove<true>, &ListenerSignature, true),
    Raw("RemoveListener", &StaticAddOrRemove<false>, &ListenerSignature, true),
    Raw("DispatchEvent", &StaticDispatch, &DispatchSignature, true),
    StaticProperty<&StaticEventTable>("eventTable"),
    StaticProperty<&Permanent>("permanentMessages"),
    End(),
};

// --- PuloMessengerBehaviour (per object) ----------------------------------------------------

constexpr const char* kBehaviourAdd = "PuloMessengerBehaviour.AddListener";
constexpr const char* kBehaviourRemove = "PuloMessengerBehaviour.RemoveListener";
constexpr const char* kBehaviourDispatch = "PuloMessengerBehaviour.DispatchEvent";

// The object at index 1, or null when it is no handle to a PuloMessengerBehaviour or the handle
// resolves to none. Callers report null as invalid arguments, which is also what a call with a dot
// instead of a colon meets.
PuloMessengerBehaviour* SelfAt(lua_State* L) {
    BoxHeader* box = ToBox(L, 1);
    if (!box || box->storage != Storage::Handle || !box->cls->IsA(ClassOf<PuloMessengerBehaviour>())) return nullptr;
    return dynamic_cast<PuloMessengerBehaviour*>(ResolveHandle(box));
}

// Same scheme as StaticAddOrRemove with the object in front: self at 1, event name at 2, listener
// at 3, hence exactly three values.
template <bool kAddIt>
int BehaviourAddOrRemove(lua_State* L) {
    const char* name = kAddIt ? kBehaviourAdd : kBehaviourRemove;
    PuloMessengerBehaviour* self = SelfAt(L);
    if (!self || lua_gettop(L) != 3 || lua_type(L, 2) != LUA_TSTRING) return InvalidArguments(L, name);
    const std::string eventType = lua_tostring(L, 2);
    return Guarded(L, name, [&] {
        const bool known = WithHandler(L, 3, [&](const auto& handler) {
            if constexpr (kAddIt) {
                self->AddListener(eventType, handler);
            } else {
                self->RemoveListener(eventType, handler);
            }
        });
        if (!known) throw PuloMessenger::ListenerException("the listener is no function or System delegate");
        return 0;
    });
}

int BehaviourDispatch(lua_State* L) {
    PuloMessengerBehaviour* self = SelfAt(L);
    const int n = lua_gettop(L);
    if (!self || n < 2 || n > 3 || lua_type(L, 2) != LUA_TSTRING) return InvalidArguments(L, kBehaviourDispatch);
    const std::string eventType = lua_tostring(L, 2);
    return Guarded(L, kBehaviourDispatch, [&] {
        // Reads this object's own table, so listeners on the static messenger or on other objects
        // play no part in choosing the signature.
        const MessengerSignature* signature = SignatureOf(self->eventTable, eventType);
        if (!signature) return 0;
        const bool sent = DispatchAs(L, *signature, 3, [&](auto&&... args) {
            self->DispatchEvent(eventType, std::forward<decltype(args)>(args)...);
        });
        if (!sent) throw PuloMessenger::CreateBroadcastSignatureException(eventType);
        return 0;
    });
}

// The Raw entries pass false because their functions take the object from the stack through
// SelfAt.
constexpr Member kBehaviour[] = {
    Raw("AddListener", &BehaviourAddOrRemove<true>, &ListenerSignature, false),
    Raw("RemoveListener", &BehaviourAddOrRemove<false>, &ListenerSignature, false),
    Method<&PuloMessengerBehaviour::RemoveAllListeners>("RemoveAllListeners"),
    Raw("DispatchEvent", &BehaviourDispatch, &DispatchSignature, false),
    Method<&PuloMessengerBehaviour::HasEventListener>("HasEventListener"),
    End(),
};

}  // namespace

// PuloMessengerBehaviour names engine::Behaviour as its base, so the engine's bindings have to be
// open on this state before this runs.
void OpenPuloMessenger(LuaState& lua) {
    RegisterClass<PuloMessenger>(lua, "", "PuloMessenger", kMessenger);
    RegisterClass<PuloMessengerBehaviour, engine::Behaviour>(lua, "", "PuloMessengerBehaviour", kBehaviour);
}

}  // namespace hub
