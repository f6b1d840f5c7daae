#pragma once

#include "distribution/SimpleDownload.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/ManagerSingleton.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// The download queue: many small files, at most `maxLoadingCount` at once, at most one new
// download started per frame. Lives on its own persistent object "[DownloadManager]".
class DownloadSingleFiles final : public engine::ManagerSingleton<DownloadSingleFiles> {
public:
    static constexpr std::string_view kClassName = "DownloadSingleFiles";
    static constexpr std::string_view kObjectName = "[DownloadManager]";

    // One file to fetch.
    class Asset {
    public:
        Asset(std::string webUrl, std::string localFile)
            : _localFile(std::move(localFile)), _webUrl(std::move(webUrl)) {}

        const std::string& LocalFile() const { return _localFile; }
        const std::string& WebUrl() const { return _webUrl; }
        // The MD5 digest of the bytes written to the local file, once it arrived.
        const std::string& SavedMd5() const { return savedMd5_; }
        void SetSavedMd5(std::string md5) { savedMd5_ = std::move(md5); }

        std::function<void(Asset&)> onComplete;
        std::function<void()> onError;

    private:
        std::string _localFile;
        std::string _webUrl;
        std::string savedMd5_;
    };
    using AssetPtr = std::shared_ptr<Asset>;
    using Group = std::vector<AssetPtr>;

    // One running download, on a child object "Item" of the manager.
    class Item final : public engine::Behaviour {
    public:
        void StartDownload(AssetPtr asset);
        void StopDownload();
        bool IsComplete() const { return _isComplete; }
        const AssetPtr& CurrentAsset() const { return _asset; }
        void OnDestroyed() override { StopDownload(); }

    private:
        engine::Routine Download();

        AssetPtr _asset;
        std::unique_ptr<SimpleDownload> _downloader;
        bool _isComplete = false;
        engine::RoutineHandle routine_ = engine::kNoRoutine;
    };

    int maxLoadingCount = 10;

    // Downloads a group and reports once: progress counts finished files; the first failure
    // calls onLoadFailed once; the last success calls onLoaded.
    void LoadGroup(const Group& assets, std::function<void(const Group&)> onLoaded,
                   std::function<void(const Group&)> onLoadFailed,
                   std::function<void(const Group&, float)> onProgress);
    void LoadAsset(AssetPtr asset);
    void StopLoadAsset(const AssetPtr& asset);
    void DisposeAll();

    std::size_t QueuedCount() const { return _allAssets.size(); }
    std::size_t RunningCount() const { return _currItems.size(); }

    void OnFrameStep() override;
    // Queued assets hold their group through their callbacks and the group holds them: the
    // queue lets go of both, or a group still queued at the end would never be freed.
    void OnDestroyed() override;

protected:
    void OnManagerCreate() override;

private:
    std::deque<AssetPtr> _allAssets;
    std::vector<engine::Handle<Item>> _currItems;
};

}  // namespace hub
