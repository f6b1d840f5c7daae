#pragma once

#include "distribution/ConfigUrls.hpp"
#include "distribution/DownloadSettings.hpp"
#include "engine/core/ManagerSingleton.hpp"
#include "engine/core/Routine.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// The background downloader of sub-apps, on its own persistent object
// "[AppBackgroundDownload]": installs a list of sub-apps one after another with its own server
// selection state and callbacks. The update controller hands it the built-in servers when it
// comes to life. One routine runs at a time; a cancel stops it with everything it waits on.
class AppBackgroundDownload final : public engine::ManagerSingleton<AppBackgroundDownload> {
public:
    static constexpr std::string_view kClassName = "AppBackgroundDownload";
    static constexpr std::string_view MAINAPP = "mainapp";

    // Which archives a list fetches.
    static constexpr int LuaFile = 1;  // A + "lua.zip", into the data folder
    static constexpr int ABFile = 2;   // A + ".zip", into the data folder + fileExPathAB
    static constexpr int RawFile = 4;  // A + "raw.zip", into the data folder + fileExPathRaw

    RemoteConfig _currRemote;
    ConfigUrls _currUrls;
    std::string _currentSonApp;
    std::int32_t _currentVersion = 1;
    std::int32_t _totalSize = 0;
    std::string _zipMeta;
    std::function<void(float)> OnBGDProgress;
    std::function<void(const std::string&)> OnBGDComplete;
    std::function<void(const std::string&)> OnBGDFail;
    std::vector<SubAppConfig> _BGDsubAppList;
    int _BGDNowDownloadIndex = -1;
    int _BGDdownloadFileType = 0;
    std::string _BGDfileExPathAB;
    std::string _BGDfileExPathRaw;
    DownloadSettings downloadSettings;

    // The given servers become both lists, and the first of them the current server.
    void SetConfigUrl(const std::vector<ConfigUrls>& servers);

    // The sub-app being installed now, or "" when idle.
    std::string getNowDownloadingApp() const;
    const std::vector<SubAppConfig>& getDownloadSubappList() const { return _BGDsubAppList; }
    bool BGDCheckSubAppInstalled(std::string_view app, int downloadFileType, std::string_view fileExPathAB,
                                 std::string_view fileExPathRaw) const;

    void BGDDownloadSonApp(std::vector<SubAppConfig> subAppList, int downloadFileType, std::string fileExPathAB,
                           std::string fileExPathRaw);
    void BGDCancelDownload();
    void CheckStartNewDownload();

    std::string EncodeURL(std::string_view path) const;
    std::string GetResRootPath(std::int32_t version) const;
    void ToastServer();

protected:
    void OnManagerCreate() override { _currentVersion = 1; }

private:
    void StartAt(int index);
    engine::Routine InstallRoutine(SubAppConfig entry);
    engine::Routine BGDCheckURL(std::string app, std::int32_t argversion, bool* ok);
    // `transferred` tells a failed transfer from an archive that failed afterwards.
    engine::Routine ArchiveStep(std::string name, std::string folder, int step, int total, bool* ok, bool* transferred);
    void Fail(const std::string& app);
    std::string FileAddress(std::string_view path) const;

    engine::RoutineHandle running_ = engine::kNoRoutine;
};

}  // namespace hub
