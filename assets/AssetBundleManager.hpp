#pragma once

#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/ManagerSingleton.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/packs/FolderManifest.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// Loads asset packs by relative URL ("mainapp/comm.kbnd"), from the persistent data folder when
// the file is there and from the packaged folder otherwise, together with the dependencies that
// the folder's manifest names; shares one load among the requests for a pack, admits at most
// `maxLoadingCount` loads at once and keeps every loaded pack until it is released. One
// instance, on the persistent object "[AssetBundleManager]".
class AssetBundleManager : public engine::ManagerSingleton<AssetBundleManager> {
public:
    static constexpr std::string_view kClassName = "AssetBundleManager";

    using LoadedCallback = std::function<void(engine::AssetPack*)>;
    using FailedCallback = std::function<void()>;

    // One request waiting for a load under way.
    struct Bundles {
        std::string name;
        LoadedCallback onSuccess;
        FailedCallback onFailed;  // may be empty
        std::uint64_t serial = 0;  // tells records apart while callbacks run
    };

    bool disposeAssetsOnSceneLoad = false;
    int maxLoadingCount = 5;
    bool debug = false;

    void LoadAsset(const std::string& bundleUrl, LoadedCallback onLoaded, FailedCallback onLoadFailed = {});
    void LoadAssetBundleManifest(const std::string& mainifestUrl, std::function<void()> onLoaded);
    std::vector<std::string> GetDependBundles(const std::string& bundleUrl) const;
    engine::AssetPack* GetAssetBundle(const std::string& bundleUrl) const;
    void DisposeAsset(const std::string& bundleUrl);
    void DisposeAll();
    void DisposeAll(std::span<const std::string> excludes);

    static std::string GetManifestUrlByBundleUrl(std::string_view bundleUrl);
    std::string GetRealUrl(const std::string& url) const;

    // State, for the binding surface and tests.
    int CurrentCount() const { return m_CurrentCount; }
    bool IsLoadingManifest() const { return _isLoadingMainifest; }
    std::vector<std::string> LoadedUrls() const;
    std::size_t WaitingCount() const { return m_LoadingAssets.size(); }
    bool HasManifest(const std::string& mainifestUrl) const;

protected:
    void OnManagerCreate() override;
    void OnDestroyed() override;

private:
    engine::AssetPack* Loaded(const std::string& url) const;
    engine::FolderManifest* Manifest(const std::string& url) const;
    // True when a waiting request received the pack.
    bool InvokeCallBack(const std::string& name, bool isSuccess, engine::AssetPack* pack);
    void StopLoads();
    void Note(const std::string& line) const;
    void Warn(const std::string& line) const;
    void Fault(const std::string& line) const;

    engine::Routine LoadAssetAsyn(std::string bundleUrl, std::string manifestUrl, LoadedCallback onLoaded,
                                  FailedCallback onLoadFailed);
    engine::Routine LoadAssetBundleManifestAsyn(std::string mainifestUrl);
    engine::Routine LoadDependencies(std::string bundleUrl, std::string manifestUrl);

    std::map<std::string, engine::Handle<engine::AssetPack>, std::less<>> m_LoadedKV;
    std::vector<Bundles> m_LoadingAssets;
    int m_CurrentCount = 0;
    std::map<std::string, engine::Handle<engine::FolderManifest>, std::less<>> m_ManifestKV;
    bool _isLoadingMainifest = false;

    std::uint64_t nextSerial_ = 1;
    std::uint64_t disposeGeneration_ = 0;  // counts DisposeAll calls
    engine::Event<engine::Scene&, engine::LoadSceneMode>::ListenerId sceneLoadedListener_ = 0;
    bool subscribed_ = false;
};

}  // namespace hub
