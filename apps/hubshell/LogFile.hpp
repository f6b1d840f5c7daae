#pragma once

#include "engine/core/Log.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace hub {

// A copy of the engine log in a file (--log), each line led by the player's frame and time,
// so that a run can be read afterwards next to its journal. A line logged on another thread
// carries the frame running at that moment. Every line is flushed: a run that is killed
// still leaves its log.
class LogFile {
public:
    // Throws UsageError when the file cannot be written.
    explicit LogFile(const std::filesystem::path& path);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // The frame that lines belong to from now on.
    void SetFrame(std::uint64_t frame, double time);

private:
    void Write(const engine::LogLine& line);

    std::mutex mutex_;
    std::ofstream out_;
    std::atomic<std::uint64_t> frame_{0};
    std::atomic<double> time_{0.0};
    engine::Log::ListenerId listener_ = 0;
};

}  // namespace hub
