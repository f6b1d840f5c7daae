#pragma once

#include "engine/core/Behaviour.hpp"
#include "messaging/EventTable.hpp"
#include "messaging/MessengerHandler.hpp"

#include <string_view>
#include <utility>

namespace hub {

// A messenger of one scene object: the same rules as PuloMessenger, with plain errors (a
// broadcast error's text is the event name alone). Its table empties when the object goes.
class PuloMessengerBehaviour : public engine::Behaviour {
public:
    template <class... Args>
    void AddListener(std::string_view eventType, const MessengerHandler<Args...>& handler) {
        eventTable.Add(eventType, handler, Errors());
    }
    template <class... Args>
    void RemoveListener(std::string_view eventType, const MessengerHandler<Args...>& handler) {
        eventTable.Remove(eventType, handler, Errors());
    }
    template <class... Args>
    void DispatchEvent(std::string_view eventType, Args&&... args) {
        eventTable.Dispatch<MessageArg<Args>...>(Errors(), eventType, MessageArg<Args>(std::forward<Args>(args))...);
    }
    bool HasEventListener(std::string_view eventType) const { return eventTable.Has(eventType); }
    void RemoveAllListeners() { eventTable = EventTable(); }

    void OnDestroyed() override { RemoveAllListeners(); }

    EventTable eventTable;

private:
    static const MessengerErrors& Errors();
};

}  // namespace hub
