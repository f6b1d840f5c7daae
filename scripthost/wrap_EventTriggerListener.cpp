/*
 * Exposes the UI event listener to Lua from both sides: fields such as OnClick hold the handlers,
 * and methods such as OnPointerClick let a script pass an event on. Each of those methods is an
 * instantiation of Pass, which turns the script's shared event pointer into the reference the
 * native method takes.
 */
#include "engine/lua/Binder.hpp"
#include "engine/ui/events/PointerEventData.hpp"
#include "scripthost/EventTriggerListener.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <memory>

namespace hub {

using namespace engine::lua;

namespace {

using L = EventTriggerListener;

// The handler operations, for scripts that pass an event on by hand.
template <void (L::*M)(engine::PointerEventData&)>
void Pass(L& listener, const std::shared_ptr<engine::PointerEventData>& data) {
    // Stands in when the pointer is null, so the method always gets a valid reference. It dies on
    // return, so its address must not be kept.
    engine::PointerEventData none;
    (listener.*M)(data ? *data : none);
}

// The names are close: OnPointerDown is called, OnDown is the handler field.
constexpr Member kMembers[] = {
    Function<&L::Get>("Get"),
    Method<&Pass<&L::OnPointerClick>>("OnPointerClick"),
    Method<&Pass<&L::OnPointerDown>>("OnPointerDown"),
    Method<&Pass<&L::OnPointerEnter>>("OnPointerEnter"),
    Method<&Pass<&L::OnPointerExit>>("OnPointerExit"),
    Method<&Pass<&L::OnPointerUp>>("OnPointerUp"),
    Method<&Pass<&L::OnDrag>>("OnDrag"),
    Field<&L::OnClick>("OnClick"),
    Field<&L::OnDown>("OnDown"),
    Field<&L::OnEnter>("OnEnter"),
    Field<&L::OnExit>("OnExit"),
    Field<&L::OnUp>("OnUp"),
    Field<&L::OnDragging>("OnDragging"),
    End(),
};

}  // namespace

void OpenEventTriggerListener(LuaState& lua) {
    RegisterClass<L, engine::Behaviour>(lua, "", "EventTriggerListener", kMembers);
    RegisterDelegate<L::VoidDelegate1>(lua, "EventTriggerListener", "VoidDelegate1");
}

}  // namespace hub
