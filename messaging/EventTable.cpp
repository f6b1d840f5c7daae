/*
 * Keeps listeners by event name in a plain vector searched linearly, which preserves the order of
 * entry. Add and Remove run the matching check before touching a list, so the first listener's
 * signature can stand for the whole list. Broken rules go to the MessengerErrors passed in, whose
 * functions do not return.
 */
#include "messaging/EventTable.hpp"

#include <algorithm>

namespace hub {

EventTable::Entry* EventTable::Find(std::string_view eventType) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == eventType; });
    return it == entries_.end() ? nullptr : &*it;
}

const EventTable::Entry* EventTable::Find(std::string_view eventType) const {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == eventType; });
    return it == entries_.end() ? nullptr : &*it;
}

// The returned reference holds only until entries_ changes, as a push or erase may move entries.
EventTable::Entry& EventTable::Enter(std::string_view eventType) {
    if (Entry* entry = Find(eventType)) return *entry;
    entries_.push_back(Entry{std::string(eventType), {}});
    return entries_.back();
}

void EventTable::Erase(std::string_view eventType) {
    std::erase_if(entries_, [&](const Entry& e) { return e.name == eventType; });
}

std::string EventTable::SignatureName(const Entry& entry) {
    return entry.listeners.empty() ? std::string() : entry.listeners.front().Signature().Name();
}

void EventTable::CheckAdding(std::string_view eventType, const MessengerSignature& adding, const MessengerErrors& errors) {
    // Entering the name first guarantees that the lookup Add makes after this check finds an
    // entry.
    const Entry& entry = Enter(eventType);
    if (entry.listeners.empty() || entry.listeners.front().Signature() == adding) return;
    errors.Listener("Attempting to add listener with inconsistent signature for event type " + std::string(eventType) +
                    ". Current listeners have type " + SignatureName(entry) + " and listener being added has type " +
                    adding.Name());
}

// A null removing means an empty handler, so there is no signature to compare. An unknown event
// passes silently.
void EventTable::CheckRemoving(std::string_view eventType, const MessengerSignature* removing,
                               const MessengerErrors& errors) const {
    const Entry* entry = Find(eventType);
    if (!entry) return;
    if (entry->listeners.empty()) {
        errors.Listener("Attempting to remove listener with for event type \"" + std::string(eventType) +
                        "\" but current listener is null.");
    }
    // front() is valid here because the empty case above has already left through the error.
    if (removing && !(entry->listeners.front().Signature() == *removing)) {
        errors.Listener("Attempting to remove listener with inconsistent signature for event type " +
                        std::string(eventType) + ". Current listeners have type " + SignatureName(*entry) +
                        " and listener being removed has type " + removing->Name());
    }
}

void EventTable::DropIfEmpty(std::string_view eventType) {
    if (const Entry* entry = Find(eventType); entry && entry->listeners.empty()) Erase(eventType);
}

// Searches from the back, so the latest of equal handlers goes first: keys 5, 7, 5 without 5 leave
// 5, 7. An absent key changes nothing.
void EventTable::RemoveLast(Entry& entry, std::uint64_t key) {
    auto& listeners = entry.listeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        if (it->Key() == key) {
            // erase needs a forward iterator, and base() points one past the reverse element,
            // hence the step by next.
            listeners.erase(std::next(it).base());
            return;
        }
    }
}

}  // namespace hub
