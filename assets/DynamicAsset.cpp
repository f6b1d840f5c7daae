/*
 * Shows an image, named by URL, on a UI image, a sprite renderer or a material's texture slot.
 * Changing the URL fetches a record from the resource manager, either one it already holds or one
 * that arrives through a callback, and adopting that record displays it and then tells the
 * listeners. A frame name only picks a sprite within the record held. Since loads finish later,
 * callbacks hold components by handle and compare URLs before using a result. The group preload
 * fetches distinct URLs together, then lets each component load in the usual way.
 */
#include "assets/DynamicAsset.hpp"

#include "engine/assets/AssetStore.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/AsciiCase.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <cctype>
#include <set>

namespace hub {

namespace {

using Res = ResManager;

// Ignores case and accepts the mark anywhere in the text.
bool ContainsXml(std::string_view text) { return engine::AsciiLower(text).find(".xml") != std::string::npos; }

}  // namespace

// --- the shared transparent sprite ---

engine::Sprite* DynamicAsset::transparentSprite() {
    static engine::Handle<engine::Sprite> shared;
    // One sprite serves all components, and it is built again if the shared one has been
    // destroyed.
    if (shared) return shared.Get();
    // Four texels fill the 2 by 2 texture with white at zero alpha.
    const std::vector<engine::Color32> clear(4, engine::Color32{255, 255, 255, 0});
    auto& texture = engine::AssetStore::Create<engine::Texture>("TransparentSprite", 2, 2, clear);
    texture.wrapMode = engine::TextureWrapMode::Clamp;
    auto& sprite = engine::Sprite::Create(texture, engine::Rect{0, 0, 2, 2}, engine::Vector2{0, 0}, 100.0f, 0,
                                          engine::SpriteMeshType::FullRect);
    shared = engine::Handle<engine::Sprite>(&sprite);
    return &sprite;
}

// --- properties ---

std::string DynamicAsset::Shortened(std::string value) const {
    // Without a resource manager there is no prefix to strip, so the value stays as given. With
    // the search path "res/", "res/ui/a.png" becomes "ui/a.png".
    if (!Res::IsInited()) return value;
    const std::string& prefix = Res::Instance()->searchPath;
    if (!prefix.empty() && value.starts_with(prefix)) value.erase(0, prefix.size());
    return value;
}

std::string DynamicAsset::url() {
    // Shortens again on reading, because the URL may have been stored before the manager was
    // there.
    _url = Shortened(_url);
    return _url;
}

void DynamicAsset::SetUrl(std::string value) {
    // Shortened before the comparison, so the long form of the URL already stored in short form
    // doesn't cause a reload.
    value = Shortened(std::move(value));
    if (value == _url) return;
    _url = std::move(value);
    // A component that loads at its start waits for it.
    if (!_started && autoLoad) return;
    if (_url.empty()) {
        RemoveSprite(false);
    } else {
        LoadSprite();
    }
}

void DynamicAsset::SetFrameName(std::string value) {
    if (value == _frameName) return;
    _frameName = std::move(value);
    if (_frameName.empty()) {
        RemoveSprite(false);
    } else {
        // Nothing is loaded here; if no record has arrived yet, the name takes effect when one is
        // adopted.
        ShowSprite();
    }
}

// --- records ---

ResManager::AssetRef DynamicAsset::CreateAsset(const std::string& url, bool textureReadonly) {
    // A ".xml" after at least one character asks for a set of named sprites, anything else for a
    // single one. In "ui/icons.xml" it is found at position 8, so the set is chosen.
    const auto xml = url.find(".xml");
    const auto type = xml != std::string::npos && xml >= 1 ? Res::AssetType::Sprites : Res::AssetType::Sprite;
    auto record = std::make_shared<Res::Asset>(url, type, Res::AssetPath::StreamingAssets);
    record->warpMode = engine::TextureWrapMode::Clamp;
    record->meshType = engine::SpriteMeshType::FullRect;
    record->textureReadonly = textureReadonly;
    return record;
}

void DynamicAsset::Adopt(const ResManager::AssetRef& record) {
    _asset = record;
    // The flag is only ever switched on here, as the record may be shared with a component that
    // wants it kept.
    if (cacheAsset) _asset->cached = true;
    ShowSprite();
    onInited.Invoke();
}

// --- load, show, remove ---

void DynamicAsset::LoadSprite() {
    const std::string current = url();
    if (current.empty()) {
        RemoveSprite(false);
        return;
    }
    // Outside play mode nothing is fetched, though an empty URL above still clears the display.
    if (!engine::Application::IsPlaying()) return;
    Res& manager = *Res::Instance();
    if (auto loaded = manager.GetAsset(current, Res::AssetPath::StreamingAssets)) {
        Adopt(loaded);
        return;
    }
    engine::Handle<DynamicAsset> self(this);
    manager.LoadAsset(CreateAsset(current, textureReadonly), [self](const Res::AssetRef& record) {
        // The component may have been destroyed while the load ran.
        if (!self) return;
        DynamicAsset& component = *self.Get();
        const std::string now = component.url();
        if (now.empty()) {
            component.RemoveSprite(false);
        } else if (record->url == now) {
            component.Adopt(record);
        }
        // Otherwise the URL changed while this one loaded: the newer load shows instead.
    });
}

void DynamicAsset::ShowOn(engine::Sprite* sprite) {
    // The UI image wins when the object has both; with neither, nothing happens.
    if (auto* image = m_Image.Get()) {
        image->SetSprite(sprite);
    } else if (auto* renderer = GetSceneObject().GetComponent<engine::SpriteRenderer>()) {
        renderer->SetSprite(sprite);
    }
}

void DynamicAsset::ShowSprite() {
    if (!_asset) return;
    // In this mode the texture goes to the material and no sprite is touched.
    if (replaceMatTexture) {
        if (auto* target = material.Get(); target && _asset->texture) target->SetTexture(nameId, _asset->texture.Get());
        return;
    }
    if (!m_Image && !GetSceneObject().GetComponent<engine::SpriteRenderer>()) return;
    if (!_asset->sprites.empty() && !_frameName.empty()) {
        const auto found = _asset->sprites.find(_frameName);
        if (found != _asset->sprites.end()) {
            ShowOn(found->second.Get());
            return;
        }
    }
    // Reached when no frame name is set or the name isn't in the record. A single image then shows
    // its main sprite, while an XML set leaves the display unchanged.
    if (!ContainsXml(_url)) ShowOn(_asset->sprite());
}

void DynamicAsset::RestorePreviousTexture() {
    if (auto* target = material.Get(); target && restoreOnDisable) target->SetTexture(nameId, prevTex.Get());
}

// Clears the display, and gives the record back only on request and while the resource manager
// exists.
void DynamicAsset::RemoveSprite(bool disposeAsset) {
    if (replaceMatTexture) {
        RestorePreviousTexture();
    } else if (auto* image = m_Image.Get()) {
        image->SetSprite(transparentSprite());
    } else if (auto* renderer = GetSceneObject().GetComponent<engine::SpriteRenderer>()) {
        renderer->SetSprite(nullptr);
    }
    if (disposeAsset && _asset && Res::IsInited()) {
        Res::Instance()->DisposeAsset(_asset);
        _asset = nullptr;
    }
}

// --- lifecycle ---

void DynamicAsset::OnCreate() {
    if (auto* image = GetSceneObject().GetComponent<engine::Image>()) {
        m_Image = engine::Handle<engine::Image>(image);
        // A sprite set by the author stays until a load replaces it.
        if (!image->GetSprite()) image->SetSprite(transparentSprite());
    }
}

void DynamicAsset::OnStartStep() {
    // From here on SetUrl loads at once; with autoLoad off it does so even before the start.
    _started = true;
    if (autoLoad) LoadSprite();
}

void DynamicAsset::OnDisabled() {
    if (replaceMatTexture) RestorePreviousTexture();
}

void DynamicAsset::OnDestroyed() {
    if (!engine::Application::IsPlaying()) return;
    // The record is released only when caching is off and automatic disposal is on.
    if (!cacheAsset && autoDisposeAsset) RemoveSprite(true);
}

// --- group preload ---

void DynamicAsset::Init(const std::vector<DynamicAsset*>& dynamicAssets, InitedCallback onInited, ProgressCallback onProgress) {
    std::vector<engine::Handle<DynamicAsset>> components;
    std::vector<Res::AssetRef> group;
    std::set<std::string> seen;
    for (DynamicAsset* component : dynamicAssets) {
        if (!component) continue;
        components.emplace_back(component);
        const std::string url = component->url();
        // Each URL is loaded once, with the read-only setting of the first component that names
        // it. For the URLs a, a and an empty one, the group has one record, yet all three
        // components are visited at the end.
        if (url.empty() || !seen.insert(url).second) continue;
        group.push_back(CreateAsset(url, component->textureReadonly));
    }
    auto finish = [components, onInited = std::move(onInited)] {
        for (const auto& component : components) {
            // Components destroyed during the load are skipped; one with an empty URL clears its
            // display.
            if (component) component.Get()->LoadSprite();
        }
        if (onInited) onInited();
    };
    // The group loader answers an empty group with nothing; waiting for it would never end.
    if (group.empty()) {
        engine::Log::Warning("DynamicAsset.Init: no URL to load");
        finish();
        return;
    }
    Res::Instance()->LoadGroup(
        std::move(group), [finish](std::vector<Res::AssetRef>&) { finish(); },
        [onProgress = std::move(onProgress)](std::vector<Res::AssetRef>&, float progress) {
            if (onProgress) onProgress(progress);
        });
}

}  // namespace hub
