/*
 * Names a signature by argument count alone, so different signatures can share a name.
 */
#include "messaging/MessengerSignature.hpp"

namespace hub {

std::string MessengerSignature::Name() const {
    if (arguments.empty()) return "Action";
    return "Action`" + std::to_string(arguments.size());
}

}  // namespace hub
