#pragma once

#include <stdexcept>

namespace engine::native {

// A failure on the native side: a missing class, field or method, a call with the wrong
// arguments, or an exception thrown by the native code. It reaches the caller unchanged.
class NativeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine::native
