#pragma once

#include "distribution/BaseCustomWebRequest.hpp"
#include "distribution/ConfigUrls.hpp"
#include "engine/core/ManagerSingleton.hpp"
#include "engine/core/Routine.hpp"
#include "engine/net/WebRequest.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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
    void Fail(const std::string& app);
    void FailThenComplete(const std::string& app);

    std::unique_ptr<engine::net::WebRequest> _request;
    std::unique_ptr<BaseCustomWebRequest> _customReq;
    static inline std::string serverOverride_;
};

}  // namespace hub
