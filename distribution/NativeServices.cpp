/*
 * Forwards calls from the distribution flows to the native bridge facades and the background
 * downloader. The two facades are function-local statics, built on first use and shared by later
 * calls. Refreshing the server list goes through the same facade twice, first for the region and
 * then for the list text.
 */
#include "distribution/NativeServices.hpp"

#include "distribution/AppBackgroundDownload.hpp"
#include "engine/core/Log.hpp"
#include "shell/AppConst.hpp"
#include "nativebridge/AnalyticsSDKScript.hpp"
#include "nativebridge/InternalSDKManagerScript.hpp"

namespace hub {

InternalSDKManagerScript& NativeServices::Internal() {
    static InternalSDKManagerScript facade;
    return facade;
}

AnalyticsSDKScript& NativeServices::Analytics() {
    static AnalyticsSDKScript facade;
    return facade;
}

bool NativeServices::IsInChina() { return Internal().isInCN(); }
std::string NativeServices::MainAppUrls() { return Internal().getMainAppUrls(); }

void NativeServices::RefreshServerList(RemoteConfig& current) {
    if (AppConst::config().testLocalUrl || IsInChina()) return;
    const std::string text = MainAppUrls();
    if (text.empty()) return;
    std::string error;
    // Parsing yields a separate object and `current` is assigned only when there is one, so a bad
    // list cannot leave a half-updated server list behind.
    if (auto remote = RemoteConfig::Parse(text, &error)) {
        current = std::move(*remote);
        return;
    }
    engine::Log::Error("============RemoteConfig Error==============");
    engine::Log::Error(text);
    engine::Log::Error(error);
    engine::Log::Error("============RemoteConfig Error==============");
}
void NativeServices::Toast(std::string_view text) { Internal().makeToast(text); }

void NativeServices::SendEvent(std::string_view name, const std::map<std::string, std::string>& parameters) {
    Analytics().SendEvent(name, parameters);
}

void NativeServices::SetBackgroundConfigUrls(const RemoteConfig& servers) {
    AppBackgroundDownload::Instance()->SetConfigUrl(servers.urls);
}

}  // namespace hub
