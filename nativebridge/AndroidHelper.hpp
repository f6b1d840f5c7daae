#pragma once

#include "engine/native/Ref.hpp"

#include <string_view>

namespace hub {

// Where the native singletons live. Each service's handle is looked up on first use and kept
// (never released) for as long as the same native runtime is installed; the current activity
// and the host activity are looked up anew on every call.
class AndroidHelper {
public:
    static constexpr std::string_view kInternalClass = "com.common.android.InternalInterfaceManager";
    static constexpr std::string_view kAdsManagerClass = "com.common.android.ads.AdsManager";
    static constexpr std::string_view kAnalyticsManagerClass = "com.common.android.analyticscenter.AnalyticsManager";
    static constexpr std::string_view kPermissionManagerClass = "com.common.android.permission.PermissionHelper";
    static constexpr std::string_view kMoregamesManagerClass = "com.common.android.moregame.MoreGames";
    static constexpr std::string_view kSdkUtilityClass = "com.common.android.utils.TzkSDK";

    static engine::native::Ref getInternalAndroidObject();
    static engine::native::Ref getAdsManagerAndroidObject();
    static engine::native::Ref getAnalyticsManagerAndroidObject();
    static engine::native::Ref getPermissionManagerAndroidObject();
    static engine::native::Ref getMoregamesManagerAndroidObject();

    // The application's current activity (the engine player class's static field).
    static engine::native::ScopedRef getObj();
    // The running host activity ("m_instance" of the main activity class).
    static engine::native::ScopedRef getHostActivity();
    // The SDK utility singleton, looked up anew on each call.
    static engine::native::ScopedRef getSdkUtilityObject();
};

}  // namespace hub
