#pragma once

#include "distribution/ConfigUrls.hpp"

#include <map>
#include <string>
#include <string_view>

namespace hub {

class AnalyticsSDKScript;
class InternalSDKManagerScript;

// The native services the distribution flows use: region, server list, toasts and analytics,
// through one shared instance of each facade.
class NativeServices {
public:
    static InternalSDKManagerScript& Internal();
    static AnalyticsSDKScript& Analytics();

    static bool IsInChina();
    static std::string MainAppUrls();
    // Outside China and unless the build tests local addresses, the device's own server list
    // replaces `current`; a list that does not read is logged and `current` stays.
    static void RefreshServerList(RemoteConfig& current);
    static void Toast(std::string_view text);
    static void SendEvent(std::string_view name, const std::map<std::string, std::string>& parameters);
    // Hands the server list to the background downloader.
    static void SetBackgroundConfigUrls(const RemoteConfig& servers);
};

}  // namespace hub
