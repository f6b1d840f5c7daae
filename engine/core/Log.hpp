#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Info, Warning, Error, Exception };

std::string_view ToString(LogType type);

// One line of the engine log as listeners receive it.
struct LogLine {
    LogType type = LogType::Info;
    std::string text;
    std::string stackTrace;
};

// The engine log. Lines go to stderr (unless muted) and to every listener.
// Safe to call from any thread; listeners are called on the thread that logs.
class Log {
public:
    using Listener = std::function<void(const LogLine&)>;
    using ListenerId = std::size_t;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Exception(std::string_view text, std::string_view stackTrace = {});
    static void Write(LogType type, std::string_view text, std::string_view stackTrace = {});

    static ListenerId AddListener(Listener listener);
    static void RemoveListener(ListenerId id);

    // Tests and quiet tools turn the stderr echo off.
    static void SetEcho(bool echo);
};

// Collects every log line while it lives; tests read it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogType type, std::string_view fragment) const;
    std::size_t Count(std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    Log::ListenerId id_;
};

}  // namespace engine
