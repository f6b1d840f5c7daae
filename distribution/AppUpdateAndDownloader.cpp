/*
 * Brings apps onto the device in three ways: it unpacks the packs shipped with the program,
 * updates an installed app file by file, and installs a sub-app from whole archives. Updates and
 * installs cancel what is running, set the current app and version, and start a routine whose
 * first network step, CheckURL, settles the server that later addresses use. Results come back
 * through callbacks. An app's text list is written last, because its presence marks the app as
 * installed. A sub-app the background downloader is already installing is joined instead of
 * fetched twice.
 */
#include "distribution/AppUpdateAndDownloader.hpp"

#include "distribution/AppBackgroundDownload.hpp"
#include "distribution/DownloadSingleFiles.hpp"
#include "distribution/FileList.hpp"
#include "distribution/FileUpdate.hpp"
#include "distribution/NativeServices.hpp"
#include "distribution/Obfuscator.hpp"
#include "distribution/ServerPaths.hpp"
#include "distribution/ServerSettings.hpp"
#include "distribution/SubAppInstaller.hpp"
#include "distribution/ZipUtility.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/AsciiCase.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/StoredSettings.hpp"
#include "engine/net/Address.hpp"
#include "engine/net/BufferHandler.hpp"
#include "shell/AppConst.hpp"
#include "shell/Util.hpp"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace hub {

namespace {

namespace fs = std::filesystem;
using engine::Log;

const std::string& Persistent() { return engine::Application::Folders().persistentData; }

fs::path PersistentPath(std::string_view name) { return fs::path(Persistent()) / std::string(name); }

// Where a shipped file is read from: the package archive on android, the content folder elsewhere.
std::string ShippedAddress(std::string_view name) {
    const auto& folders = engine::Application::Folders();
    if (engine::Application::GetPlatform() == engine::Platform::Android && !folders.androidPackage.empty()) {
        return "jar:file://" + folders.androidPackage + "!/assets/" + std::string(name);
    }
    return "file://" + folders.content + "/" + std::string(name);
}

// Only for shipped files that are plain files on disk. Entries inside an Android package have no
// such path and are read through ShippedAddress.
fs::path ShippedPath(std::string_view name) { return fs::path(engine::Application::Folders().content) / std::string(name); }

void RemoveQuietly(const fs::path& path) {
    std::error_code ignored;
    // The error_code overload does not throw, and a file that is already gone is no error, so
    // callers need not check first.
    fs::remove(path, ignored);
}

// Binary mode keeps the line ends as they are. A file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The request must outlive the wait. Callers keep it in their own suspended frame or in _request,
// which CancelDownload releases only after stopping the routines.
engine::Routine WaitForRequest(engine::net::WebRequest* request) {
    co_await engine::WaitUntil([request] { return request->IsDone(); });
}

}  // namespace

RemoteConfig AppUpdateAndDownloader::BuiltInServers(bool inChina) {
    std::vector<ConfigUrls> servers;
    // An override replaces the regional choice altogether. Otherwise the order matters: CheckURL
    // probes from the front, so outside China the second server is asked only after the first has
    // failed.
    if (!serverOverride_.empty()) {
        servers.push_back(ConfigUrls{serverOverride_, "/", ""});
    } else if (inChina) {
        servers.push_back(ConfigUrls{std::string(servers::kChinaCdn), "/", ""});
    } else {
        servers.push_back(ConfigUrls{std::string(servers::kBucket), "/", ""});
        servers.push_back(ConfigUrls{std::string(servers::kCdn), "/", ""});
    }
    return RemoteConfig{servers, servers};
}

void AppUpdateAndDownloader::OnManagerCreate() {
    _currentVersion = 1;
    _currRemote = BuiltInServers(NativeServices::IsInChina());
    // The debug and the normal list are still the same here, so either would do. CheckURL later
    // replaces this provisional server with one that answered.
    _currUrls = _currRemote.test_urls.empty() ? ConfigUrls{} : _currRemote.test_urls.front();
    NativeServices::SetBackgroundConfigUrls(_currRemote);
}

// Needs both the text list and a folder named after the app directly in the data folder, where
// this class extracts. The background check differs in that it allows for extra path prefixes.
bool AppUpdateAndDownloader::IsAppIsInstalled(std::string_view app) const {
    std::error_code error;
    return fs::is_regular_file(PersistentPath(std::string(app) + ".txt"), error) &&
           fs::is_directory(PersistentPath(app), error);
}

std::string AppUpdateAndDownloader::EncodeURL(std::string_view path) const { return EncodeServerPath(path, _currUrls.slash); }

std::string AppUpdateAndDownloader::GetResRootPath(std::int32_t version) const { return ResRootPath(version); }

// Gives the part behind the "?": the suffix "k=1" and the value "ab c" make "k=1&ran=ab%20c", and
// without a suffix it is "ran=ab%20c".
std::string AppUpdateAndDownloader::Query(std::string_view value) const {
    // An opaque hash may hold blanks, "#" or "&"; encoded, it stays one query value.
    return (_currUrls.suffix.empty() ? std::string() : _currUrls.suffix + "&") + "ran=" +
           engine::net::PercentEncodePath(value);
}

// The cache value decides how long a cached copy may serve. Lists pass the current time, so each
// request is new, while files pass their hash, so the address changes only when the content does.
std::string AppUpdateAndDownloader::ResourceUrl(std::string_view path, std::string_view cacheValue) const {
    // Names are encoded before the server's slash form replaces the separators.
    return _currUrls.url + EncodeURL(engine::net::PercentEncodePath(path) + "?" + Query(cacheValue));
}

// Seconds are the finest part, so two calls within the same second give the same text.
std::string AppUpdateAndDownloader::CacheBustingTime(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

void AppUpdateAndDownloader::ToastServer() {
    const std::string text = "Download From:" + _currUrls.url;
    if (AppConst::DebugMode) NativeServices::Toast(text);
    Log::Info(text);
}

void AppUpdateAndDownloader::CancelDownload() {
    // Routines stop before the requests are released, because a waiting routine holds a pointer to
    // its request. When the caller is itself one of these routines, it still runs on to its next
    // suspension or return.
    StopAllRoutines();
    if (_customReq) {
        _customReq->Dispose();
        _customReq.reset();
    }
    if (_request) {
        _request->Abort();
        _request.reset();
    }
    // The queue is touched only if it exists, so a cancel does not bring one to life just to
    // destroy it.
    if (DownloadSingleFiles::IsInited()) {
        auto* queue = DownloadSingleFiles::Instance();
        queue->DisposeAll();
        engine::Destroy(queue->GetSceneObject());
    }
    // Fires on each call, even when nothing was running: UpdateGame and StartInstall cancel first,
    // so a handler also hears from them at the start of new work.
    if (OnCancelUpdate) OnCancelUpdate();
}

void AppUpdateAndDownloader::Fail(const std::string& app) {
    if (OnFail) OnFail(app);
}

// UpdateRoutine answers twice when the list or the files cannot be fetched or put in place, first
// with the failure and then with completion. Installs, and a probe that finds no server, call Fail
// alone.
void AppUpdateAndDownloader::FailThenComplete(const std::string& app) {
    Fail(app);
    // The failure handler may have cleared the completion callback.
    if (OnComplete) OnComplete(app);
}

// Has no result to return: on success _currUrls holds the answering server, and on failure the
// routine waiting for it is stopped and does not resume. Callers can therefore use _currUrls right
// after the co_await without a test.
engine::Routine AppUpdateAndDownloader::CheckURL() {
    const std::int32_t version = _currentSonApp == MAINAPP ? AppConst::wrapVersion() : _currentVersion;
    const std::string root = GetResRootPath(version);

    NativeServices::RefreshServerList(_currRemote);

    // The list is copied after the refresh and before the first wait, so the loop works on one
    // unchanging set of servers.
    const std::vector<ConfigUrls> servers = AppConst::DebugMode ? _currRemote.test_urls : _currRemote.urls;
    for (const auto& server : servers) {
        if (server.url.empty()) continue;
        std::string encodedRoot = engine::net::PercentEncodePath(root);
        if (!server.slash.empty()) encodedRoot = ReplaceAll(ReplaceAll(encodedRoot, "//", "/"), "/", server.slash);
        // The probe asks for the small text file beside the app's archive, not for the archive, so
        // it shows that this version's folder is there without a large transfer.
        const std::string meta = engine::net::PercentEncodePath(_currentSonApp + ".zip.txt");
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::string address = server.url + encodedRoot + meta;
            if (!server.suffix.empty()) address += "?" + server.suffix;
            Log::Info("CheckURL:" + address);
            // Held in a member, not in the frame, so that CancelDownload can abort it while this
            // routine is suspended.
            _request = std::make_unique<engine::net::WebRequest>(address);
            _request->SetTimeout(5);
            _request->Send();
            co_await WaitForRequest(_request.get());
            const long code = _request->ResponseCode();
            _request.reset();
            if (code == 200) {
                _currUrls = server;
                ToastServer();
                co_return;
            }
            co_await engine::WaitSeconds(1.0);
        }
    }
    // The name is copied first because CancelDownload runs the OnCancelUpdate handler, which may
    // start other work and change the member.
    const std::string app = _currentSonApp;
    CancelDownload();  // ends the flow that is waiting for this probe too
    Fail(app);
}

// Reports no result. A missing source or a failed copy is noticed by callers through the target
// file, so they remove any old target before they call.
engine::Routine AppUpdateAndDownloader::CopyFile(std::string source, std::string destination) {
    const bool android = engine::Application::GetPlatform() == engine::Platform::Android;
    const std::string from = android ? ShippedAddress(source) : ShippedPath(source).string();
    Log::Info("CopyFile: " + from);
    const fs::path target(destination);
    std::error_code error;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
    if (android) {
        engine::net::WebRequest request(from);
        auto& body = request.SetHandler(std::make_unique<engine::net::BufferHandler>());
        request.Send();
        co_await WaitForRequest(&request);
        // An empty body counts as nothing read: no file is created, and a later existence check
        // does not take an empty file for an archive.
        if (request.Error().empty() && !body.Data().empty()) {
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(body.Data().data()), static_cast<std::streamsize>(body.Data().size()));
        }
        co_await engine::WaitNextFrame();
    } else if (fs::is_regular_file(from, error)) {
        // Without overwrite_existing, copy_file reports an error when the target is already there.
        fs::copy_file(from, target, fs::copy_options::overwrite_existing, error);
        if (error) Log::Error("CopyFile: " + from + ": " + error.message());
    }
    co_await engine::WaitEndOfFrame();
}

// On failure *text keeps its former value and *ok is false, so callers test *ok before they use
// the text.
engine::Routine AppUpdateAndDownloader::ReadShippedText(std::string name, std::string* text, bool* ok) {
    engine::net::WebRequest request(ShippedAddress(name));
    auto& body = request.SetHandler(std::make_unique<engine::net::BufferHandler>());
    request.Send();
    co_await WaitForRequest(&request);
    *ok = request.Error().empty() && request.ResponseCode() == 200;
    if (*ok) {
        *text = body.Text();
    } else {
        Log::Error("AppUpdateAndDownload>> cannot read the shipped " + name + ": " + request.Error());
    }
}

engine::Routine AppUpdateAndDownloader::ExtractShipped(std::string name, bool scrambledOnIos, bool* extracted) {
    // An old copy has to go first; if the copying then failed, the leftover from an earlier run
    // would be extracted in its place.
    RemoveQuietly(PersistentPath(name));
    const auto platform = engine::Application::GetPlatform();
    const std::string scrambled = name + std::string(Obfuscator::Suffix());
    std::error_code error;
    // The scrambled form is used only on iOS, only when the caller allows it and only if that file
    // was shipped. Decoding has to come before the extraction, which opens the archive under its
    // plain name.
    if (platform == engine::Platform::IOS && scrambledOnIos && fs::is_regular_file(ShippedPath(scrambled), error)) {
        Log::Info("####CopyEncodedFile: " + ShippedPath(scrambled).string());
        co_await CopyFile(scrambled, PersistentPath(scrambled).string());
        Obfuscator::DecodeFiles(name);
    } else {
        co_await CopyFile(name, PersistentPath(name).string());
    }
    co_await engine::WaitEndOfFrame();
    *extracted = ZipUtility::UnzipFile(PersistentPath(name).string(), Persistent());
    co_await engine::WaitNextFrame();
    // The copy is removed whether or not it could be extracted; the shipped original stays, and a
    // later start copies it again.
    RemoveQuietly(PersistentPath(name));
    co_await engine::WaitNextFrame();
}

void AppUpdateAndDownloader::InitGame() {
    // On other platforms OnComplete runs inside this very call, so it must be set beforehand. On
    // mobile it comes from the routine.
    if (!engine::Application::IsMobilePlatform()) {
        if (OnComplete) OnComplete(std::string(MAINAPP));
        return;
    }
    StartRoutine(FirstStartExtraction());
}

engine::Routine AppUpdateAndDownloader::FirstStartExtraction() {
    const std::string app(MAINAPP);
    std::error_code error;
    // Extraction is skipped only if the list exists and the recorded version equals the shipped
    // one. With 6 recorded and 7 shipped, the packs are unpacked again over the old files; with
    // nothing recorded, the default 0 is compared.
    if (fs::is_regular_file(PersistentPath("mainapp.txt"), error) &&
        AppConst::resVersion() == engine::StoredSettings::GetInt("MiniVersion", 0)) {
        if (OnComplete) OnComplete(app);
        co_return;
    }
    std::string list;
    bool readOk = false;
    // The list is read before any archive is touched, so an unreadable one leaves the data folder
    // as it was. Its text waits in memory until the archives are done.
    co_await ReadShippedText("mainapp.txt", &list, &readOk);
    if (!readOk) {
        // Nothing is installed and nothing is recorded, so the next start tries again; the
        // launch goes on and the update fetches what is missing.
        Log::Error("AppUpdateAndDownload>> the shipped packs were not installed");
        if (OnComplete) OnComplete(app);
        co_return;
    }
    bool allExtracted = true;
    // A failed archive does not end the loop, so the log names each one that could not be
    // extracted.
    for (const char* archive : {"lua.zip", "mainapp.zip", "mainappraw.zip"}) {
        bool extracted = false;
        co_await ExtractShipped(archive, true, &extracted);
        if (!extracted) {
            Log::Error(std::string("AppUpdateAndDownload>> the shipped ") + archive + " was not extracted");
            allExtracted = false;
        }
    }
    if (!allExtracted) {
        // Recording nothing makes the next start extract the shipped packs again.
        Log::Error("AppUpdateAndDownload>> the shipped packs were not installed");
        if (OnComplete) OnComplete(app);
        co_return;
    }
    // Reached only when all three archives were extracted. SetInt alone would leave the value
    // unsaved, so Save follows at once.
    engine::StoredSettings::SetInt("MiniVersion", AppConst::resVersion());
    engine::StoredSettings::Save();
    if (!FileUpdate::WriteAtomically(PersistentPath("mainapp.txt"), list)) {
        Log::Error("AppUpdateAndDownload>> cannot write " + PersistentPath("mainapp.txt").string());
    }
    co_await engine::WaitSeconds(0.1);
    if (OnComplete) OnComplete(app);
}

void AppUpdateAndDownloader::InitSubApp() { StartRoutine(SubAppExtraction()); }

engine::Routine AppUpdateAndDownloader::SubAppExtraction() {
    const bool android = engine::Application::GetPlatform() == engine::Platform::Android;
    const std::string& idsText = android ? AppConst::getAndroidLocalPro() : AppConst::getIosLocalPro();
    std::vector<std::string> ids;
    std::stringstream stream(idsText);
    for (std::string id; std::getline(stream, id, ',');) ids.push_back(Trim(id));
    // Blank entries would turn into the file name ".txt". From "a, b,,c" the trimming and this
    // filter leave "a", "b" and "c".
    std::erase_if(ids, [](const std::string& id) { return id.empty(); });
    co_await engine::WaitNextFrame();

    // With no ids the count is zero, but then the loop does not run either and nothing is divided
    // by it.
    const float count = static_cast<float>(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string& id = ids[i];
        std::error_code error;
        if (fs::is_regular_file(PersistentPath(id + ".txt"), error)) continue;
        std::string list;
        bool readOk = false;
        co_await ReadShippedText(id + ".txt", &list, &readOk);
        // A sub-app whose shipped list cannot be read is passed over without touching its
        // archives; the others still get their turn.
        if (!readOk) continue;
        const std::string archives[] = {id + "lua.zip", id + ".zip", id + "raw.zip"};
        bool allExtracted = true;
        for (std::size_t j = 0; j < 3; ++j) {
            const std::string& name = archives[j];
            Log::Info("start copy sub app" + name);
            RemoveQuietly(PersistentPath(name));
            if (android) Log::Info("start copy sub app" + ShippedAddress(name));
            const std::string scrambled = name + std::string(Obfuscator::Suffix());
            if (engine::Application::GetPlatform() == engine::Platform::IOS &&
                fs::is_regular_file(ShippedPath(scrambled), error)) {
                co_await CopyFile(scrambled, PersistentPath(scrambled).string());
                Obfuscator::DecodeFiles(name);
            } else {
                co_await CopyFile(name, PersistentPath(name).string());
            }
            co_await engine::WaitNextFrame();
            // A sub-app need not ship all three archives. One that is absent after the copy is
            // simply skipped, and only an archive that is present but does not extract counts
            // against the sub-app.
            if (fs::is_regular_file(PersistentPath(name), error)) {
                if (!ZipUtility::UnzipFile(PersistentPath(name).string(), Persistent())) {
                    Log::Error("AppUpdateAndDownload>> the shipped " + name + " was not extracted");
                    allExtracted = false;
                }
                co_await engine::WaitNextFrame();
                RemoveQuietly(PersistentPath(name));
                co_await engine::WaitNextFrame();
            }
            if (OnProgress) {
                // Each sub-app gets an equal part of the bar and each archive a third of that.
                // With two ids, the first archive of the second reports 1/2 + 1/3/2, about 0.67.
                OnProgress(static_cast<float>(i) / count + static_cast<float>(j + 1) / 3.0f / count);
            }
        }
        if (!allExtracted) {
            // Without its list the sub-app is extracted again at the next start.
            Log::Error("AppUpdateAndDownload>> the shipped sub-app " + id + " was not installed");
            continue;
        }
        // Comes after all archives, because the check at the top of the loop takes this file as
        // proof that the sub-app is installed.
        if (!FileUpdate::WriteAtomically(PersistentPath(id + ".txt"), list)) {
            Log::Error("AppUpdateAndDownload>> cannot write " + PersistentPath(id + ".txt").string());
        }
    }
    co_await engine::WaitSeconds(0.1);
    // One completion for the whole batch, sent even when single sub-apps were skipped or failed.
    if (OnComplete) OnComplete("AllSubApp");
}

void AppUpdateAndDownloader::UpdateGame(std::string app, std::int32_t version) {
    // Stays false until UpdateRoutine has found changed files and begins to fetch them, so a check
    // without changes does not raise it.
    startUpdate = false;
    if (version <= 0) version = AppConst::wrapVersion();
    // The cancel precedes the assignments, so a handler it calls cannot overwrite the new app and
    // version with its own.
    CancelDownload();
    _currentSonApp = app;
    _currentVersion = version;
    StartRoutine(UpdateRoutine(std::move(app), version));
}

engine::Routine AppUpdateAndDownloader::CompleteNextFrame(std::string app) {
    // With the frame in between, UpdateGame has returned to its caller before the completion
    // arrives.
    co_await engine::WaitNextFrame();
    if (OnComplete) OnComplete(app);
}

void AppUpdateAndDownloader::DownloadSonApp(std::string sonAppName, std::int32_t version) {
    if (version <= 0) version = AppConst::wrapVersion();
    // The test for an empty name matters because an idle background downloader also answers with
    // an empty name, and the two would match.
    if (AppBackgroundDownload::IsInited() && !sonAppName.empty() &&
        AppBackgroundDownload::Instance()->getNowDownloadingApp() == sonAppName) {
        Join(sonAppName, version);
        return;
    }
    // For a different sub-app the whole background list is given up, not just paused; its
    // remaining entries must be requested again.
    if (AppBackgroundDownload::IsInited()) AppBackgroundDownload::Instance()->BGDCancelDownload();
    StartInstall(std::move(sonAppName), version);
}

// DownloadNextAppZip takes no arguments and reads the app and version from the members, so they
// are set after the cancel and before the start.
void AppUpdateAndDownloader::StartInstall(std::string app, std::int32_t version) {
    CancelDownload();
    _currentSonApp = std::move(app);
    _currentVersion = version;
    StartRoutine(DownloadNextAppZip());
}

void AppUpdateAndDownloader::Join(const std::string& app, std::int32_t version) {
    // The callbacks answer only for the joined sub-app: the background list goes on with
    // others afterwards, and those are not this request's.
    auto* background = AppBackgroundDownload::Instance();
    background->OnBGDProgress = [this, app](float value) {
        if (AppBackgroundDownload::Instance()->getNowDownloadingApp() == app && OnProgress) OnProgress(value);
    };
    background->OnBGDComplete = [this, app](const std::string& done) {
        if (done != app) return;
        if (OnProgress) OnProgress(1.0f);
        if (OnComplete) OnComplete(app);
    };
    // A failure in the background is not passed on to OnFail. The sub-app is started again as a
    // foreground install, and only if that fails too does the caller hear of it.
    background->OnBGDFail = [this, app, version](const std::string& failed) {
        if (failed != app) return;
        AppBackgroundDownload::Instance()->BGDCancelDownload();
        StartInstall(app, version);
    };
    Log::Info("DownloadSonApp: " + app + " joins the background download");
}

void AppUpdateAndDownloader::BGDDownloadSonApp(std::span<const std::string> ids, std::span<const std::string> versions,
                                               int downloadFileType, std::string fileExPathAB, std::string fileExPathRaw) {
    auto* background = AppBackgroundDownload::Instance();
    const auto& current = background->getDownloadSubappList();
    // The same ids in the same order leave the running list alone, so repeated calls do not
    // restart it; versions, archive kinds and paths are not compared. The sizes are tested first
    // because std::equal reads as many entries from the current list as there are ids.
    if (current.size() == ids.size() &&
        std::equal(ids.begin(), ids.end(), current.begin(), [](const std::string& id, const SubAppConfig& entry) {
            return id == entry._ProjectName;
        })) {
        return;
    }
    std::vector<SubAppConfig> list;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Versions are matched to ids by position. Where there are fewer versions, the remaining
        // ids get an empty text, which is converted like the others.
        const std::string version = i < versions.size() ? versions[i] : std::string();
        Log::Warning(version);
        list.push_back(SubAppConfig{ids[i], Util::Int(version)});
    }
    background->BGDDownloadSonApp(std::move(list), downloadFileType, std::move(fileExPathAB), std::move(fileExPathRaw));
}

void AppUpdateAndDownloader::BGDCancelDownload() { AppBackgroundDownload::Instance()->BGDCancelDownload(); }

void AppUpdateAndDownloader::DeleteApp(std::string app) {
    app = engine::AsciiLower(app);
    // These tests guard the remove_all below. An empty id would name the data folder itself and
    // delete everything in it, and a slash would reach into folders that are not an app's own.
    if (app.empty() || !FileUpdate::StaysInside(app) || app.find('/') != std::string::npos) {
        Log::Error("DeleteApp: refused the id '" + app + "'");
        return;
    }
    std::error_code error;
    for (const std::string& folder : {app, app + "raw"}) {
        // A folder that does not exist is no error for remove_all, so deleting an app that is only
        // partly there logs nothing.
        fs::remove_all(PersistentPath(folder), error);
        if (error) Log::Error("DeleteApp: cannot delete " + PersistentPath(folder).string() + ": " + error.message());
    }
    for (const std::string& archive : {app + "lua.zip", app + ".zip", app + "raw.zip"}) RemoveQuietly(PersistentPath(archive));
}

engine::Routine AppUpdateAndDownloader::DownloadNextAppZip() {
    // A copy, because the member may change while this routine is suspended, and the reports at
    // the end must name the app it began with.
    const std::string app = _currentSonApp;
    if (!AppConst::UpdateMode) {
        co_await engine::WaitNextFrame();
        Fail(app);
        co_return;
    }
    if (app.empty()) co_return;
    co_await CheckURL();  // a failed probe ends this routine too
    const auto start = std::chrono::steady_clock::now();
    // Built after the probe, so that "download_from" names the server that answered and not the
    // provisional one.
    const std::map<std::string, std::string> parameters{{"food_id", app}, {"download_from", _currUrls.url}};
    NativeServices::SendEvent("download_start", parameters);
    co_await engine::WaitNextFrame();

    const std::string archiveName = app + ".zip";
    const std::string archive = PersistentPath(archiveName).string();
    bool fetched = false;
    co_await DownloadZip(archiveName, archive, 2, 2, true, &fetched);
    std::error_code error;
    // Up to here the old install, its list included, has not been touched, so a failed transfer
    // leaves it as it was.
    if (!fetched || !fs::is_regular_file(archive, error)) {
        NativeServices::SendEvent("download_fail", parameters);
        Fail(app);
        co_return;
    }
    // From here the old install is being replaced: it counts as installed again only once
    // every archive extracted and the new list is written.
    RemoveQuietly(PersistentPath(app + ".txt"));
    bool extracted = false;
    const std::string dataFolder = Persistent();
    co_await UnZip(archive, dataFolder, 2, 2, &extracted);
    if (!extracted) {
        NativeServices::SendEvent("download_fail", parameters);
        Fail(app);
        co_return;
    }
    co_await engine::WaitNextFrame();

    const std::string rawName = app + "raw.zip";
    const std::string raw = PersistentPath(rawName).string();
    bool rawFetched = false;
    co_await DownloadZip(rawName, raw, 3, 2, false, &rawFetched);
    // The raw archive is optional: without one the install goes on to the list. One that is there
    // must extract, or the whole install fails.
    if (fs::is_regular_file(raw, error)) {
        bool rawExtracted = false;
        co_await UnZip(raw, dataFolder, 3, 2, &rawExtracted);
        if (!rawExtracted) {
            NativeServices::SendEvent("download_fail", parameters);
            Fail(app);
            co_return;
        }
    }

    // The list comes from the same server and version folder as the archives, and the time as its
    // cache value keeps an older copy from being served.
    const std::string listAddress =
        ResourceUrl(GetResRootPath(_currentVersion) + app + ".txt", CacheBustingTime(std::chrono::system_clock::now()));
    Log::Info("Download..." + listAddress);
    std::string list;
    bool listOk = false;
    co_await SubAppInstaller::FetchText(listAddress, &list, &listOk);
    if (!listOk || !FileUpdate::WriteAtomically(PersistentPath(app + ".txt"), list)) {
        Log::Error("DownloadSonApp>> the file list of " + app + " was not installed: " + listAddress);
        NativeServices::SendEvent("download_fail", parameters);
        Fail(app);
        co_return;
    }
    // Runs only once the list is in place; every failure above returns before it.
    co_await SubAppInstaller::RemoveArchives(app);
    NativeServices::SendEvent("download_completed", {{"food_id", app}, {"download_time", SubAppInstaller::ElapsedText(start)}});
    if (OnProgress) OnProgress(1.0f);
    if (OnComplete) OnComplete(app);
}

// Turns the callbacks of _DownLoad into a single result in *ok. The flag "must" changes nothing
// but the log line; the caller decides whether a missing archive ends the install.
engine::Routine AppUpdateAndDownloader::DownloadZip(std::string fileUrl, std::string localUrl, int step, int total,
                                                    bool must, bool* ok) {
    const auto [offset, scale] = SubAppInstaller::StepRange(step, total, false);
    const float share = scale * SubAppInstaller::kTransferShare;
    bool succeeded = false;
    std::function<void(float)> onProgress = [this, offset, share](float p) {
        if (OnProgress) OnProgress(offset + share * p);
    };
    // The reference is valid because this frame stays suspended until _DownLoad has ended. onFail
    // stays empty, which _DownLoad checks before it calls it.
    std::function<void()> onComplete = [&succeeded] { succeeded = true; };
    std::function<void()> onFail;
    co_await _DownLoad(fileUrl, localUrl, onProgress, onComplete, onFail, true, false);
    // The install reports a failure once, after "download_fail"; here it is only logged.
    if (!succeeded && must) Log::Error("DownloadSonApp>> the archive " + fileUrl + " did not arrive");
    if (!succeeded && !must) Log::Info("DownloadSonApp>> no " + fileUrl + ": the install goes on without it");
    // Sent after a failure too, so that a missing optional archive does not leave the bar behind
    // the extraction or the next step.
    if (OnProgress) OnProgress(offset + share);
    *ok = succeeded;
    co_await engine::WaitNextFrame();
}

engine::Routine AppUpdateAndDownloader::UnZip(std::string localfile, std::string dataPath, int step, int total, bool* ok) {
    // Takes over where DownloadZip stopped. Were offset 0, scale 0.5 and the transfer share 0.8,
    // the transfer would end at 0.4 and the extraction run from 0.4 to 0.5.
    const auto [offset, scale] = SubAppInstaller::StepRange(step, total, false);
    const float from = offset + scale * SubAppInstaller::kTransferShare;
    const float share = scale * (1.0f - SubAppInstaller::kTransferShare);
    std::function<void(float)> onProgress = [this, from, share](float p) {
        if (OnProgress) OnProgress(from + share * p);
    };
    co_await SubAppInstaller::Extract(localfile, dataPath, onProgress, ok);
}

// Calls either loadComplete or loadFail once, and neither if the routine is stopped on the way. It
// uses the server and version members as they stand, so a caller that needs a tested server runs
// CheckURL first.
engine::Routine AppUpdateAndDownloader::_DownLoad(std::string fileUrl, std::string localUrl,
                                                  std::function<void(float)> loadProgress, std::function<void()> loadComplete,
                                                  std::function<void()> loadFail, bool isZip, bool autoMoveFile) {
    Log::Info("Download..." + fileUrl + "   " + localUrl);
    // A path without the data folder in it is taken as relative to that folder: "ab/x.png" becomes
    // the data folder plus "/ab/x.png".
    if (localUrl.find(Persistent()) == std::string::npos) localUrl = Persistent() + "/" + localUrl;
    const std::string address = _currUrls.url + EncodeURL(engine::net::PercentEncodePath(GetResRootPath(_currentVersion) + fileUrl));
    _totalSize = 0;
    std::string meta;
    // Plain files have no companion text to ask for; their meta stays empty and is handed to
    // FetchArchive like that.
    if (isZip) {
        co_await SubAppInstaller::CheckZipFileMeta(address, _currUrls.suffix, &meta);
        _zipMeta = meta;
    }
    // With autoMoveFile the bytes go to a neighbour first, "x.png_" for "x.png", and the rename
    // puts them in place once complete. A broken transfer thus leaves an existing "x.png"
    // unharmed.
    const std::string target = autoMoveFile ? localUrl + "_" : localUrl;
    ArchiveResult result;
    co_await SubAppInstaller::FetchArchive(address, _currUrls.suffix, target, meta, downloadSettings, loadProgress, &result);
    _totalSize = result.totalSize;
    if (!result.ok) {
        if (loadFail) loadFail();
        co_return;
    }
    if (autoMoveFile) {
        std::error_code error;
        fs::rename(target, localUrl, error);
        if (error) {
            Log::Error("Download... cannot move " + target + " to " + localUrl + ": " + error.message());
            RemoveQuietly(target);
            if (loadFail) loadFail();
            co_return;
        }
    }
    if (loadComplete) loadComplete();
}

void AppUpdateAndDownloader::DownloadAFile(std::string app, std::string fileUrl, std::string localUrl,
                                           std::function<void(float)> onProgress, std::function<void()> onComplete,
                                           std::function<void()> onFail, bool isZip) {
    // The remote path needs at least one "/". Without it the call returns at once and no callback
    // runs.
    if (std::count(fileUrl.begin(), fileUrl.end(), '/') < 1) return;
    // The remote path may not leave its root. The local one is tested the same way when it lacks
    // the data folder, since _DownLoad will then put that folder in front of it.
    if (!FileUpdate::StaysInside(fileUrl) ||
        (localUrl.find(Persistent()) == std::string::npos && !FileUpdate::StaysInside(localUrl))) {
        Log::Error("DownloadAFile: refused " + fileUrl + " to " + localUrl);
        if (onFail) onFail();
        return;
    }
    // No server is probed and the version is not set here: the address rests on what creation or
    // an earlier update or install left behind.
    _currentSonApp = std::move(app);
    StartRoutine(_DownLoad(std::move(fileUrl), std::move(localUrl), std::move(onProgress), std::move(onComplete),
                           std::move(onFail), isZip, true));
}

namespace {

// What the queued downloads report back. The routine owns the only strong reference besides
// the callbacks, and marks it expired when it ends, so a late callback changes nothing.
struct GroupOutcome {
    bool loaded = false;
    bool failed = false;
    bool expired = false;
};

// Routines hold these, so they have constructors: g++ 12 miscompiles aggregate initialisation
// of types with non-trivial members inside coroutines.
class Expiry {
public:
    explicit Expiry(std::shared_ptr<GroupOutcome> outcome) : outcome_(std::move(outcome)) {}
    // A destructor covers every way out of the routine, the early returns included, without a line
    // at each of them.
    ~Expiry() { outcome_->expired = true; }
    // A copy would mark the outcome expired as soon as it was destroyed, while the routine was
    // still waiting, and the callbacks would then be ignored.
    Expiry(const Expiry&) = delete;
    Expiry& operator=(const Expiry&) = delete;

private:
    std::shared_ptr<GroupOutcome> outcome_;
};

}  // namespace

// Compares the list on disk with the server's, fetches only the files that differ to temporary
// places, and moves them in as one step once all have arrived. The new list goes in last, so an
// update that breaks off is found again next time.
engine::Routine AppUpdateAndDownloader::UpdateRoutine(std::string app, std::int32_t version) {
    if (!AppConst::UpdateMode) {
        co_await CompleteNextFrame(app);
        co_return;
    }
    co_await CheckURL();

    // Stays empty when the app has no list yet, and the comparison then has no earlier entries to
    // go by.
    std::map<std::string, std::string> stored;
    std::error_code error;
    if (fs::is_regular_file(PersistentPath(app + ".txt"), error)) {
        stored = FileList::Parse(ReadText(PersistentPath(app + ".txt")), app + ".txt").Map();
    }

    const std::string root = GetResRootPath(version);
    const std::string listAddress = ResourceUrl(root + app + ".txt", CacheBustingTime(std::chrono::system_clock::now()));
    Log::Info("Download..." + listAddress);
    _request = std::make_unique<engine::net::WebRequest>(listAddress);
    // The buffer belongs to the request, so its text has to be parsed before _request is reset;
    // afterwards this pointer is invalid.
    auto* body = &_request->SetHandler(std::make_unique<engine::net::BufferHandler>());
    _request->Send();
    co_await WaitForRequest(_request.get());
    if (!_request->Error().empty() || _request->ResponseCode() != 200) {
        _request.reset();
        Log::Error("AppUpdateAndDownload>> 更新失败:" + listAddress);
        FailThenComplete(app);
        co_return;
    }
    const FileList serverList = FileList::Parse(body->Text(), listAddress);
    _request.reset();

    std::vector<FileChange> changes = FileUpdate::Changes(stored, serverList, Persistent());
    // From 31 changes on, a sub-app is installed from its whole archives instead; exactly 30 are
    // still fetched one by one. The main app takes the file route whatever the number.
    if (app != MAINAPP && changes.size() > 30) {
        // Stops this routine too; it ends at the co_return.
        DownloadSonApp(app, version);
        co_return;
    }
    // Ends with OnNoUpdate and without OnComplete, so a caller has to handle both. The list on
    // disk is not rewritten.
    if (changes.empty()) {
        if (OnNoUpdate) OnNoUpdate();
        co_return;
    }

    const std::map<std::string, std::string> parameters{{app == MAINAPP ? "food_id" : "sub_app_id", app}};
    NativeServices::SendEvent("update_start", parameters);
    // Fetched from the last list line to the first.
    DownloadSingleFiles::Group group;
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        group.push_back(std::make_shared<DownloadSingleFiles::Asset>(ResourceUrl(root + change->path, change->hash),
                                                                     change->temporary.string()));
    }
    // Set only now that there is something to fetch; the start time leaves out the probe and the
    // comparison.
    startUpdate = true;
    startTime = std::chrono::system_clock::now();

    // Shared, because the queue's callbacks can outlive this routine; each holds its own reference
    // and looks at the expired mark before it does anything.
    auto outcome = std::make_shared<GroupOutcome>();
    const Expiry expiry(outcome);
    DownloadSingleFiles::Instance()->LoadGroup(
        group, [outcome](const auto&) { if (!outcome->expired) outcome->loaded = true; },
        [outcome](const auto&) { if (!outcome->expired) outcome->failed = true; },
        [outcome, this](const auto&, float progress) {
            if (!outcome->expired && OnProgress) OnProgress(progress);
        });
    // A named wait, not a temporary: g++ 12 destroys some co_await temporaries twice.
    GroupOutcome* watched = outcome.get();
    engine::WaitUntil groupEnded([watched] { return watched->loaded || watched->failed; });
    co_await groupEnded;

    // The queue digested each file as it arrived; the group is the changes in reverse.
    for (std::size_t i = 0; i < group.size(); ++i) changes[changes.size() - 1 - i].fetchedMd5 = group[i]->SavedMd5();
    // Nothing is moved unless every file arrived whole, and the list only once all are in place.
    const bool committed = !outcome->failed && FileUpdate::Verify(changes) &&
                           FileUpdate::Commit(changes, PersistentPath(app + ".txt"), serverList.Text());
    // The conditions are tested in order: a failed group is not verified, and a failed
    // verification commits nothing. The old list then stays, and the next update finds the same
    // differences.
    if (!committed) {
        // One failed file ends the wait while others may still be queued or in transfer, so the
        // rest is dropped here.
        DownloadSingleFiles::Instance()->DisposeAll();
        NativeServices::SendEvent("update_fail", parameters);
        FailThenComplete(app);
        co_return;
    }
    NativeServices::SendEvent("update_completed", parameters);
    if (OnComplete) OnComplete(app);
}

}  // namespace hub
