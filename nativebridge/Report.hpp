#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace hub {

// Forwards every exception of the log and every unhandled exception to analytics ("exception")
// and to the native crash reporting; in test mode it shows a toast instead.
class Report : public engine::Behaviour {
public:
    static constexpr std::size_t kAnalyticsTraceLength = 99;

    static void RegisterType();
    // "Name: message" into its two trimmed pieces; without a colon the name is "Exception".
    static std::pair<std::string, std::string> SplitNameAndMessage(std::string_view text);

    void OnStartStep() override;
    void OnDestroyed() override;
    bool IsTestMode() const { return _isTest; }

private:
    void HandleLog(const engine::LogLine& line);
    void Forward(const std::string& text, const std::string& stackTrace);

    std::map<std::string, std::string> _info;
    bool _isTest = false;
    bool forwarding_ = false;
    std::thread::id mainThread_;
    std::optional<engine::Log::ListenerId> logListener_;
    std::optional<std::uint64_t> noticeListener_;
};

}  // namespace hub
