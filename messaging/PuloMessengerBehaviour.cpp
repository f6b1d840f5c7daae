/*
 * Turns both kinds of messenger error into a plain std::runtime_error, thrown from one stateless
 * object that every scene object's messenger shares and passes to its event table.
 */
#include "messaging/PuloMessengerBehaviour.hpp"

#include <stdexcept>

namespace hub {

namespace {

class PlainErrors final : public MessengerErrors {
public:
    [[noreturn]] void Listener(const std::string& message) const override { throw std::runtime_error(message); }
    [[noreturn]] void Broadcast(const std::string& eventType) const override { throw std::runtime_error(eventType); }
};

}  // namespace

const MessengerErrors& PuloMessengerBehaviour::Errors() {
    static const PlainErrors errors;
    return errors;
}

}  // namespace hub
