#pragma once

#include "engine/core/Log.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

namespace hub::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::span<const std::byte> AsBytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const std::byte*>(data), size};
}

// A property of the reader that does not hold: the fuzzer records the input as a crash.
inline void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property failed: %s\n", what);
    std::abort();
}

// Log lines are what readers answer bad input with; printing each one would only slow the run.
inline void QuietLog() {
    static const bool once = [] {
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)once;
}

}  // namespace hub::fuzz
