/*
 * Writes each log line as it arrives, led by the frame and time last passed to SetFrame, which are
 * atomics because lines may come from other threads.
 */
#include "apps/hubshell/LogFile.hpp"

#include "apps/hubshell/ShellOptions.hpp"

#include <cstdio>

namespace hub {

LogFile::LogFile(const std::filesystem::path& path) : out_(path, std::ios::binary | std::ios::trunc) {
    // Checked before the listener is added: a constructor that throws runs no destructor, so the
    // listener would stay registered.
    if (!out_) throw UsageError("--log " + path.string() + ": cannot be written");
    listener_ = engine::Log::AddListener([this](const engine::LogLine& line) { Write(line); });
}

LogFile::~LogFile() { engine::Log::RemoveListener(listener_); }

void LogFile::SetFrame(std::uint64_t frame, double time) {
    frame_ = frame;
    time_ = time;
}

void LogFile::Write(const engine::LogLine& line) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "frame %llu t=%.3f ", static_cast<unsigned long long>(frame_.load()), time_.load());
    std::lock_guard lock(mutex_);
    out_ << stamp << '[' << engine::ToString(line.type) << "] " << line.text << '\n';
    if (!line.stackTrace.empty()) out_ << line.stackTrace << '\n';
    out_.flush();
}

}  // namespace hub
