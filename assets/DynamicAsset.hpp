#pragma once

#include "assets/ResManager.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Image;
}

namespace hub {

// Shows an image loaded by URL through the resource manager on the object's UI image, its
// sprite renderer or a material's texture property, and releases it again. A UI image shows a
// shared transparent sprite until something is loaded. Init preloads many such components
// as one group.
class DynamicAsset : public engine::Behaviour {
public:
    static constexpr std::string_view kClassName = "DynamicAsset";

    bool autoLoad = false;
    bool textureReadonly = true;
    bool replaceMatTexture = false;
    engine::Handle<engine::Material> material;
    std::string nameId = "_MainTex";
    bool restoreOnDisable = false;
    engine::Handle<engine::Texture> prevTex;
    engine::Event<> onInited;
    bool cacheAsset = false;
    bool autoDisposeAsset = false;

    // The URL without a leading copy of the resource manager's search path (stored back so).
    std::string url();
    void SetUrl(std::string value);
    // The URL as stored, for reflection.
    const std::string& StoredUrl() const { return _url; }
    const std::string& frameName() const { return _frameName; }
    void SetFrameName(std::string value);
    const ResManager::AssetRef& asset() const { return _asset; }
    bool Started() const { return _started; }

    // 2 x 2 white pixels with no alpha, shared by every component; made again when the
    // asset store lost it.
    static engine::Sprite* transparentSprite();

    using InitedCallback = std::function<void()>;
    using ProgressCallback = std::function<void(float)>;
    // Loads the distinct URLs of these components as one group, then shows each component's
    // image and calls `onInited`. With no URL at all there is nothing to wait for and
    // `onInited` is called at once.
    static void Init(const std::vector<DynamicAsset*>& dynamicAssets, InitedCallback onInited,
                     ProgressCallback onProgress = {});
    // A record for one image or, when ".xml" occurs past its first character, a sprite sheet.
    static ResManager::AssetRef CreateAsset(const std::string& url, bool textureReadonly = true);

    virtual void LoadSprite();
    virtual void ShowSprite();
    virtual void RemoveSprite(bool disposeAsset = false);

protected:
    void OnCreate() override;
    void OnStartStep() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    std::string Shortened(std::string value) const;
    void Adopt(const ResManager::AssetRef& record);
    void ShowOn(engine::Sprite* sprite);
    void RestorePreviousTexture();

    std::string _url;
    std::string _frameName;
    engine::Handle<engine::Image> m_Image;
    ResManager::AssetRef _asset;
    bool _started = false;
};

}  // namespace hub
