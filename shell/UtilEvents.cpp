/*
 * Finds the events registered for a component's type and removes or lists their listeners.
 * ClearEvents and GetObjectEventList look up one event by name through FindEvent, while
 * ClearAllEvents walks the type chain itself. Removal goes through Clear, which works by listener
 * id.
 */
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "shell/Util.hpp"

#include <string>

namespace hub {

namespace {

// Unsubscribes each id that the event reports for this target.
void Clear(const engine::EventInfo& event, engine::Component& target) {
    for (auto id : event.listeners(target)) event.unsubscribe(target, id);
}

// Used for error lines; a type without registered info is called "component".
std::string NameOf(const engine::Component& target) {
    const engine::TypeInfo* info = target.GetTypeInfo();
    return (info ? info->name : std::string("component")) + " of " + target.GetSceneObject().Name();
}

// The registered event of that name (of the target's type or a base); null, with an error line
// naming `operation` when `report` is set, when there is none.
const engine::EventInfo* FindEvent(engine::Component* target, std::string_view eventName, const char* operation,
                                   bool report) {
    if (!target) {
        if (report) engine::Log::Error(std::string(operation) + ": no target");
        return nullptr;
    }
    const engine::TypeInfo* info = target->GetTypeInfo();
    const engine::EventInfo* event = info ? info->FindEvent(eventName) : nullptr;
    if (!event && report) {
        engine::Log::Error(std::string(operation) + ": " + NameOf(*target) + " has no event '" + std::string(eventName) + "'");
    }
    return event;
}

}  // namespace

void Util::ClearAllEvents(engine::Component* target) {
    if (!target) {
        engine::Log::Error("ClearAllEvents: no target");
        return;
    }
    // Climbs from the target's own type through its bases until null. A component without type
    // info skips the loop, and nothing is cleared.
    for (const engine::TypeInfo* type = target->GetTypeInfo(); type; type = type->base) {
        for (const auto& event : type->events) Clear(event, *target);
    }
}

void Util::ClearEvents(engine::Component* target, std::string_view eventName) {
    if (const auto* event = FindEvent(target, eventName, "ClearEvents", true)) Clear(*event, *target);
}

std::optional<std::vector<std::uint64_t>> Util::GetObjectEventList(engine::Component* target, std::string_view eventName) {
    // A missing target or event is an ordinary answer here, so no error line is asked for.
    const auto* event = FindEvent(target, eventName, "GetObjectEventList", false);
    if (!event) return std::nullopt;
    auto listeners = event->listeners(*target);
    // An event without listeners gives the same nullopt as an unknown event.
    if (listeners.empty()) return std::nullopt;
    return listeners;
}

}  // namespace hub
