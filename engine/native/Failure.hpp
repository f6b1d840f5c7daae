#pragma once

#include <string>

namespace engine::native {

// An injected failure: calls of that method throw a native error with the message, `times`
// times (-1: every time). Device profiles list them; the runtime applies them.
struct Failure {
    std::string className;
    std::string method;
    std::string message;
    int times = -1;
};

}  // namespace engine::native
