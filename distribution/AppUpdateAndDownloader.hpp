#pragma once

#include "distribution/BaseCustomWebRequest.hpp"
#include "distribution/ConfigUrls.hpp"
#include "distribution/DownloadSettings.hpp"
#include "engine/core/ManagerSingleton.hpp"
#include "engine/core/Routine.hpp"
#include "engine/net/WebRequest.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <span>
#include <string_view>

namespace hub {

// The update controller: installs the shipped packs, updates apps file by file from the
// selected content server, and reports through its callbacks. One per process, on the
// persistent object "[AppUpdateAndDownloader]". Flows are routines of this behaviour;
// CancelDownload ends whichever runs.
class AppUpdateAndDownloader final : public engine::ManagerSingleton<AppUpdateAndDownloader> {
public:
    static constexpr std::string_view kClassName = "AppUpdateAndDownloader";
    static constexpr std::string_view MAINAPP = "mainapp";

    bool _allowMultiThreadDownload = false;
    bool startUpdate = false;
    std::function<void(float)> OnProgress;
    std::function<void(const std::string&)> OnComplete;
    std::function<void(const std::string&)> OnFail;
    std::function<void()> OnNoUpdate;
    std::function<void()> OnCancelUpdate;
    std::string WebURL;
    RemoteConfig _currRemote;
    ConfigUrls _currUrls;
    std::string _currentSonApp;
    std::int32_t _currentVersion = 1;
    float m_LoadTime = 0.0f;
    std::chrono::system_clock::time_point startTime = std::chrono::system_clock::now();
    float m_TimeOut = 25.0f;
    std::int32_t _totalSize = 0;
    std::string _zipMeta;
    // Stall time-out and free-space reading of the archive downloads.
    DownloadSettings downloadSettings;

    // The servers compiled into the build. A non-empty override (the player's --server option)
    // replaces them with one server, for pointing a build at a real or local tree.
    static RemoteConfig BuiltInServers(bool inChina);
    static void SetServerOverride(std::string url) { serverOverride_ = std::move(url); }
    static const std::string& ServerOverride() { return serverOverride_; }

    // Flows.
    void InitGame();
    void InitSubApp();
    void UpdateGame(std::string app, std::int32_t version);
    void DownloadSonApp(std::string sonAppName, std::int32_t version);
    void CancelDownload();
    bool IsAppIsInstalled(std::string_view app) const;
    // Deletes a sub-app's folders and archives; its list file stays.
    void DeleteApp(std::string app);
    // One file for a script. `fileUrl` is a path below the version root of the current
    // version on the selected server, as in a file list ("demo1/extra/level9.json"); it needs
    // at least two parts. `localUrl` is below the data folder unless it names a path inside it.
    void DownloadAFile(std::string app, std::string fileUrl, std::string localUrl, std::function<void(float)> onProgress,
                       std::function<void()> onComplete, std::function<void()> onFail, bool isZip);
    // Background install of several sub-apps; `versions` as text (numbers read through their
    // text form). The same ids in the same order as the list in force change nothing.
    void BGDDownloadSonApp(std::span<const std::string> ids, std::span<const std::string> versions,
                           int downloadFileType, std::string fileExPathAB, std::string fileExPathRaw);
    void BGDCancelDownload();

    // Addresses and the server probe.
    std::string EncodeURL(std::string_view path) const;
    std::string GetResRootPath(std::int32_t version) const;
    engine::Routine CheckURL();
    void ToastServer();
    void CreatTimer() {}
    void stopTimer() {}

    // Copies one file out of the read-only content folder.
    engine::Routine CopyFile(std::string source, std::string destination);

    // The query text of a request that carries a cache-busting value.
    std::string Query(std::string_view value) const;
    // The address of `path` below the selected server, its names percent-encoded, with the
    // cache-busting query.
    std::string ResourceUrl(std::string_view path, std::string_view cacheValue) const;
    // Local date and 24-hour time as 14 digits (yyyyMMddHHmmss); it only serves to bypass caches.
    static std::string CacheBustingTime(std::chrono::system_clock::time_point when);

protected:
    void OnManagerCreate() override;

private:
    engine::Routine FirstStartExtraction();
    engine::Routine SubAppExtraction();
    engine::Routine UpdateRoutine(std::string app, std::int32_t version);
    engine::Routine ExtractShipped(std::string name, bool scrambledOnIos, bool* extracted);
    engine::Routine ReadShippedText(std::string name, std::string* text, bool* ok);
    engine::Routine CompleteNextFrame(std::string app);
    engine::Routine DownloadNextAppZip();
    engine::Routine DownloadZip(std::string fileUrl, std::string localUrl, int step, int total, bool must, bool* ok);
    engine::Routine UnZip(std::string localfile, std::string dataPath, int step, int total, bool* ok);
    engine::Routine _DownLoad(std::string fileUrl, std::string localUrl, std::function<void(float)> loadProgress,
                              std::function<void()> loadComplete, std::function<void()> loadFail, bool isZip,
                              bool autoMoveFile);
    void StartInstall(std::string app, std::int32_t version);
    void Join(const std::string& app, std::int32_t version);
    void Fail(const std::string& app);
    void FailThenComplete(const std::string& app);

    std::unique_ptr<engine::net::WebRequest> _request;
    std::unique_ptr<BaseCustomWebRequest> _customReq;
    static inline std::string serverOverride_;
};

}  // namespace hub
