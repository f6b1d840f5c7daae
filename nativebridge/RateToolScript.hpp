#pragma once

#include "engine/native/Arg.hpp"

#include <string_view>

namespace hub {

// Rating through the native internal services; holds nothing.
class RateToolScript {
public:
    void SetGameObjectNameForRT(std::string_view name);
    // Opens the store rating; the arguments are not used.
    void RateForID(std::string_view id, std::string_view alterMessage);
    bool HasRated();
    void OpenUrl(engine::native::NullableText url);
};

}  // namespace hub
