#pragma once

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/ManagerSingleton.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {
class WebRequest;
}

namespace hub {

// Loads loose resources (images, sprites, sprite sheets, sounds, text, bytes) by URL from one
// of four locations, caches each under its location name + URL, remembers failures so that a
// missing file costs one attempt, admits at most `maxLoadingCount` loads at once and lets a
// request for a resource under way wait for it. A file in the persistent data folder always
// wins over the packaged copy, and any file may be stored byte-reversed under its name +
// ".txt". One instance, on the persistent object "[ResManager]".
class ResManager : public engine::ManagerSingleton<ResManager> {
public:
    static constexpr std::string_view kClassName = "ResManager";

    enum class AssetType { Sprite = 0, Texture2D = 1, Sprites = 2, AudioClip = 3, Text = 4, Bytes = 5 };
    enum class AssetPath { StreamingAssets = 0, Resources = 1, PersistentData = 2, TemporaryCache = 3 };

    // One request and, once loaded, the cached resource. Scripts make and read these.
    class Asset {
    public:
        Asset() = default;
        Asset(std::string url, AssetType type, AssetPath path = AssetPath::StreamingAssets, bool cached = false)
            : url(std::move(url)), type(type), path(path), cached(cached) {}

        std::string url;
        AssetType type = AssetType::Sprite;
        AssetPath path = AssetPath::StreamingAssets;
        std::map<std::string, engine::Handle<engine::Sprite>> sprites;
        engine::Handle<engine::Sprite> _sprite;
        engine::Handle<engine::Texture> texture;
        engine::Handle<engine::AudioClip> audioClip;
        std::optional<std::string> text;
        std::optional<std::vector<std::byte>> bytes;
        engine::SpriteMeshType meshType = engine::SpriteMeshType::FullRect;
        bool textureReadonly = true;
        engine::TextureWrapMode warpMode = engine::TextureWrapMode::Clamp;
        bool useSearchPath = true;
        bool cached = false;

        // The sprite, first made over the whole image (pivot in the middle) when there is an
        // image and no sprite yet.
        engine::Sprite* sprite();
        engine::Sprite* CreateSprite(engine::Vector2 pivot);
        std::string pathName() const;
        void Dispose();
    };
    using AssetRef = std::shared_ptr<Asset>;
    using AssetCallback = std::function<void(const AssetRef&)>;
    using GroupCallback = std::function<void(std::vector<AssetRef>&)>;
    using ProgressCallback = std::function<void(std::vector<AssetRef>&, float)>;

    std::string searchPath;
    bool disposeAssetsOnSceneLoad = true;
    bool priorityLoadEncrypted = false;
    int maxLoadingCount = 5;  // clamped to 1..20 at creation
    bool debug = true;

    static std::string streamingAssetPath();
    static std::string persistentDataPath();
    static std::string temporaryCachePath();
    static std::string GetPathName(AssetPath path);
    static std::string Key(const Asset& asset) { return GetPathName(asset.path) + asset.url; }

    void LoadAsset(const AssetRef& asset, AssetCallback onLoaded, AssetCallback onLoadFailed = {});
    void LoadGroup(std::vector<AssetRef> assetGroup, GroupCallback onLoaded, ProgressCallback onProgress = {});
    AssetRef GetAsset(const std::string& url, AssetPath path = AssetPath::StreamingAssets) const;

    void DisposeAsset(const AssetRef& asset);
    void DisposeAsset(const std::string& url, AssetPath path = AssetPath::StreamingAssets);
    void DisposeAsset(const engine::Texture* texture);
    void DisposeAsset(const engine::Sprite* sprite);
    void RemoveAssetDontDispose(const std::string& url, AssetPath path = AssetPath::StreamingAssets);
    void RemoveFailedAsset(const std::string& url, AssetPath path);
    void ClearFailedAssets() { m_LoadFailedKV.clear(); }
    void DisposeAll(bool containCache = false);

    void LoadTexture2DFromStreamingAsset(const std::string& url, std::function<void(engine::Texture*)> onLoaded,
                                         bool isAsyncInIOS = true, bool readOnly = true,
                                         std::function<void(const std::string&)> onLoadFailed = {}, bool useSearchPath = true);
    void LoadSpriteFromStreamingAsset(const std::string& url, std::function<void(engine::Sprite*)> onLoaded, engine::Vector2 pivot,
                                      bool isAsyncInIOS = true, std::function<void(const std::string&)> onLoadFailed = {},
                                      bool useSearchPath = true,
                                      engine::SpriteMeshType meshType = engine::SpriteMeshType::FullRect);

    // The whole file behind a "file://" URL or a plain path; nothing when it cannot be read.
    std::optional<std::vector<std::byte>> ReadFileBytes(std::string url) const;
    static std::vector<std::byte>& ReverseBytes(std::vector<std::byte>& bytes);
    // The folder URL a record's file is read from (see the class comment).
    std::string GetPath(const Asset& asset) const;

    // State, for the binding surface and tests.
    int CurrentCount() const { return m_CurrentCount; }
    bool IsLoading(const std::string& key) const { return m_LoadingAssets.contains(key); }
    bool IsFailed(const std::string& key) const { return m_LoadFailedKV.contains(key); }
    std::size_t LoadedCount() const { return m_LoadedKV.size(); }

protected:
    void OnManagerCreate() override;
    void OnDestroyed() override;

private:
    // The two file forms of a base path: which one first, and whether each is reversed.
    struct Forms {
        std::string first;
        bool firstReversed;
        std::string second;
        bool secondReversed;
    };
    Forms FormsOf(const std::string& base, bool sheet) const;

    engine::Routine WaitLoad(AssetRef asset, AssetCallback onLoaded, AssetCallback onLoadFailed);
    engine::Routine LoadingAsset(AssetRef asset, AssetCallback onLoaded, AssetCallback onLoadFailed);
    bool LoadBuiltin(Asset& asset);
    engine::Routine LoadFromFiles(AssetRef asset, bool& ok);
    engine::Routine Fetch(std::string first, std::string second, std::unique_ptr<engine::net::WebRequest>& request, bool& secondUsed);
    bool BuildFromBytes(Asset& asset, std::vector<std::byte> bytes, bool reversed) const;
    engine::Routine LoadingSpritesByXML(std::string config, AssetRef asset, bool& ok);
    bool ReadSpritesByXML(const std::string& config, Asset& asset, engine::Texture& image) const;
    engine::Texture* NewImage(const std::string& url, std::vector<std::byte> bytes, bool reversed, bool readOnly) const;
    engine::Routine LoadImageFromFiles(std::string url, std::function<void(engine::Texture*)> onLoaded, bool readOnly,
                                       std::function<void(const std::string&)> onLoadFailed, bool useSearchPath);

    void HandleLoadedAsset(const AssetRef& asset, const AssetCallback& onLoaded);
    void HandleAssetFail(const AssetRef& asset, const AssetCallback& onLoadFailed);
    void Release(Asset& asset);
    void Note(const std::string& line) const;
    void Warn(const std::string& line) const;

    std::map<std::string, AssetRef> m_LoadedKV;
    std::map<std::string, AssetRef> m_LoadFailedKV;
    std::map<std::string, AssetRef> m_LoadingAssets;
    int m_CurrentCount = 0;
    engine::Event<engine::Scene&, engine::LoadSceneMode>::ListenerId sceneLoadedListener_{};
    bool subscribed_ = false;
};

}  // namespace hub
