#pragma once

#include "messaging/MessengerHandler.hpp"
#include "messaging/MessengerSignature.hpp"

#include <cstdint>
#include <memory>

namespace hub {

// One handler of any signature as an event table holds it.
class MessengerListener {
public:
    template <class... Args>
    explicit MessengerListener(const MessengerHandler<Args...>& handler)
        : signature_(MessengerSignature::Of<Args...>()), key_(handler.Key()), callable_(handler.Callable()) {}

    const MessengerSignature& Signature() const { return signature_; }
    std::uint64_t Key() const { return key_; }

    // The caller has checked that Args is this listener's signature.
    template <class... Args>
    void Invoke(const Args&... args) const {
        (*static_cast<const std::function<void(Args...)>*>(callable_.get()))(args...);
    }

private:
    MessengerSignature signature_;
    std::uint64_t key_;
    std::shared_ptr<const void> callable_;
};

}  // namespace hub
