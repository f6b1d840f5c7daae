#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners. Invoking calls a copy of the list, so a listener may subscribe or
// unsubscribe (itself or others) while it runs.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId Subscribe(Listener listener) {
        auto id = nextId_++;
        listeners_.emplace_back(id, std::move(listener));
        return id;
    }
    void Unsubscribe(ListenerId id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    void Clear() { listeners_.clear(); }
    std::size_t Count() const { return listeners_.size(); }
    std::vector<ListenerId> ListenerIds() const {
        std::vector<ListenerId> ids;
        for (const auto& entry : listeners_) ids.push_back(entry.first);
        return ids;
    }

    void Invoke(Args... args) const {
        auto listeners = listeners_;
        for (const auto& entry : listeners) entry.second(args...);
    }

private:
    std::vector<std::pair<ListenerId, Listener>> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
