#pragma once

#include "engine/native/sim/SimSingleton.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace engine::native::sim {

// One analytics event as the device received it.
struct AnalyticsEvent {
    std::string form;  // "map", "label", "category" or "screen"
    std::string name;  // event name (the action for "label" and "category"), or the screen name
    std::vector<std::pair<std::string, std::string>> params;
};

// "com.common.android.analyticscenter.AnalyticsManager": records every event, in memory and,
// when a file is open, as one JSON line each. It sends no callbacks.
class SimAnalytics : public SimSingleton {
public:
    static constexpr std::string_view kClassName = "com.common.android.analyticscenter.AnalyticsManager";

    explicit SimAnalytics(SimContext& context);

    const std::vector<AnalyticsEvent>& Events() const { return events_; }
    bool DebugMode() const { return debugMode_; }
    int Sessions() const { return sessions_; }
    const std::string& SubAppName() const { return subAppName_; }
    const std::vector<std::pair<std::string, std::string>>& UserProperties() const { return userProperties_; }

    bool OpenFile(const std::filesystem::path& path);

protected:
    void DefineMethods() override;

private:
    void Record(AnalyticsEvent event);

    std::vector<AnalyticsEvent> events_;
    std::vector<std::pair<std::string, std::string>> userProperties_;
    std::string subAppName_;
    bool debugMode_ = false;
    int sessions_ = 0;
    std::ofstream file_;
};

}  // namespace engine::native::sim
