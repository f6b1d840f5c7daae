/*
 * Writes each log line to stderr, unless echo is off, then hands it to the listeners, all under
 * one mutex so that lines from different threads do not mix. LogCapture is one such listener: it
 * stores copies under a mutex of its own, and its queries search them.
 */
#include "engine/core/Log.hpp"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <utility>

namespace engine {

namespace {

struct LogState {
    // Recursive: a listener may log or change the listeners; removal waits for running calls.
    std::recursive_mutex mutex;
    std::vector<std::pair<Log::ListenerId, Log::Listener>> listeners;
    Log::ListenerId nextId = 1;
    // Atomic because SetEcho writes it without taking the mutex.
    std::atomic<bool> echo{true};
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view ToString(LogType type) {
    switch (type) {
        case LogType::Info: return "Info";
        case LogType::Warning: return "Warning";
        case LogType::Error: return "Error";
        case LogType::Exception: return "Exception";
    }
    // Reached only by a value outside the enum, as the switch returns for all four names.
    return "Info";
}

void Log::Info(std::string_view text) { Write(LogType::Info, text); }
void Log::Warning(std::string_view text) { Write(LogType::Warning, text); }
void Log::Error(std::string_view text) { Write(LogType::Error, text); }
void Log::Exception(std::string_view text, std::string_view stackTrace) {
    Write(LogType::Exception, text, stackTrace);
}

void Log::Write(LogType type, std::string_view text, std::string_view stackTrace) {
    LogLine line{type, std::string(text), std::string(stackTrace)};
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.echo) {
        std::cerr << '[' << ToString(type) << "] " << line.text << '\n';
        if (!line.stackTrace.empty()) std::cerr << line.stackTrace << '\n';
    }
    // Iterate over a copy so a listener may add or remove listeners while we call it.
    auto listeners = state.listeners;
    // A listener removed during this loop still gets the current line, and one added gets only
    // later lines. The mutex stays held throughout, so a listener must not wait for another thread
    // that logs.
    for (auto& entry : listeners) entry.second(line);
}

Log::ListenerId Log::AddListener(Listener listener) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    auto id = state.nextId++;
    state.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(ListenerId id) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.listeners, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetEcho(bool echo) { State().echo = echo; }

// id_ is the last member declared, so mutex_ and lines_ are already built when the listener is
// registered and another thread's line can arrive.
LogCapture::LogCapture()
    : id_(Log::AddListener([this](const LogLine& line) {
          std::lock_guard lock(mutex_);
          lines_.push_back(line);
      })) {}

// RemoveListener waits for the log's mutex, so no other thread is still inside the callback when
// the members are destroyed.
LogCapture::~LogCapture() { Log::RemoveListener(id_); }

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& line : lines_) texts.push_back(line.text);
    return texts;
}

// Leaves the locking to Count: mutex_ is not recursive, so taking it here too would lock it twice.
bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool LogCapture::Contains(LogType type, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.type == type && line.text.find(fragment) != std::string::npos;
    });
}

// Counts lines, not occurrences: "no" in the line "no, no" counts once. An empty fragment matches
// every line.
std::size_t LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.text.find(fragment) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
