#pragma once

#include "messaging/MessengerHandler.hpp"
#include "messaging/MessengerListener.hpp"
#include "messaging/MessengerSignature.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace hub {

// How a table reports a broken rule; the messenger and its component raise different kinds.
class MessengerErrors {
public:
    virtual ~MessengerErrors() = default;
    [[noreturn]] virtual void Listener(const std::string& message) const = 0;
    [[noreturn]] virtual void Broadcast(const std::string& eventType) const = 0;
};

// A dispatch argument as listeners take it: texts of any form are std::string.
template <class T>
using MessageArg = std::conditional_t<std::is_convertible_v<const std::decay_t<T>&, std::string_view> &&
                                          !std::is_same_v<std::decay_t<T>, std::nullptr_t>,
                                      std::string, std::decay_t<T>>;

// Event names to the listeners of one signature each, in the order names were entered. A name
// is present while it has listeners, or after an empty handler was added to it.
class EventTable {
public:
    struct Entry {
        std::string name;
        std::vector<MessengerListener> listeners;  // all of one signature
    };

    bool Has(std::string_view eventType) const { return Find(eventType) != nullptr; }
    const std::vector<Entry>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }
    void Erase(std::string_view eventType);
    // The signature name of the event's listeners; empty without listeners.
    static std::string SignatureName(const Entry& entry);

    // The adding check: enters the name, refuses a handler of another signature.
    void CheckAdding(std::string_view eventType, const MessengerSignature& adding, const MessengerErrors& errors);
    // The removing check: an entry without listener, or of another signature, is refused.
    void CheckRemoving(std::string_view eventType, const MessengerSignature* removing, const MessengerErrors& errors) const;
    // Drops the name when its list became empty.
    void DropIfEmpty(std::string_view eventType);

    template <class... Args>
    void Add(std::string_view eventType, const MessengerHandler<Args...>& handler, const MessengerErrors& errors) {
        if (!handler) {
            // An empty handler only enters the name; it has no signature to check.
            Enter(eventType);
            return;
        }
        CheckAdding(eventType, MessengerSignature::Of<Args...>(), errors);
        Find(eventType)->listeners.emplace_back(handler);
    }

    template <class... Args>
    void Remove(std::string_view eventType, const MessengerHandler<Args...>& handler, const MessengerErrors& errors) {
        const auto signature = MessengerSignature::Of<Args...>();
        CheckRemoving(eventType, handler ? &signature : nullptr, errors);
        if (Entry* entry = Find(eventType)) {
            RemoveLast(*entry, handler.Key());
            DropIfEmpty(eventType);
        }
    }

    template <class... Args>
    void Dispatch(const MessengerErrors& errors, std::string_view eventType, const Args&... args) const {
        const Entry* entry = Find(eventType);
        if (!entry) return;
        if (entry->listeners.empty() || !(entry->listeners.front().Signature() == MessengerSignature::Of<Args...>())) {
            errors.Broadcast(std::string(eventType));
        }
        // The list as it was: listeners may add or remove listeners while it runs.
        const std::vector<MessengerListener> listeners = entry->listeners;
        for (const auto& listener : listeners) listener.Invoke<Args...>(args...);
    }

private:
    Entry* Find(std::string_view eventType);
    const Entry* Find(std::string_view eventType) const;
    Entry& Enter(std::string_view eventType);
    static void RemoveLast(Entry& entry, std::uint64_t key);

    std::vector<Entry> entries_;
};

}  // namespace hub
