#pragma once

#include "engine/native/Ref.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace hub {

// Calls on the native analytics singleton. Main thread only; native failures reach the caller.
class QorAnalyticsAdapter {
public:
    static constexpr std::string_view kSetGameObjName = "setGameObjName";
    static constexpr std::string_view kStartSession = "startSession";
    static constexpr std::string_view kStartAllSessions = "startAllSessions";
    static constexpr std::string_view kEndSession = "endSession";
    static constexpr std::string_view kSendEvent = "sendEvent";
    static constexpr std::string_view kSendEventByMap = "sendEventByMap";
    static constexpr std::string_view kSendScreenEvent = "sendScreenEvent";
    static constexpr std::string_view kSetSubAppName = "setSubAppName";
    static constexpr std::string_view kSetDebugMode = "setDebugMode";
    static constexpr std::string_view kGetDebugMode = "getDebugMode";
    static constexpr std::string_view kSetUserProperties = "setUserProperties";
    static constexpr std::string_view kHashMapPutSignature = "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;";

    static QorAnalyticsAdapter& getInstance();

    void setGameObjName(std::string_view name);
    void startSession(std::int32_t types);
    void startAllSession();
    void endSession();
    void sendEvent(std::string_view action, std::string_view label);
    void sendEvent(std::string_view category, std::string_view action, std::string_view label, std::int64_t value);
    // Converts the map (javaMapFromDic) and sends it; a failing conversion sends nothing.
    void sendEventByMap(std::string_view eventName, const std::map<std::string, std::string>& data);
    void sendScreen(std::string_view screenName);
    void sendSubAppName(std::string_view name);
    void setDebugMode(bool debug);
    bool getDebugMode();
    void setUserProperty(std::string_view key, std::string_view value);

    // A new native hash map holding every entry as a pair of native strings. Each pair of
    // strings is released right after its "put" (also when the put fails). The map itself
    // is not released here; the caller decides (sendEventByMap lets it go after sending).
    engine::native::Ref javaMapFromDic(const std::map<std::string, std::string>& data);

private:
    QorAnalyticsAdapter() = default;
};

}  // namespace hub
