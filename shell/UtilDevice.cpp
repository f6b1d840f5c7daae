// The device calls of Util and the native test-mode query of AppConst.
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/native/NativeCalls.hpp"
#include "engine/native/NativeError.hpp"
#include "nativebridge/AnalyticsSDKScript.hpp"
#include "nativebridge/AndroidHelper.hpp"
#include "nativebridge/InternalSDKManagerScript.hpp"
#include "shell/AppConst.hpp"
#include "shell/Util.hpp"

namespace hub {

namespace {

bool IsAndroidBuild() { return engine::Application::GetPlatform() == engine::Platform::Android; }

}  // namespace

bool AppConst::IsNativeTestMode() {
    // Asked while the configuration is read, before anything could handle a native failure:
    // a broken bridge is logged and counts as test mode, the facade's own default.
    try {
        return InternalSDKManagerScript().isTestMode();
    } catch (const engine::native::NativeError& e) {
        engine::Log::Error(std::string("AppConst>>cannot ask the native side for test mode: ") + e.what());
        return true;
    }
}

void Util::SendEventMap(std::string_view eventName, const std::map<std::string, std::string>* table) {
    AnalyticsSDKScript analytics;
    if (!table) {
        analytics.SendEvent(eventName, "");
        return;
    }
    auto& parameters = EventParameters();
    parameters.clear();
    parameters.insert(table->begin(), table->end());
    analytics.SendEvent(eventName, parameters);
}

void Util::SendCanShowInterstitialAd(bool flag) {
    if (!IsAndroidBuild()) return;
    engine::native::CallVoid(AndroidHelper::getObj().Get(), "setCanShowAd", {engine::native::Arg::Bool(flag)});
}

void Util::HasVibrator() {
    if (!IsAndroidBuild()) return;
    engine::native::CallVoid(AndroidHelper::getHostActivity().Get(), "GetHasVibrator");
}

void Util::Vibrate(std::int64_t milliseconds) {
    if (!IsAndroidBuild()) return;
    engine::native::CallVoid(AndroidHelper::getHostActivity().Get(), "VibrateCall", {engine::native::Arg::Long(milliseconds)});
}

}  // namespace hub
