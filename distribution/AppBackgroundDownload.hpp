#pragma once

#include "distribution/ConfigUrls.hpp"
#include "engine/core/ManagerSingleton.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// The background downloader of sub-apps, on its own persistent object
// "[AppBackgroundDownload]". It keeps its own server selection state; the update controller
// hands it the built-in servers when it comes to life.
class AppBackgroundDownload final : public engine::ManagerSingleton<AppBackgroundDownload> {
public:
    static constexpr std::string_view kClassName = "AppBackgroundDownload";

    RemoteConfig _currRemote;
    ConfigUrls _currUrls;
    std::string _currentSonApp;
    std::int32_t _currentVersion = 1;
    std::function<void(float)> OnBGDProgress;
    std::function<void(const std::string&)> OnBGDComplete;
    std::function<void(const std::string&)> OnBGDFail;
    std::vector<SubAppConfig> _BGDsubAppList;
    int _BGDNowDownloadIndex = -1;

    // The given servers become both lists, and the first of them the current server.
    void SetConfigUrl(const std::vector<ConfigUrls>& servers);

    // The sub-app being installed now, or "" when idle.
    std::string getNowDownloadingApp() const;
    const std::vector<SubAppConfig>& getDownloadSubappList() const { return _BGDsubAppList; }

protected:
    void OnManagerCreate() override { _currentVersion = 1; }
};

}  // namespace hub
