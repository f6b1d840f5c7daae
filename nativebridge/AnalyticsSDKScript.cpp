/*
 * Passes analytics calls on to the QorAnalyticsAdapter singleton through one helper, Act, which
 * holds the platform test for the operations that return nothing. GetDebugMode makes the same test
 * itself because it must give a value on both paths. The forwarding calls return nothing, so a
 * caller cannot tell whether the adapter was reached.
 */
#include "nativebridge/AnalyticsSDKScript.hpp"

#include "nativebridge/DevicePlatform.hpp"
#include "nativebridge/QorAnalyticsAdapter.hpp"

namespace hub {

namespace {

// The adapter is fetched after the test passes, so getInstance is not run off a device. The call
// finishes before Act returns, which is why the lambdas may capture their arguments by reference.
template <class Call>
void Act(Call call) {
    if (IsDevicePlatform()) call(QorAnalyticsAdapter::getInstance());
}

}  // namespace

void AnalyticsSDKScript::StartSession(AnalyticsType types) {
    // Combined flags travel as one number: AT_FLURRY | AT_GOOGLE arrives as 5.
    Act([&](auto& a) { a.startSession(static_cast<std::int32_t>(types)); });
}
void AnalyticsSDKScript::StartAllSessions() { Act([](auto& a) { a.startAllSession(); }); }
void AnalyticsSDKScript::EndSession() { Act([](auto& a) { a.endSession(); }); }
void AnalyticsSDKScript::SendEvent(std::string_view action, std::string_view label) {
    Act([&](auto& a) { a.sendEvent(action, label); });
}
void AnalyticsSDKScript::SendEvent(std::string_view category, std::string_view action, std::string_view label, std::int64_t value) {
    Act([&](auto& a) { a.sendEvent(category, action, label, value); });
}
void AnalyticsSDKScript::SendEvent(std::string_view eventName, const std::map<std::string, std::string>& data) {
    Act([&](auto& a) { a.sendEventByMap(eventName, data); });
}
void AnalyticsSDKScript::SendScreenEvent(std::string_view screenName) { Act([&](auto& a) { a.sendScreen(screenName); }); }
void AnalyticsSDKScript::SendSubAppName(std::string_view name) { Act([&](auto& a) { a.sendSubAppName(name); }); }
void AnalyticsSDKScript::SetDebugMode(bool bIsDebug) { Act([&](auto& a) { a.setDebugMode(bIsDebug); }); }
bool AnalyticsSDKScript::GetDebugMode() {
    return IsDevicePlatform() ? QorAnalyticsAdapter::getInstance().getDebugMode() : true;
}
void AnalyticsSDKScript::SetUserProperty(std::string_view key, std::string_view value) {
    Act([&](auto& a) { a.setUserProperty(key, value); });
}

}  // namespace hub
