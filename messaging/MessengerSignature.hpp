#pragma once

#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace hub {

// What a listener takes: the number of its arguments and the type of each.
struct MessengerSignature {
    std::vector<std::type_index> arguments;

    // The delegate type name messages use: "Action" without arguments, "Action`N" with N.
    std::string Name() const;

    template <class... Args>
    static MessengerSignature Of() {
        return MessengerSignature{{std::type_index(typeid(std::remove_cvref_t<Args>))...}};
    }

    friend bool operator==(const MessengerSignature&, const MessengerSignature&) = default;
};

}  // namespace hub
