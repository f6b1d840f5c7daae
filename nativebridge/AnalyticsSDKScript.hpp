#pragma once

#include "nativebridge/AnalyticsType.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace hub {

// The analytics facade. On a device platform every operation forwards to QorAnalyticsAdapter;
// elsewhere nothing is called and GetDebugMode is true. Holds no state.
class AnalyticsSDKScript {
public:
    void StartSession(AnalyticsType types);
    void StartAllSessions();
    void EndSession();
    void SendEvent(std::string_view action, std::string_view label);
    void SendEvent(std::string_view category, std::string_view action, std::string_view label, std::int64_t value);
    // The map is read during the call only.
    void SendEvent(std::string_view eventName, const std::map<std::string, std::string>& data);
    void SendScreenEvent(std::string_view screenName);
    void SendSubAppName(std::string_view name);
    void SetDebugMode(bool bIsDebug);
    bool GetDebugMode();
    void SetUserProperty(std::string_view key, std::string_view value);
};

}  // namespace hub
