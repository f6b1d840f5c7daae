/*
 * Keeps a log listener for the object's lifetime; text and flag are set under one lock, so First()
 * has the text once Seen() is true.
 */
#include "apps/hubshell/ErrorWatch.hpp"

namespace hub {

ErrorWatch::ErrorWatch()
    : listener_(engine::Log::AddListener([this](const engine::LogLine& line) {
          if (line.type != engine::LogType::Error && line.type != engine::LogType::Exception) return;
          std::lock_guard lock(mutex_);
          if (!seen_) first_ = line.text;
          seen_ = true;
      })) {}

ErrorWatch::~ErrorWatch() { engine::Log::RemoveListener(listener_); }

std::string ErrorWatch::First() const {
    std::lock_guard lock(mutex_);
    return first_;
}

}  // namespace hub
