/*
 * Loads asset packs by URL, keeps them in a table and hands them to callbacks, with at most
 * maxLoadingCount load routines holding a slot at once. LoadAsset answers from the table, joins a
 * load under way or starts LoadAssetAsyn, which fetches the folder's manifest, then the
 * dependencies, then the pack. InvokeCallBack then answers each request recorded for that URL. The
 * load routines, the callbacks and the DisposeAll overloads share the pack table, the request list
 * and the slot count, so state is looked up again after each wait or callback. disposeGeneration_
 * tells a running routine that its slot was already taken back.
 */
#include "assets/AssetBundleManager.hpp"

#include "assets/PathUtil.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/GuardedCall.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/packs/AssetPackRequest.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>

namespace hub {

namespace {

// Walks the pack's index and loads the first asset whose type is Manifest, whatever its name. A
// null pack, or one without such an asset, gives nullptr, which the callers treat as a failed
// manifest load.
engine::FolderManifest* ManifestIn(engine::AssetPack* pack) {
    if (!pack) return nullptr;
    for (const auto& asset : pack->Index().assets) {
        if (asset.type == engine::asset_types::Manifest) return pack->LoadAsset<engine::FolderManifest>(asset.name);
    }
    return nullptr;
}

// Clears a flag when the routine that set it ends, however it ends.
class FlagReset {
public:
    explicit FlagReset(bool& flag) : flag_(flag) {}
    ~FlagReset() { flag_ = false; }
    FlagReset(const FlagReset&) = delete;
    FlagReset& operator=(const FlagReset&) = delete;

private:
    bool& flag_;
};

// The URL goes into the label given to GuardedCall, so that a report can be traced to the request
// whose callback it was.
template <class Call>
void Guarded(const std::string& url, Call&& call) {
    engine::GuardedCall("AssetBundleManager>>> callback for " + url, std::forward<Call>(call));
}

}  // namespace

void AssetBundleManager::OnManagerCreate() {
    // The listener captures this, so it has to be unsubscribed before the manager goes;
    // OnDestroyed does that. Only a Single load releases packs, and only while
    // disposeAssetsOnSceneLoad is set; a scene loaded in another mode leaves the table alone.
    sceneLoadedListener_ = engine::Player::Current().Scenes().sceneLoaded.Subscribe(
        [this](engine::Scene&, engine::LoadSceneMode mode) {
            if (mode == engine::LoadSceneMode::Single && disposeAssetsOnSceneLoad) DisposeAll();
        });
    subscribed_ = true;
    // At least 1 is needed: with 0 the wait at the top of LoadAssetAsyn, 0 >= 0, would hold for
    // ever and no load would start. A setting of 50 becomes 20.
    maxLoadingCount = std::clamp(maxLoadingCount, 1, 20);
}

void AssetBundleManager::OnDestroyed() {
    // At shutdown the player may already be gone, and its scene manager with it, so Current() is
    // asked for only while a player exists. Clearing subscribed_ makes a second call harmless.
    if (subscribed_ && engine::Player::Exists()) {
        engine::Player::Current().Scenes().sceneLoaded.Unsubscribe(sceneLoadedListener_);
    }
    subscribed_ = false;
}

void AssetBundleManager::Note(const std::string& line) const {
    if (debug) engine::Log::Info(line);
}

void AssetBundleManager::Warn(const std::string& line) const {
    if (debug) engine::Log::Warning(line);
}

// Like Note and Warn, this writes only with debug set. With debug off a failed load leaves no line
// from this class, and callers learn of it through their callbacks alone.
void AssetBundleManager::Fault(const std::string& line) const {
    if (debug) engine::Log::Error(line);
}

// The table holds handles, not owning pointers, so nullptr means either that the URL has no entry
// or that its pack has been released since. Callers need not tell the two apart.
engine::AssetPack* AssetBundleManager::Loaded(const std::string& url) const {
    auto it = m_LoadedKV.find(url);
    return it == m_LoadedKV.end() ? nullptr : it->second.Get();
}

engine::FolderManifest* AssetBundleManager::Manifest(const std::string& url) const {
    auto it = m_ManifestKV.find(url);
    return it == m_ManifestKV.end() ? nullptr : it->second.Get();
}

bool AssetBundleManager::HasManifest(const std::string& mainifestUrl) const { return Manifest(mainifestUrl) != nullptr; }

// Lists the table's keys without looking at the handles, so a URL whose pack was released
// elsewhere is still listed until LoadAsset or a dispose removes it.
std::vector<std::string> AssetBundleManager::LoadedUrls() const {
    std::vector<std::string> urls;
    for (const auto& [url, pack] : m_LoadedKV) urls.push_back(url);
    return urls;
}

// A folder's manifest is named after the folder itself: "mainapp/comm.kbnd" gives
// "mainapp/mainapp" and "a/b/c.kbnd" gives "a/b/b". A URL with no folder, or with a leading slash,
// falls back to "StreamingAssets".
std::string AssetBundleManager::GetManifestUrlByBundleUrl(std::string_view bundleUrl) {
    std::string url(bundleUrl);
    // The search resumes at the same position after each erase, so longer runs shrink too: "a///b"
    // becomes "a//b" and then "a/b". Otherwise an empty part could end up as the folder name.
    for (auto at = url.find("//"); at != std::string::npos; at = url.find("//", at)) url.erase(at, 1);
    const auto first = url.find('/');
    if (first == 0 || first == std::string::npos) return "StreamingAssets";
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const auto slash = url.find('/', start);
        parts.push_back(url.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string manifest;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) manifest += parts[i] + "/";
    return manifest + parts[parts.size() - 2];
}

// A file in the persistent folder wins over the one shipped in streaming assets. The error_code
// overload turns a failed file check into "not there" instead of an exception. The choice is made
// anew for each request, so a file that arrives later is picked up by the next load.
std::string AssetBundleManager::GetRealUrl(const std::string& url) const {
    std::error_code ec;
    const std::filesystem::path local = engine::Application::Folders().persistentData + "/" + url;
    if (std::filesystem::is_regular_file(local, ec)) {
        Note("从persistent 加载" + url);
        return PathUtil::persistentDataPath() + url;
    }
    return PathUtil::streamingAssetPath() + url;
}

void AssetBundleManager::LoadAsset(const std::string& bundleUrl, LoadedCallback onLoaded, FailedCallback onLoadFailed) {
    // For a pack already in the table the callback runs before LoadAsset returns, so callers must
    // be ready for it at once as well as some frames later.
    if (auto* pack = Loaded(bundleUrl)) {
        if (onLoaded) Guarded(bundleUrl, [&] { onLoaded(pack); });
        return;
    }
    // A released pack leaves a dead entry behind; it counts as not loaded.
    m_LoadedKV.erase(bundleUrl);
    const bool underWay = std::any_of(m_LoadingAssets.begin(), m_LoadingAssets.end(),
                                      [&](const Bundles& record) { return record.name == bundleUrl; });
    if (underWay) {
        // No second download: the record waits in the list, and the routine already loading this
        // URL answers it by name in InvokeCallBack.
        m_LoadingAssets.push_back({bundleUrl, std::move(onLoaded), std::move(onLoadFailed), nextSerial_++});
        return;
    }
    StartRoutine(LoadAssetAsyn(bundleUrl, GetManifestUrlByBundleUrl(bundleUrl), std::move(onLoaded), std::move(onLoadFailed)));
}

// Loads a manifest as an ordinary request and keeps only the manifest object. onLoaded runs at
// once when the manifest is in the table; if the download fails or the pack holds no manifest, it
// is not called at all.
void AssetBundleManager::LoadAssetBundleManifest(const std::string& mainifestUrl, std::function<void()> onLoaded) {
    if (Manifest(mainifestUrl)) {
        if (onLoaded) Guarded(mainifestUrl, [&] { onLoaded(); });
        return;
    }
    auto stored = [this, mainifestUrl, onLoaded](engine::AssetPack* pack) {
        engine::FolderManifest* manifest = ManifestIn(pack);
        if (!manifest) {
            Fault("AssetBundleManager>>>>> 加载Manifest失败 :" + mainifestUrl);
            pack->Unload(true);  // nobody else holds it
            return;
        }
        m_ManifestKV[mainifestUrl] = manifest;
        pack->Unload(false);  // the manifest object stays
        // The table owns it now; an unused-asset sweep must not take it.
        engine::AssetStore::KeepAlive(manifest->GetInstanceId());
        Note("AssetBundleManager>>>>> 加载Manifest成功 :" + mainifestUrl);
        // Called directly because InvokeCallBack already runs this whole lambda inside Guarded.
        if (onLoaded) onLoaded();
    };
    // A second request for the same manifest finds the pack already let go of; it is answered
    // from the table the first one filled.
    auto late = [this, mainifestUrl, onLoaded] {
        if (Manifest(mainifestUrl) && onLoaded) onLoaded();
    };
    // The empty manifest URL tells LoadAssetAsyn to skip dependencies and to leave the pack out of
    // the table, which makes the stored lambda responsible for unloading it.
    StartRoutine(LoadAssetAsyn(mainifestUrl, std::string(), std::move(stored), std::move(late)));
}

// Gives table URLs for the pack's dependencies, by putting the pack's own folder before the names
// in the manifest. It starts no load: the list is empty when the manifest is not in the table yet,
// just as when there are no dependencies.
std::vector<std::string> AssetBundleManager::GetDependBundles(const std::string& bundleUrl) const {
    const engine::FolderManifest* manifest = Manifest(GetManifestUrlByBundleUrl(bundleUrl));
    if (!manifest) return {};
    const auto slash = bundleUrl.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : bundleUrl.substr(0, slash);
    const std::string file = slash == std::string::npos ? bundleUrl : bundleUrl.substr(slash + 1);
    auto deps = manifest->GetAllDependencies(file);
    for (auto& dep : deps) dep = folder.empty() ? dep : folder + "/" + dep;
    return deps;
}

engine::AssetPack* AssetBundleManager::GetAssetBundle(const std::string& bundleUrl) const { return Loaded(bundleUrl); }

// Answers the requests recorded under this name and returns whether a live pack met at least one
// record, even a record without onSuccess. LoadAssetAsyn uses the result to decide whether a pack
// outside the table has a holder. With serials 4 and 7 waiting, 7 is answered first.
bool AssetBundleManager::InvokeCallBack(const std::string& name, bool isSuccess, engine::AssetPack* pack) {
    // The records to answer are fixed now, latest first; a callback may add or drop records.
    std::vector<std::uint64_t> serials;
    for (auto it = m_LoadingAssets.rbegin(); it != m_LoadingAssets.rend(); ++it) {
        if (it->name == name) serials.push_back(it->serial);
    }
    // A callback may unload the pack, as the manifest one does, so the pointer is read again
    // through the handle before each answer.
    const engine::Handle<engine::AssetPack> handle(pack);
    bool handedOver = false;
    for (auto serial : serials) {
        auto it = std::find_if(m_LoadingAssets.begin(), m_LoadingAssets.end(),
                               [serial](const Bundles& record) { return record.serial == serial; });
        if (it == m_LoadingAssets.end()) continue;  // dropped by a DisposeAll in an earlier callback
        // The record leaves the list before its callback runs, so a callback that asks for the
        // same URL again does not find its own request still under way.
        Bundles record = std::move(*it);
        m_LoadingAssets.erase(it);
        engine::AssetPack* live = handle.Get();
        if (isSuccess && live) {
            handedOver = true;
            if (record.onSuccess) Guarded(name, [&] { record.onSuccess(live); });
        } else if (record.onFailed) {
            // A pack released by an earlier callback cannot be handed out any more.
            Guarded(name, [&] { record.onFailed(); });
        }
    }
    return handedOver;
}

engine::Routine AssetBundleManager::LoadAssetAsyn(std::string bundleUrl, std::string manifestUrl, LoadedCallback onLoaded,
                                                  FailedCallback onLoadFailed) {
    while (m_CurrentCount >= maxLoadingCount) co_await engine::WaitNextFrame();
    // The record is added only once a slot is free, so LoadAsset does not see a request still
    // waiting for one as under way. Two routines for one URL can therefore exist, which is why the
    // table is checked again below, before and after the download.
    m_LoadingAssets.push_back({bundleUrl, std::move(onLoaded), std::move(onLoadFailed), nextSerial_++});
    // One slot covers the whole request. The manifest and dependency downloads made on its behalf
    // are not counted separately.
    ++m_CurrentCount;
    Note("AssetBundleManager>>>>> Load CurrentCount :" + std::to_string(m_CurrentCount));
    const std::uint64_t generation = disposeGeneration_;

    if (!manifestUrl.empty()) {
        if (!Manifest(manifestUrl)) co_await LoadAssetBundleManifestAsyn(manifestUrl);
        // Without its manifest the pack is loaded alone.
        if (Manifest(manifestUrl)) co_await LoadDependencies(bundleUrl, manifestUrl);
    }
    // The pack may have come in during the waits above, for instance as a dependency of another
    // pack.
    if (auto* pack = Loaded(bundleUrl)) {
        InvokeCallBack(bundleUrl, true, pack);
    } else {
        engine::AssetPackRequest request(GetRealUrl(bundleUrl));
        co_await engine::WaitFor(request);
        if (!request.Error().empty()) {
            Warn("AssetBundleManager>>> 加载失败:" + bundleUrl);
            InvokeCallBack(bundleUrl, false, nullptr);
        } else if (auto* existing = Loaded(bundleUrl)) {
            // Another request finished it meanwhile; this data is dropped with the request.
            InvokeCallBack(bundleUrl, true, existing);
        } else if (auto* pack = request.GetAssetPack(); !pack) {
            Warn("AssetBundleManager>>> 加载失败:" + bundleUrl);
            InvokeCallBack(bundleUrl, false, nullptr);
        } else {
            if (!manifestUrl.empty()) {
                // Stored before the callbacks run, so that GetAssetBundle already finds the pack
                // from inside them.
                m_LoadedKV[bundleUrl] = pack;
                Note("AssetBundleManager>>> 加载成功:" + bundleUrl);
                InvokeCallBack(bundleUrl, true, pack);
            } else if (!InvokeCallBack(bundleUrl, true, pack)) {
                // Outside the table only its receiver holds it; an earlier download of the same
                // URL answered every request already.
                pack->Unload(true);
            }
        }
        request.Dispose();
    }
    // A DisposeAll from a callback has reset the count and stopped this routine already.
    if (generation != disposeGeneration_) co_return;
    // Skipped after a dispose, because the count is already 0 then: going down to -1 would let one
    // routine more than maxLoadingCount in.
    --m_CurrentCount;
    Note("AssetBundleManager>>>>> Load CurrentCount :" + std::to_string(m_CurrentCount));
}

// Fetches a manifest for a pack load, one at a time whatever the URL, since the flag is shared by
// all folders. Failure is only logged; the caller looks in the table to see whether it worked.
engine::Routine AssetBundleManager::LoadAssetBundleManifestAsyn(std::string mainifestUrl) {
    while (_isLoadingMainifest) co_await engine::WaitFixedStep();
    // The routine waited for above may have fetched this very manifest.
    if (Manifest(mainifestUrl)) co_return;
    _isLoadingMainifest = true;
    FlagReset reset(_isLoadingMainifest);
    engine::AssetPackRequest request(GetRealUrl(mainifestUrl));
    co_await engine::WaitFor(request);
    if (!request.Error().empty()) {
        Fault("AssetBundleManager>>>>> 加载Manifest失败 :" + mainifestUrl);
    } else if (!Manifest(mainifestUrl)) {
        if (engine::AssetPack* pack = request.GetAssetPack()) {
            if (engine::FolderManifest* manifest = ManifestIn(pack)) {
                // The manifest pack stays loaded; it is not one of the table's packs.
                m_ManifestKV[mainifestUrl] = manifest;
                Note("AssetBundleManager>>>>> 加载Manifest成功 :" + mainifestUrl);
                co_await engine::WaitEndOfFrame();
            } else {
                Fault("AssetBundleManager>>>>> 加载Manifest失败 :" + mainifestUrl);
                pack->Unload(true);  // no manifest in it: nothing to keep it for
            }
        }
    }
    request.Dispose();
}

// Loads what the manifest names for this pack, one after another, before the pack itself. A
// dependency that fails is logged and passed over, so the pack is still tried without it.
engine::Routine AssetBundleManager::LoadDependencies(std::string bundleUrl, std::string manifestUrl) {
    const engine::FolderManifest* manifest = Manifest(manifestUrl);
    if (!manifest) co_return;
    const auto slash = bundleUrl.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : bundleUrl.substr(0, slash);
    const std::string file = slash == std::string::npos ? bundleUrl : bundleUrl.substr(slash + 1);
    // A list of its own, so the loop does not go back to the manifest object across the waits.
    const std::vector<std::string> names = manifest->GetAllDependencies(file);
    for (const auto& name : names) {
        // Every folder's common pack is served by the hub's once that is loaded.
        if (name == "comm.kbnd" && Loaded("mainapp/comm.kbnd")) continue;
        // Names in the manifest are relative to the pack's folder: for "game/ui.kbnd" the name
        // "base.kbnd" becomes "game/base.kbnd".
        const std::string url = folder.empty() ? name : folder + "/" + name;
        Note("AssetBundleManager>>> 加载依赖:" + url);
        if (Loaded(url)) continue;
        engine::AssetPackRequest request(GetRealUrl(url));
        co_await engine::WaitFor(request);
        if (!request.Error().empty()) {
            Warn("AssetBundleManager>>> 加载失败:" + url);
            continue;
        }
        if (Loaded(url)) {
            // Whoever loaded it meanwhile has the rest in hand.
            request.Dispose();
            co_return;
        }
        if (engine::AssetPack* pack = request.GetAssetPack()) {
            m_LoadedKV[url] = pack;
            Note("AssetBundleManager>>> 加载依赖成功:" + url);
        }
        request.Dispose();
    }
}

// Stopped routines never reach their own clean-up, so the slot count and the manifest flag are
// reset here; otherwise later loads could wait for ever. The new generation is for a routine that
// is itself running the callback that led here.
void AssetBundleManager::StopLoads() {
    StopAllRoutines();
    ++disposeGeneration_;
    m_CurrentCount = 0;
    _isLoadingMainifest = false;
}

// Releases this one pack; its dependencies stay loaded, and an unknown URL does nothing. A load
// under way is not stopped and will still put its pack in the table.
void AssetBundleManager::DisposeAsset(const std::string& bundleUrl) {
    auto it = m_LoadedKV.find(bundleUrl);
    if (it == m_LoadedKV.end()) return;
    engine::Handle<engine::AssetPack> pack = it->second;
    m_LoadedKV.erase(it);
    if (auto* live = pack.Get()) live->Unload(true);
    Note("AssetBundleManager>>> Dispose:" + bundleUrl);
}

// Releases the table's packs and drops pending requests without calling either of their callbacks.
// Manifests stay, so later loads need not fetch them again.
void AssetBundleManager::DisposeAll() {
    StopLoads();
    // The table is emptied before the first Unload, so it never lists a pack that is being
    // released.
    auto loaded = std::move(m_LoadedKV);
    m_LoadedKV.clear();
    m_LoadingAssets.clear();
    for (auto& [url, pack] : loaded) {
        if (auto* live = pack.Get()) live->Unload(true);
    }
}

// Excludes are matched as substrings of the URL: "comm" keeps "mainapp/comm.kbnd" but also
// "common/a.kbnd". An empty list releases everything. Loads under way are stopped and their
// requests dropped even when their URL matches.
void AssetBundleManager::DisposeAll(std::span<const std::string> excludes) {
    StopLoads();
    std::vector<engine::Handle<engine::AssetPack>> released;
    for (auto it = m_LoadedKV.begin(); it != m_LoadedKV.end();) {
        const bool kept = std::any_of(excludes.begin(), excludes.end(),
                                      [&](const std::string& part) { return it->first.find(part) != std::string::npos; });
        if (kept) {
            ++it;
        } else {
            released.push_back(it->second);
            it = m_LoadedKV.erase(it);
        }
    }
    m_LoadingAssets.clear();
    for (auto& pack : released) {
        if (auto* live = pack.Get()) live->Unload(true);
    }
}

}  // namespace hub
