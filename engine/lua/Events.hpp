#pragma once

#include "engine/core/Event.hpp"
#include "engine/lua/LuaRef.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::lua {

class LuaState;

// What `obj.someEvent` gives a script: `obj.someEvent:Add(fn)` subscribes the Lua function to
// the engine::Event behind it, `obj.someEvent:Remove(fn)` unsubscribes it again. The proxy
// holds no pointer to the event: it looks the event up through its owner's handle on every
// use, so a proxy of a destroyed object fails with a clear error.
class EventProxy {
public:
    template <class E>
    static EventProxy Make(std::string key, std::function<E*()> resolve);

    void Add(const LuaFunction& function) const;
    void Remove(const LuaFunction& function) const;
    // A delegate value of a signature that fits the event's arguments.
    void AddDelegate(const DelegateValue& delegate) const;
    void RemoveDelegate(const DelegateValue& delegate) const;
    const std::string& Key() const { return key_; }

private:
    using Subscribe = std::uint64_t (*)(void* event, const LuaFunction& function);
    using Unsubscribe = void (*)(void* event, std::uint64_t id);
    using Fits = bool (*)(const ClassInfo& delegateType);

    std::string key_;
    std::function<void*()> resolve_;
    Subscribe subscribe_ = nullptr;
    Unsubscribe unsubscribe_ = nullptr;
    Fits fits_ = nullptr;

    friend class EventSubscriptions;
};

// The Lua functions subscribed to engine events through proxies, so that Remove can find the
// subscription of a function. Owned by the state; entries of events whose owner died are
// dropped as new subscriptions come in.
class EventSubscriptions {
public:
    void Add(const EventProxy& proxy, void* event, const LuaFunction& function);
    bool Remove(const EventProxy& proxy, void* event, const LuaFunction& function);
    std::size_t Count() const;
    // Unsubscribes everything still subscribed (the state is closing).
    void Clear();

private:
    struct Entry {
        std::string key;
        std::function<void*()> resolve;
        void (*unsubscribe)(void*, std::uint64_t);
        std::uint64_t id;
        LuaFunction function;
    };
    std::vector<Entry> entries_;
};

namespace detail {

template <class E>
struct EventListener;

template <class... A>
struct EventListener<engine::Event<A...>> {
    static std::uint64_t Subscribe(void* event, const LuaFunction& function) {
        return static_cast<engine::Event<A...>*>(event)->Subscribe([function](A... args) { function.Call(args...); });
    }
    static void Unsubscribe(void* event, std::uint64_t id) { static_cast<engine::Event<A...>*>(event)->Unsubscribe(id); }
    // Delegates take their arguments by value.
    static bool Fits(const ClassInfo& delegateType) {
        return delegateType.IsA(ClassOf<std::function<void(std::remove_cvref_t<A>...)>>());
    }
};

}  // namespace detail

template <class E>
EventProxy EventProxy::Make(std::string key, std::function<E*()> resolve) {
    EventProxy proxy;
    proxy.key_ = std::move(key);
    proxy.resolve_ = [resolve = std::move(resolve)]() -> void* { return resolve(); };
    proxy.subscribe_ = &detail::EventListener<E>::Subscribe;
    proxy.unsubscribe_ = &detail::EventListener<E>::Unsubscribe;
    proxy.fits_ = &detail::EventListener<E>::Fits;
    return proxy;
}

// Registers the proxy class in a state (done by LuaState itself).
void RegisterEventProxy(LuaState& lua);

}  // namespace engine::lua
