#pragma once

#include "messaging/EventTable.hpp"
#include "messaging/MessengerHandler.hpp"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hub {

// The process-wide typed messenger: event names to listeners of one signature each. Its rule
// breaks are raised to the caller as ListenerException and BroadcastException, leaving the
// table as it was. Main thread only. On first use it makes the persistent object
// "MessengerHelper", whose disabling runs Cleanup(); the table is emptied when the player ends.
class PuloMessenger {
public:
    class ListenerException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    class BroadcastException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    template <class... Args>
    static void AddListener(std::string_view eventType, const MessengerHandler<Args...>& handler) {
        Table().Add(eventType, handler, Errors());
    }
    template <class... Args>
    static void RemoveListener(std::string_view eventType, const MessengerHandler<Args...>& handler) {
        Table().Remove(eventType, handler, Errors());
    }
    // Calls the event's listeners in the order added; nothing when nobody listens.
    template <class... Args>
    static void DispatchEvent(std::string_view eventType, Args&&... args) {
        if constexpr (sizeof...(Args) > 0) OnBroadcasting(eventType);
        Table().Dispatch<MessageArg<Args>...>(Errors(), eventType, MessageArg<Args>(std::forward<Args>(args))...);
    }
    static bool HasEventListener(std::string_view eventType);

    static void MarkAsPermanent(std::string_view eventType);
    // Removes every event whose name was not marked permanent.
    static void Cleanup();
    static void PrintEventTable();

    // The checks and hooks the operations above run.
    template <class... Args>
    static void OnListenerAdding(std::string_view eventType, const MessengerHandler<Args...>& listenerBeingAdded) {
        if (listenerBeingAdded) Table().CheckAdding(eventType, MessengerSignature::Of<Args...>(), Errors());
    }
    template <class... Args>
    static void OnListenerRemoving(std::string_view eventType, const MessengerHandler<Args...>& listenerBeingRemoved) {
        const auto signature = MessengerSignature::Of<Args...>();
        Table().CheckRemoving(eventType, listenerBeingRemoved ? &signature : nullptr, Errors());
    }
    static void OnListenerRemoved(std::string_view eventType);
    static void OnBroadcasting(std::string_view eventType);
    static BroadcastException CreateBroadcastSignatureException(std::string_view eventType);

    static const EventTable& eventTable() { return Table(); }
    static const std::vector<std::string>& permanentMessages();

private:
    static EventTable& Table();
    static const MessengerErrors& Errors();
};

}  // namespace hub
