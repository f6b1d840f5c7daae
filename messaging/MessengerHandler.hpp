#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace hub {

// A listener of the messenger: a callable of 0 to 3 arguments with an identity, so that the
// one added can be removed again. Copies are the same handler; two handlers made from separate
// callables are different even when the callables look alike. A binding that makes a new
// wrapper for the same callable each time (a script function) gives them its own equal key.
template <class... Args>
class MessengerHandler {
    static_assert((std::is_same_v<Args, std::remove_cvref_t<Args>> && ...),
                  "name the argument types plainly (std::string, not const std::string&)");

public:
    using Function = std::function<void(Args...)>;

    // The empty handler ("none").
    MessengerHandler() = default;
    MessengerHandler(Function function)  // NOLINT: implicit, as a delegate is made from a function
        : MessengerHandler(NextKey(), std::move(function)) {}
    template <class F>
        requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::remove_cvref_t<F>, MessengerHandler> &&
                 !std::is_same_v<std::remove_cvref_t<F>, Function>)
    MessengerHandler(F function)  // NOLINT
        : MessengerHandler(Function(std::move(function))) {}

    static MessengerHandler WithKey(std::uint64_t key, Function function) {
        return MessengerHandler(key, std::move(function));
    }

    explicit operator bool() const { return function_ && *function_; }
    std::uint64_t Key() const { return key_; }
    const std::shared_ptr<const Function>& Callable() const { return function_; }

    friend bool operator==(const MessengerHandler& a, const MessengerHandler& b) { return a.key_ == b.key_; }

private:
    MessengerHandler(std::uint64_t key, Function function)
        : key_(key), function_(function ? std::make_shared<const Function>(std::move(function)) : nullptr) {}

    static std::uint64_t NextKey() {
        // High bit set: never equal to a binding's own keys.
        static std::atomic<std::uint64_t> next{1};
        return (std::uint64_t{1} << 63) | next++;
    }

    std::uint64_t key_ = 0;
    std::shared_ptr<const Function> function_;
};

}  // namespace hub
