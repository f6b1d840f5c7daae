/*
 * Connects script calls on an event proxy to the subscription list of the state that owns the Lua
 * function. A proxy call takes the state from the function reference, resolves the event and hands
 * both to EventSubscriptions, which subscribes and records the id needed to undo it. The raw event
 * pointer serves only that call; entries keep the resolver instead.
 */
#include "engine/lua/Events.hpp"

#include "engine/lua/Binder.hpp"
#include "engine/lua/LuaState.hpp"

#include <algorithm>
#include <stdexcept>

namespace engine::lua {

namespace {

// Delegates arrive as userdata, so their callers pass LUA_TUSERDATA in place of the default.
LuaState& StateOf(const LuaFunction& function, int type = LUA_TFUNCTION) {
    if (function.Type() != type) throw std::invalid_argument("a function is expected");
    LuaState* state = function.Core() ? function.Core()->owner : nullptr;
    if (!state) throw std::runtime_error("the Lua state is closing");
    return *state;
}

}  // namespace

void EventProxy::Add(const LuaFunction& function) const {
    LuaState& state = StateOf(function);
    void* event = resolve_();
    if (!event) throw std::runtime_error("the object that owns this event was destroyed");
    state.Subscriptions().Add(*this, event, function);
}

void EventProxy::Remove(const LuaFunction& function) const {
    LuaState& state = StateOf(function);
    void* event = resolve_();
    if (!event) return;  // the owner is gone, and its listeners with it
    state.Subscriptions().Remove(*this, event, function);
}

void EventProxy::AddDelegate(const DelegateValue& delegate) const {
    LuaState& state = StateOf(delegate.function, LUA_TUSERDATA);
    // Checked before the event is resolved, so a mismatch is reported even when the owner is gone.
    // An Event<const std::string&> accepts the delegate class of void(std::string), or one derived
    // from it.
    if (!fits_(*delegate.type)) {
        throw std::invalid_argument("a " + delegate.type->DisplayName() + " does not take this event's arguments");
    }
    void* event = resolve_();
    if (!event) throw std::runtime_error("the object that owns this event was destroyed");
    state.Subscriptions().Add(*this, event, delegate.function);
}

void EventProxy::RemoveDelegate(const DelegateValue& delegate) const {
    LuaState& state = StateOf(delegate.function, LUA_TUSERDATA);
    void* event = resolve_();
    if (!event) return;  // the owner is gone, and its listeners with it
    state.Subscriptions().Remove(*this, event, delegate.function);
}

void EventSubscriptions::Add(const EventProxy& proxy, void* event, const LuaFunction& function) {
    // Dead entries are dropped without unsubscribing, since their event no longer exists. Only Add
    // prunes, so Count may include them until then.
    std::erase_if(entries_, [](const Entry& entry) { return entry.resolve() == nullptr; });
    const auto id = proxy.subscribe_(event, function);
    entries_.push_back(Entry{proxy.key_, proxy.resolve_, proxy.unsubscribe_, id, function});
}

bool EventSubscriptions::Remove(const EventProxy& proxy, void* event, const LuaFunction& function) {
    // The latest subscription of that function goes first, as with delegates.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->key == proxy.key_ && it->function.RawEquals(function)) {
            it->unsubscribe(event, it->id);
            // erase needs a forward iterator, and base() points one element further on: with `it`
            // at index 1, it.base() is index 2 and std::next(it).base() is index 1.
            entries_.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

std::size_t EventSubscriptions::Count() const { return entries_.size(); }

void EventSubscriptions::Clear() {
    // The list is emptied before any unsubscribe runs, so code reached from there finds no
    // half-cleared entries.
    auto entries = std::move(entries_);
    entries_.clear();
    for (auto& entry : entries) {
        if (void* event = entry.resolve()) entry.unsubscribe(event, entry.id);
    }
}

void RegisterEventProxy(LuaState& lua) {
    static constexpr Member kMembers[] = {
        Method<&EventProxy::Add, &EventProxy::AddDelegate>("Add"),
        Method<&EventProxy::Remove, &EventProxy::RemoveDelegate>("Remove"),
        End(),
    };
    RegisterHiddenClass<EventProxy>(lua, "Event", kMembers);
}

}  // namespace engine::lua
