/*
 * Installs a list of sub-apps one at a time, each as up to three archives plus a text list named
 * after the app. BGDDownloadSonApp keeps the list and starts InstallRoutine for the first entry
 * not yet installed; that routine finds an answering server, fetches and extracts the archives,
 * writes the text list and moves on through CheckStartNewDownload. The text list marks an app as
 * installed, so it is deleted before extraction and written last. Addresses come from the current
 * server and version, so both must be set first. A failure drops the remaining entries.
 */
#include "distribution/AppBackgroundDownload.hpp"

#include "distribution/FileUpdate.hpp"
#include "distribution/NativeServices.hpp"
#include "distribution/ServerPaths.hpp"
#include "distribution/SubAppInstaller.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/net/Address.hpp"
#include "engine/net/WebRequest.hpp"
#include "shell/AppConst.hpp"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>

namespace hub {

namespace {

namespace fs = std::filesystem;
using engine::Log;

const std::string& Persistent() { return engine::Application::Folders().persistentData; }

// The folder of the data folder an archive kind goes to; prefixes are relative to it.
std::string Under(std::string_view prefix) {
    return prefix.empty() ? Persistent() : (fs::path(Persistent()) / std::string(prefix)).string();
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::string LocalTime() {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. 5 March 2024,
    // 07:08:09 becomes "20240305070809".
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace

void AppBackgroundDownload::SetConfigUrl(const std::vector<ConfigUrls>& servers) {
    _currRemote = RemoteConfig{servers, servers};
    // An empty list gives a blank server, since front() on an empty vector is undefined. The
    // choice is provisional: a successful probe in BGDCheckURL replaces it.
    _currUrls = servers.empty() ? ConfigUrls{} : servers.front();
}

std::string AppBackgroundDownload::getNowDownloadingApp() const {
    if (_BGDNowDownloadIndex < 0 || static_cast<std::size_t>(_BGDNowDownloadIndex) >= _BGDsubAppList.size()) return {};
    return _BGDsubAppList[static_cast<std::size_t>(_BGDNowDownloadIndex)]._ProjectName;
}

// An app counts as installed when its text list exists and so does a folder for each requested AB
// or raw archive. Lua archives unpack straight into the data folder, so the text list alone
// vouches for them. The version is not compared.
bool AppBackgroundDownload::BGDCheckSubAppInstalled(std::string_view app, int downloadFileType, std::string_view fileExPathAB,
                                                    std::string_view fileExPathRaw) const {
    std::error_code error;
    if (!fs::is_regular_file(fs::path(Persistent()) / (std::string(app) + ".txt"), error)) return false;
    // The prefix is joined to the name as plain text and must bring its own separator: "ab/" and
    // "chess" give "ab/chess" under the data folder.
    if ((downloadFileType & ABFile) && !IsFolder(fs::path(Persistent()) / (std::string(fileExPathAB) + std::string(app)))) return false;
    if ((downloadFileType & RawFile) && !IsFolder(fs::path(Persistent()) / (std::string(fileExPathRaw) + std::string(app)))) return false;
    return true;
}

std::string AppBackgroundDownload::EncodeURL(std::string_view path) const { return EncodeServerPath(path, _currUrls.slash); }

std::string AppBackgroundDownload::GetResRootPath(std::int32_t version) const { return ResRootPath(version); }

void AppBackgroundDownload::ToastServer() {
    const std::string text = "Download From:" + _currUrls.url;
    if (AppConst::DebugMode) NativeServices::Toast(text);
    Log::Info(text);
}

std::string AppBackgroundDownload::FileAddress(std::string_view path) const {
    // Percent-encoding comes before EncodeURL, because a slash form that itself holds percent
    // signs would otherwise be encoded a second time.
    return _currUrls.url + EncodeURL(engine::net::PercentEncodePath(GetResRootPath(_currentVersion) + std::string(path)));
}

void AppBackgroundDownload::BGDDownloadSonApp(std::vector<SubAppConfig> subAppList, int downloadFileType,
                                              std::string fileExPathAB, std::string fileExPathRaw) {
    // The cancel empties the path members too; the arguments are copies, so they survive it even
    // if a caller passed those very members.
    BGDCancelDownload();
    _BGDsubAppList = std::move(subAppList);
    for (std::size_t i = 0; i < _BGDsubAppList.size(); ++i) {
        if (BGDCheckSubAppInstalled(_BGDsubAppList[i]._ProjectName, downloadFileType, fileExPathAB, fileExPathRaw)) continue;
        _BGDdownloadFileType = downloadFileType;
        // Moving inside the loop is possible because the method returns right after StartAt, so no
        // later pass sees the emptied strings.
        _BGDfileExPathAB = std::move(fileExPathAB);
        _BGDfileExPathRaw = std::move(fileExPathRaw);
        StartAt(static_cast<int>(i));
        return;
    }
    BGDCancelDownload();
    Log::Info("nothing to download");
}

void AppBackgroundDownload::StartAt(int index) {
    _BGDNowDownloadIndex = index;
    // The routine takes its entry by value, so it keeps a valid copy when a cancel clears the list
    // under it. The index must lie inside the list.
    running_ = StartRoutine(InstallRoutine(_BGDsubAppList[static_cast<std::size_t>(index)]));
}

void AppBackgroundDownload::CheckStartNewDownload() {
    // The search resumes behind the current index and checks each entry again, so an app that was
    // installed in the meantime is skipped. When idle, the index is -1 and the list empty, and the
    // loop does not run.
    for (std::size_t i = static_cast<std::size_t>(_BGDNowDownloadIndex + 1); i < _BGDsubAppList.size(); ++i) {
        if (BGDCheckSubAppInstalled(_BGDsubAppList[i]._ProjectName, _BGDdownloadFileType, _BGDfileExPathAB, _BGDfileExPathRaw)) {
            continue;
        }
        StartAt(static_cast<int>(i));
        return;
    }
    BGDCancelDownload();
    Log::Info("All Download, nothing to download");
}

void AppBackgroundDownload::BGDCancelDownload() {
    // Stopping the routine takes every routine it waits on, and with them their transfers;
    // an extraction already on a worker thread runs to its end.
    if (running_ != engine::kNoRoutine) StopRoutine(running_);
    running_ = engine::kNoRoutine;
    _BGDsubAppList.clear();
    _BGDNowDownloadIndex = -1;
    _BGDdownloadFileType = 0;
    _BGDfileExPathAB.clear();
    _BGDfileExPathRaw.clear();
}

void AppBackgroundDownload::Fail(const std::string& app) {
    // The cancel comes first so that the handler finds an idle downloader and can start new work
    // that nothing here stops afterwards. It needs the app's name as an argument, because the list
    // is already gone.
    BGDCancelDownload();
    if (OnBGDFail) OnBGDFail(app);
}

engine::Routine AppBackgroundDownload::BGDCheckURL(std::string app, std::int32_t argversion, bool* ok) {
    const std::int32_t version = app == MAINAPP ? AppConst::wrapVersion() : argversion;
    const std::string root = GetResRootPath(version);
    NativeServices::RefreshServerList(_currRemote);
    // A copy, because the loop below suspends: were the member replaced during a wait, references
    // into it would dangle.
    const std::vector<ConfigUrls> servers = AppConst::DebugMode ? _currRemote.test_urls : _currRemote.urls;
    for (const auto& server : servers) {
        if (server.url.empty()) continue;
        std::string encodedRoot = engine::net::PercentEncodePath(root);
        // Double separators are collapsed before the replacement, so none is doubled in the
        // server's form. With the slash form "%2F", "a//b/" becomes "a/b/" and then "a%2Fb%2F".
        if (!server.slash.empty()) encodedRoot = ReplaceAll(ReplaceAll(encodedRoot, "//", "/"), "/", server.slash);
        // Each server gets three tries with a one-second pause after each failed one, so two dead
        // servers cost six requests before the probe gives up.
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::string address = server.url + encodedRoot + engine::net::PercentEncodePath(app + ".txt");
            if (!server.suffix.empty()) address += "?" + server.suffix;
            Log::Info("CheckURL:" + address);
            engine::net::WebRequest request(address);
            request.SetTimeout(5);
            request.Send();
            engine::WaitUntil done([&request] { return request.IsDone(); });
            co_await done;
            if (request.ResponseCode() == 200) {
                _currUrls = server;
                ToastServer();
                *ok = true;
                co_return;
            }
            co_await engine::WaitSeconds(1.0);
        }
    }
    *ok = false;
}

engine::Routine AppBackgroundDownload::ArchiveStep(std::string name, std::string folder, int step, int total, bool* ok,
                                                   bool* transferred) {
    // The step owns the stretch from offset to offset + scale of the whole bar, and the transfer
    // takes the first part of it. Were offset 0.5, scale 0.5 and the transfer share 0.8, the
    // transfer would report 0.5 to 0.9 and the extraction 0.9 to 1.0.
    const auto [offset, scale] = SubAppInstaller::StepRange(step, total, true);
    const float share = scale * SubAppInstaller::kTransferShare;
    const std::string address = FileAddress(name);
    const std::string local = (fs::path(Persistent()) / name).string();
    _totalSize = 0;
    std::string meta;
    co_await SubAppInstaller::CheckZipFileMeta(address, _currUrls.suffix, &meta);
    _zipMeta = meta;
    ArchiveResult fetched;
    std::function<void(float)> onTransfer = [this, offset, share](float p) {
        if (OnBGDProgress) OnBGDProgress(offset + share * p);
    };
    co_await SubAppInstaller::FetchArchive(address, _currUrls.suffix, local, meta, downloadSettings, onTransfer, &fetched);
    _totalSize = fetched.totalSize;
    if (OnBGDProgress) OnBGDProgress(offset + share);
    *ok = false;
    *transferred = fetched.ok;
    // Both results are set by now, so this return means a failed transfer. The next one leaves
    // *transferred true and means that the archive is not on disk although its transfer succeeded.
    if (!fetched.ok) co_return;
    co_await engine::WaitNextFrame();
    std::error_code error;
    if (!fs::is_regular_file(local, error)) co_return;
    // The old install, if any, counts as installed again only once the new list is written.
    fs::remove(fs::path(Persistent()) / (_currentSonApp + ".txt"), error);
    fs::create_directories(folder, error);
    const float from = offset + share;
    const float rest = scale - share;
    std::function<void(float)> onExtract = [this, from, rest](float p) {
        if (OnBGDProgress) OnBGDProgress(from + rest * p);
    };
    co_await SubAppInstaller::Extract(local, folder, onExtract, ok);
}

engine::Routine AppBackgroundDownload::InstallRoutine(SubAppConfig entry) {
    const std::string app = entry._ProjectName;
    if (!AppConst::UpdateMode) {
        // Waiting a frame lets StartAt store the handle and return to its caller before the
        // failure is reported and the handle cleared.
        co_await engine::WaitNextFrame();
        Fail(app);
        co_return;
    }
    // ArchiveStep removes the text list by this name, and FileAddress builds on this version, so
    // both are set before any of them runs.
    _currentSonApp = app;
    _currentVersion = entry._Version;
    if (app.empty()) co_return;
    bool probed = false;
    co_await BGDCheckURL(app, entry._Version, &probed);
    if (!probed) {
        Fail(app);
        co_return;
    }
    const auto start = std::chrono::steady_clock::now();
    NativeServices::SendEvent("download_start", {{"food_id", app}});
    co_await engine::WaitNextFrame();

    struct Kind {
        int flag;
        std::string name;
        std::string folder;
    };
    const std::vector<Kind> kinds{{LuaFile, app + "lua.zip", Persistent()},
                                  {ABFile, app + ".zip", Under(_BGDfileExPathAB)},
                                  {RawFile, app + "raw.zip", Under(_BGDfileExPathRaw)}};
    // Only requested kinds count, so that the steps fill the bar: flags 5, Lua and raw, give a
    // total of 2 and the steps 1 and 2.
    int total = 0;
    for (const auto& kind : kinds) total += (_BGDdownloadFileType & kind.flag) ? 1 : 0;
    int step = 0;
    for (const auto& kind : kinds) {
        if (!(_BGDdownloadFileType & kind.flag)) continue;
        bool ok = false, transferred = false;
        co_await ArchiveStep(kind.name, kind.folder, ++step, total, &ok, &transferred);
        if (!ok) {
            // A failed transfer ends the install at once; a later failure is a failed install.
            if (transferred) NativeServices::SendEvent("download_fail", {{"food_id", app}});
            Fail(app);
            co_return;
        }
    }

    // The time makes the address differ from one second to the next, so a cache is not asked for
    // an old list. A suffix "k=1" gives "?k=1&ran=" and the time, an empty one "?ran=" and the
    // time.
    const std::string listAddress = FileAddress(app + ".txt") + "?" + (_currUrls.suffix.empty() ? "" : _currUrls.suffix + "&") +
                                    "ran=" + LocalTime();
    Log::Info("Download..." + listAddress);
    std::string list;
    bool listOk = false;
    co_await SubAppInstaller::FetchText(listAddress, &list, &listOk);
    // Written only after every requested archive was extracted; an install that stops earlier
    // leaves no list and is tried again.
    if (!listOk || !FileUpdate::WriteAtomically(fs::path(Persistent()) / (app + ".txt"), list)) {
        Log::Error("AppBackgroundDownload>> the file list of " + app + " was not installed: " + listAddress);
        NativeServices::SendEvent("download_fail", {{"food_id", app}});
        Fail(app);
        co_return;
    }
    co_await SubAppInstaller::RemoveArchives(app);
    NativeServices::SendEvent("download_completed", {{"food_id", app}, {"download_time", SubAppInstaller::ElapsedText(start)}});
    if (OnBGDProgress) OnBGDProgress(1.0f);
    if (OnBGDComplete) OnBGDComplete(app);
    // This has to come last: it moves the index on or clears the list, while the callbacks above
    // may still ask which app is being installed.
    CheckStartNewDownload();
}

}  // namespace hub
