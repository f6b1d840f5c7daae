#pragma once

#include "engine/core/Log.hpp"

#include <atomic>
#include <mutex>
#include <string>

namespace hub {

// Notices error lines of the engine log (errors and exceptions, from any thread) for
// --strict, and keeps the first one to repeat when the run ends because of it.
class ErrorWatch {
public:
    ErrorWatch();
    ~ErrorWatch();
    ErrorWatch(const ErrorWatch&) = delete;
    ErrorWatch& operator=(const ErrorWatch&) = delete;

    bool Seen() const { return seen_; }
    std::string First() const;

private:
    std::atomic<bool> seen_{false};
    mutable std::mutex mutex_;
    std::string first_;
    engine::Log::ListenerId listener_ = 0;
};

}  // namespace hub
