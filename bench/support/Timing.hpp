#pragma once

#include <chrono>
#include <utility>

namespace hub::bench {

// Wall-clock seconds that one call of `run` takes.
template <class Run>
double SecondsFor(Run&& run) {
    const auto start = std::chrono::steady_clock::now();
    std::forward<Run>(run)();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Wall-clock seconds of `frames` calls of `frame`.
template <class Frame>
double SecondsFor(int frames, Frame&& frame) {
    return SecondsFor([&] {
        for (int i = 0; i < frames; ++i) frame();
    });
}

}  // namespace hub::bench
