#pragma once

#include <string>

namespace engine::native {

// A message from the native side to a named scene object: the method to call and one text.
struct CallbackMessage {
    std::string target;
    std::string method;
    std::string payload;
};

}  // namespace engine::native
