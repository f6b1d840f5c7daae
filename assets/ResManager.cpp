/*
 * Loads sprites, textures, sprite sheets, sounds, text and raw bytes by URL and keeps the finished
 * records in tables keyed by location and URL. LoadAsset answers from the loaded or failed table,
 * joins a load that is under way, or starts LoadingAsset, which waits for a free slot and then
 * reads built-in resources or files. File loads try the disk first and web requests after that. A
 * finished record is filed in one of the two tables before its callback runs, and DisposeAsset or
 * DisposeAll releases loaded ones again. The uncached image loaders at the end bypass the tables.
 */
#include "assets/ResManager.hpp"

#include "assets/PathUtil.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/GuardedCall.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/net/BufferHandler.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/packs/AudioAsset.hpp"
#include "engine/packs/BuiltinResources.hpp"
#include "engine/packs/TextAsset.hpp"
#include "engine/packs/TextureAtlas.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace hub {

namespace {

namespace fs = std::filesystem;

std::string Text(std::span<const std::byte> bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

std::string AfterLastSlash(const std::string& url) {
    const auto slash = url.find_last_of('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

// Erases each match and searches again from the start, so a match formed by joining the two sides
// goes too. `what` must not be empty: an empty text would be found forever.
void ReplaceAll(std::string& text, std::string_view what) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what)) text.erase(at, what.size());
}

bool Exists(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// A request's failure as text: empty when the body arrived with a success status.
std::string RequestError(const engine::net::WebRequest& request) {
    if (!request.Error().empty()) return request.Error();
    const long code = request.ResponseCode();
    if (code != 0 && (code < 200 || code > 299)) return "HTTP/1.1 " + std::to_string(code);
    return {};
}

// Copies the bytes out, so they outlive a later Dispose of the request. A missing handler or one
// of another kind gives an empty body.
std::vector<std::byte> Body(const engine::net::WebRequest& request) {
    const auto* buffer = dynamic_cast<const engine::net::BufferHandler*>(request.Handler());
    if (!buffer) return {};
    return {buffer->Data().begin(), buffer->Data().end()};
}

template <class Callback, class... Args>
void Call(const Callback& callback, std::string_view what, Args&&... args) {
    if (!callback) return;
    engine::GuardedCall(what, [&] { callback(std::forward<Args>(args)...); });
}

void DestroyAsset(engine::InstanceId id) {
    if (id != engine::kNoInstance) engine::AssetStore::Destroy(id);
}

}  // namespace

// --- the record ---

engine::Sprite* ResManager::Asset::sprite() {
    // Made on first use and kept, for records that were loaded as a plain texture; one loaded as a
    // sprite already has its own.
    if (!_sprite && texture) _sprite = CreateSprite(engine::Vector2(0.5f, 0.5f));
    return _sprite.Get();
}

// Gives a new sprite over the whole texture on each call. The record does not remember it unless
// sprite() asked for it, so Release leaves a directly made one alone.
engine::Sprite* ResManager::Asset::CreateSprite(engine::Vector2 pivot) {
    engine::Texture* image = texture.Get();
    if (!image) return nullptr;
    auto& made = engine::Sprite::Create(*image, engine::Rect(0, 0, static_cast<float>(image->Width()), static_cast<float>(image->Height())),
                                        pivot, 100.0f, 0, engine::SpriteMeshType::FullRect);
    made.SetName(image->Name());
    return &made;
}

std::string ResManager::Asset::pathName() const { return GetPathName(path); }

void ResManager::Asset::Dispose() {
    // The manager's tables hold records by shared reference: find this one's.
    ResManager* manager = Instance();
    // Another record may be stored under the same URL and location, and disposing that one would
    // take its contents from other users. `held` also keeps this record alive while its table
    // entry is erased.
    if (auto held = manager->GetAsset(url, path); held && held.get() == this) {
        manager->DisposeAsset(held);
    } else {
        manager->Release(*this);
        engine::Log::Info("ResManager>>>>> Dispose Asset:" + url);
    }
}

// --- locations ---

std::string ResManager::streamingAssetPath() { return PathUtil::streamingAssetPath(); }
std::string ResManager::persistentDataPath() { return PathUtil::persistentDataPath(); }
std::string ResManager::temporaryCachePath() { return PathUtil::temporaryCachePath(); }

// The names are the first part of the table keys, directly followed by the URL: "a.png" among the
// packaged files is "StreamingAssetsa.png". They must stay distinct, or equal URLs in two
// locations would share a record.
std::string ResManager::GetPathName(AssetPath path) {
    switch (path) {
        case AssetPath::StreamingAssets: return "StreamingAssets";
        case AssetPath::Resources: return "Resources";
        case AssetPath::PersistentData: return "PersistentData";
        case AssetPath::TemporaryCache: return "TemporaryCache";
    }
    return "Unknown";
}

std::string ResManager::GetPath(const Asset& asset) const {
    const std::string sp = asset.useSearchPath ? searchPath : std::string();
    // A copy in the persistent data folder wins over the record's own location, in either form.
    // With search path "en/" and URL "a.png", an existing "en/a.png.txt" there is enough to give
    // the persistent prefix plus "en/". The URL itself is left for the caller to add.
    const std::string local = engine::Application::Folders().persistentData + "/" + sp + asset.url;
    if (Exists(local) || Exists(local + ".txt")) return persistentDataPath() + sp;
    switch (asset.path) {
        case AssetPath::StreamingAssets: return streamingAssetPath() + sp;
        case AssetPath::PersistentData: return persistentDataPath() + sp;
        case AssetPath::TemporaryCache: return temporaryCachePath();
        default: return searchPath;
    }
}

std::optional<std::vector<std::byte>> ResManager::ReadFileBytes(std::string url) const {
    ReplaceAll(url, "file://");
    ReplaceAll(url, "file:///");
    try {
        if (!Exists(url)) return std::nullopt;
        std::ifstream in(url, std::ios::binary | std::ios::ate);
        const std::streamoff size = in.tellg();
        if (!in || size < 0) return std::nullopt;
        std::vector<std::byte> bytes(static_cast<std::size_t>(size));
        in.seekg(0);
        // An empty file reads successfully and gives an empty vector, which is different from
        // nullopt: the caller then does not try the second form.
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
        return bytes;
    } catch (const std::exception&) {
        return std::nullopt;  // any read error counts as a missing file
    }
}

std::vector<std::byte>& ResManager::ReverseBytes(std::vector<std::byte>& bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// Decides names and byte order together, since a ".txt" form stands for reversed bytes. For
// "a.png" with priorityLoadEncrypted set, "a.png.txt" reversed comes first and "a.png" plain
// second; without it the two swap. A sheet's description starts with the plain form in both
// settings.
ResManager::Forms ResManager::FormsOf(const std::string& base, bool sheet) const {
    const bool firstReversed = priorityLoadEncrypted && !sheet;
    const bool secondReversed = !priorityLoadEncrypted;
    return {firstReversed ? base + ".txt" : base, firstReversed, secondReversed ? base + ".txt" : base, secondReversed};
}

// --- lifecycle ---

void ResManager::OnManagerCreate() {
    // Additive scenes leave the assets alone, and cached records survive a single load too,
    // because DisposeAll gets false. The listener captures `this`, so OnDestroyed has to remove
    // it.
    sceneLoadedListener_ = engine::Player::Current().Scenes().sceneLoaded.Subscribe([this](engine::Scene&, engine::LoadSceneMode mode) {
        if (mode == engine::LoadSceneMode::Single && disposeAssetsOnSceneLoad) DisposeAll(false);
    });
    subscribed_ = true;
    // At 0 LoadingAsset would wait forever for a free slot; 0 becomes 1 and 50 becomes 20.
    maxLoadingCount = std::clamp(maxLoadingCount, 1, 20);
    Note("ResManager>>>>> persistentDataPath :" + engine::Application::Folders().persistentData);
}

void ResManager::OnDestroyed() {
    if (subscribed_ && engine::Player::Exists()) engine::Player::Current().Scenes().sceneLoaded.Unsubscribe(sceneLoadedListener_);
    subscribed_ = false;
}

void ResManager::Note(const std::string& line) const {
    if (debug) engine::Log::Info(line);
}

void ResManager::Warn(const std::string& line) const {
    if (debug) engine::Log::Warning(line);
}

// --- requests ---

void ResManager::LoadAsset(const AssetRef& asset, AssetCallback onLoaded, AssetCallback onLoadFailed) {
    if (!asset) return;
    const std::string key = Key(*asset);
    // A failure is remembered: later requests for the key fail at once until RemoveFailedAsset,
    // RemoveAssetDontDispose or DisposeAll clears it.
    if (m_LoadFailedKV.contains(key)) {
        Call(onLoadFailed, "ResManager onLoadFailed", asset);
    } else if (auto loaded = m_LoadedKV.find(key); loaded != m_LoadedKV.end()) {
        // The mismatch is reported but not resolved: the caller still gets the texture as it was
        // first loaded.
        if (loaded->second->textureReadonly != asset->textureReadonly) {
            engine::Log::Error("已加载:" + asset->url + ",但textureReadonly不一致!");
        }
        // A reference of its own, because the callback may dispose the record and so erase the
        // entry `loaded` points to.
        const AssetRef held = loaded->second;
        Call(onLoaded, "ResManager onLoaded", held);
    } else if (m_LoadingAssets.contains(key)) {
        StartRoutine(WaitLoad(asset, std::move(onLoaded), std::move(onLoadFailed)));
    } else {
        StartRoutine(LoadingAsset(asset, std::move(onLoaded), std::move(onLoadFailed)));
    }
}

engine::Routine ResManager::WaitLoad(AssetRef asset, AssetCallback onLoaded, AssetCallback onLoadFailed) {
    // Starts no load of its own but looks at the two result tables at every fixed step, until the
    // load that is under way has filed its record in one of them.
    const std::string key = Key(*asset);
    for (;;) {
        co_await engine::WaitFixedStep();
        if (m_LoadFailedKV.contains(key)) {
            Call(onLoadFailed, "ResManager onLoadFailed", asset);
            co_return;
        }
        if (auto loaded = m_LoadedKV.find(key); loaded != m_LoadedKV.end()) {
            const AssetRef held = loaded->second;
            Call(onLoaded, "ResManager onLoaded", held);
            co_return;
        }
    }
}

engine::Routine ResManager::LoadingAsset(AssetRef asset, AssetCallback onLoaded, AssetCallback onLoadFailed) {
    const std::string key = Key(*asset);
    if (m_LoadFailedKV.contains(key)) {
        Call(onLoadFailed, "ResManager onLoadFailed", asset);
        co_return;
    }
    while (m_CurrentCount >= maxLoadingCount) co_await engine::WaitNextFrame();
    // While this one waited for a slot, another request for the same key may have finished; its
    // record is used and no slot is taken.
    if (auto loaded = m_LoadedKV.find(key); loaded != m_LoadedKV.end()) {
        if (loaded->second->textureReadonly != asset->textureReadonly) {
            engine::Log::Error("ResManager>>>>> 已加载:" + asset->url + ",但textureReadonly不一致!");
        }
        const AssetRef held = loaded->second;
        Call(onLoaded, "ResManager onLoaded", held);
        co_return;
    }
    ++m_CurrentCount;
    Note("ResManager>>>>> Load CurrentCount :" + std::to_string(m_CurrentCount));
    // Stays false unless a loader sets it, so an early exit from LoadFromFiles counts as a
    // failure. That routine writes it through a reference into this one's frame and therefore has
    // to be awaited here.
    bool ok = false;
    if (asset->path == AssetPath::Resources) {
        ok = LoadBuiltin(*asset);
    } else {
        co_await LoadFromFiles(asset, ok);
    }
    m_LoadingAssets.erase(key);
    if (ok) {
        HandleLoadedAsset(asset, onLoaded);
    } else {
        HandleAssetFail(asset, onLoadFailed);
    }
    --m_CurrentCount;
    Note("ResManager>>>>> Load CurrentCount :" + std::to_string(m_CurrentCount));
}

bool ResManager::LoadBuiltin(Asset& asset) {
    switch (asset.type) {
        case AssetType::Sprite: {
            auto* found = engine::BuiltinResources::Load<engine::Sprite>(asset.url);
            if (!found) return false;
            asset._sprite = found;
            asset.texture = found->GetTexture();
            return true;
        }
        case AssetType::Texture2D: {
            auto* found = engine::BuiltinResources::Load<engine::Texture>(asset.url);
            asset.texture = found;
            return found != nullptr;
        }
        case AssetType::Sprites: {
            const auto all = engine::BuiltinResources::LoadAllSprites(asset.url);
            if (all.empty()) return false;
            asset.sprites.clear();
            for (engine::Sprite* one : all) asset.sprites[one->Name()] = one;
            return true;
        }
        case AssetType::AudioClip: {
            auto* found = engine::BuiltinResources::Load<engine::AudioAsset>(asset.url);
            if (!found) return false;
            std::string problem;
            auto clip = engine::AudioClip::FromAsset(*found, problem);
            if (!clip) {
                engine::Log::Error("ResManager>>>>> " + asset.url + ": " + problem);
                return false;
            }
            asset.audioClip = &static_cast<engine::AudioClip&>(engine::AssetStore::Add(std::move(clip)));
            return true;
        }
        case AssetType::Text:
        case AssetType::Bytes: {
            auto* found = engine::BuiltinResources::Load<engine::TextAsset>(asset.url);
            if (!found) return false;
            if (asset.type == AssetType::Text) {
                asset.text = found->Text();
            } else {
                asset.bytes = std::vector<std::byte>(found->Bytes().begin(), found->Bytes().end());
            }
            return true;
        }
    }
    return false;
}

namespace {

std::unique_ptr<engine::net::WebRequest> Send(const std::string& url) {
    auto request = std::make_unique<engine::net::WebRequest>(url);
    request->SetHandler(std::make_unique<engine::net::BufferHandler>());
    request->Send();
    return request;
}

}  // namespace

// The first form, and the second only when the first failed; `request` holds the last answer.
engine::Routine ResManager::Fetch(std::string first, std::string second, std::unique_ptr<engine::net::WebRequest>& request,
                                  bool& secondUsed) {
    // `request` and `secondUsed` refer to locals of the awaiting routine, so this must be awaited,
    // not started separately.
    secondUsed = false;
    request = Send(first);
    while (!request->IsDone()) co_await engine::WaitNextFrame();
    if (RequestError(*request).empty()) co_return;
    request->Dispose();
    secondUsed = true;
    request = Send(second);
    while (!request->IsDone()) co_await engine::WaitNextFrame();
}

engine::Routine ResManager::LoadFromFiles(AssetRef asset, bool& ok) {
    const std::string key = Key(*asset);
    Note("ResManager>>>>> Load Start :" + asset->pathName() + "->" + asset->url);
    const std::string base = GetPath(*asset) + asset->url;
    // From here on LoadAsset sends further requests for the key to WaitLoad rather than loading
    // twice.
    m_LoadingAssets[key] = asset;
    const Forms forms = FormsOf(base, asset->type == AssetType::Sprites);
    bool reversed = forms.firstReversed;
    auto bytes = ReadFileBytes(forms.first);
    if (!bytes) {
        bytes = ReadFileBytes(forms.second);
        reversed = forms.secondReversed;
    }
    // A clip is decoded from a request, so sounds go on to Fetch even when the file was readable.
    if (bytes && asset->type != AssetType::AudioClip) {
        Note("ResManager>>>>> Load Success :" + asset->pathName() + "->" + asset->url);
        co_await engine::WaitNextFrame();
        m_LoadingAssets.erase(key);
        if (asset->type == AssetType::Sprites) {
            if (asset->url.ends_with(".xml")) {
                co_await LoadingSpritesByXML(Text(*bytes), asset, ok);
            } else {
                engine::Log::Error("ResManager>>>>> Sprites need the sheet's .xml file: " + asset->url);
            }
            co_return;
        }
        ok = BuildFromBytes(*asset, std::move(*bytes), reversed);
        co_return;
    }
    std::unique_ptr<engine::net::WebRequest> request;
    bool secondUsed = false;
    co_await Fetch(forms.first, forms.second, request, secondUsed);
    m_LoadingAssets.erase(key);
    if (const std::string error = RequestError(*request); !error.empty()) {
        Warn("ResManager>>>>> " + asset->url + ": " + error);
        co_return;
    }
    Note("ResManager>>>>> Load Success :" + base);
    // Set anew, because the value from the disk attempt says nothing about which request
    // succeeded.
    reversed = secondUsed ? forms.secondReversed : forms.firstReversed;
    if (asset->type == AssetType::AudioClip) {
        std::string problem;
        auto clip = engine::AudioClip::FromRequest(*request, problem, true);
        if (clip) {
            clip->SetName(asset->url);
            asset->audioClip = &static_cast<engine::AudioClip&>(engine::AssetStore::Add(std::move(clip)));
            ok = true;
        } else {
            engine::Log::Error("ResManager>>>>> " + problem);
        }
    } else if (asset->type == AssetType::Sprites) {
        if (asset->url.ends_with(".xml")) {
            co_await LoadingSpritesByXML(Text(Body(*request)), asset, ok);
        } else {
            engine::Log::Error("ResManager>>>>> Sprites need the sheet's .xml file: " + asset->url);
        }
    } else {
        ok = BuildFromBytes(*asset, Body(*request), reversed);
    }
    request->Dispose();
}

engine::Texture* ResManager::NewImage(const std::string& url, std::vector<std::byte> bytes, bool reversed, bool readOnly) const {
    if (reversed) ReverseBytes(bytes);
    auto image = std::make_unique<engine::Texture>(AfterLastSlash(url), 2, 2);
    std::string problem;
    // On failure the unique_ptr frees the texture, so nothing undecodable reaches the asset store.
    if (!image->LoadImage(bytes, &problem)) {
        engine::Log::Error("ResManager>>>>> " + url + ": not an image (" + problem + ")");
        return nullptr;
    }
    if (readOnly) image->MakeNoLongerReadable();
    return &static_cast<engine::Texture&>(engine::AssetStore::Add(std::move(image)));
}

// Sounds and sheets are not built here and give false; LoadFromFiles handles them before coming
// this far. Only images apply `reversed`: text and bytes keep the order they arrived in.
bool ResManager::BuildFromBytes(Asset& asset, std::vector<std::byte> bytes, bool reversed) const {
    switch (asset.type) {
        case AssetType::Sprite:
        case AssetType::Texture2D: {
            engine::Texture* image = NewImage(asset.url, std::move(bytes), reversed, asset.textureReadonly);
            if (!image) return false;
            asset.texture = image;
            if (asset.type == AssetType::Texture2D) {
                image->wrapMode = asset.warpMode;
                return true;
            }
            image->wrapMode = engine::TextureWrapMode::Clamp;
            auto& made = engine::Sprite::Create(*image,
                                                engine::Rect(0, 0, static_cast<float>(image->Width()), static_cast<float>(image->Height())),
                                                engine::Vector2(0.5f, 0.5f), 100.0f, 1, asset.meshType);
            made.SetName(image->Name());
            asset._sprite = &made;
            return true;
        }
        case AssetType::Text: asset.text = Text(bytes); return true;
        case AssetType::Bytes: asset.bytes = std::move(bytes); return true;
        default: return false;
    }
}

engine::Routine ResManager::LoadingSpritesByXML(std::string config, AssetRef asset, bool& ok) {
    // "ui/icons.xml" leads to "ui/icons.png". The callers have checked the ending, so rfind has a
    // match.
    const std::string imageUrl = asset->url.substr(0, asset->url.rfind(".xml")) + ".png";
    const std::string base = GetPath(*asset) + imageUrl;
    const Forms forms = FormsOf(base, false);
    bool reversed = forms.firstReversed;
    auto bytes = ReadFileBytes(forms.first);
    if (!bytes) {
        bytes = ReadFileBytes(forms.second);
        reversed = forms.secondReversed;
    }
    std::unique_ptr<engine::net::WebRequest> request;
    if (!bytes) {
        bool secondUsed = false;
        co_await Fetch(forms.first, forms.second, request, secondUsed);
        if (!RequestError(*request).empty()) co_return;
        bytes = Body(*request);
        reversed = secondUsed ? forms.secondReversed : forms.firstReversed;
        request->Dispose();
    }
    engine::Texture* image = NewImage(imageUrl, std::move(*bytes), reversed, asset->textureReadonly);
    if (!image) co_return;
    image->wrapMode = engine::TextureWrapMode::Clamp;
    asset->texture = image;
    ok = ReadSpritesByXML(config, *asset, *image);
}

bool ResManager::ReadSpritesByXML(const std::string& config, Asset& asset, engine::Texture& image) const {
    std::string problem;
    const auto frames = engine::ParseTextureAtlas(config, image.Height(), problem);
    if (!frames) {
        engine::Log::Error("ResManager>>>>> " + asset.url + ": " + problem);
        return false;
    }
    asset.sprites.clear();
    for (const engine::AtlasFrame& frame : *frames) {
        // When two frames are both called "coin", the later one stays; the earlier sprite is
        // destroyed because no handle in the record would lead to it any more.
        if (auto old = asset.sprites.find(frame.name); old != asset.sprites.end()) DestroyAsset(old->second.Id());
        auto& made = engine::Sprite::Create(image, frame.rect, engine::Vector2(0.5f, 0.5f), 100.0f, 1, asset.meshType);
        made.SetName(frame.name);
        asset.sprites[frame.name] = &made;
    }
    return true;
}

void ResManager::HandleLoadedAsset(const AssetRef& asset, const AssetCallback& onLoaded) {
    const std::string key = Key(*asset);
    // Filed before the callback, so that code in it can already find the record through GetAsset
    // or load it again at once.
    m_LoadedKV[key] = asset;
    m_LoadFailedKV.erase(key);
    Call(onLoaded, "ResManager onLoaded", asset);
}

void ResManager::HandleAssetFail(const AssetRef& asset, const AssetCallback& onLoadFailed) {
    Warn("ResManager>>>>> Load error :" + asset->pathName() + "->" + asset->url);
    m_LoadFailedKV[Key(*asset)] = asset;
    Call(onLoadFailed, "ResManager onLoadFailed", asset);
}

// --- groups ---

void ResManager::LoadGroup(std::vector<AssetRef> assetGroup, GroupCallback onLoaded, ProgressCallback onProgress) {
    // Neither callback is called for an empty group; a caller that waits for one has to handle
    // that case itself.
    if (assetGroup.empty()) return;
    struct Group {
        std::vector<AssetRef> slots;
        std::size_t remaining;
        GroupCallback onLoaded;
        ProgressCallback onProgress;
    };
    // Shared, because answers can arrive after this method has returned. The records are copied
    // rather than moved, as the loop below still walks `assetGroup`.
    auto group = std::make_shared<Group>(Group{assetGroup, assetGroup.size(), std::move(onLoaded), std::move(onProgress)});
    auto answered = [group](const AssetRef* success) {
        const std::size_t length = group->slots.size();
        // The first answer belongs to slot 0, the second to slot 1, and so on: of three requests
        // A, B and C, B finishing first lands in slot 0. Positions therefore follow the answers,
        // not the requests.
        if (success) group->slots[length - group->remaining] = *success;
        --group->remaining;
        // Failures count as progress too. With four records the first answer leaves 3 and gives 1
        // - 3/4 = 0.25; the last gives 1.
        const float progress = 1.0f - static_cast<float>(group->remaining) / static_cast<float>(length);
        Call(group->onProgress, "ResManager onProgress", group->slots, progress);
        if (group->remaining == 0) Call(group->onLoaded, "ResManager onLoaded", group->slots);
    };
    for (const AssetRef& record : assetGroup) {
        // Loaded and failed records answer inside this call, which is why the full count was set
        // beforehand. Entries must not be null: LoadAsset ignores those without answering, and the
        // count would not reach zero.
        LoadAsset(record, [answered](const AssetRef& r) { answered(&r); }, [answered](const AssetRef&) { answered(nullptr); });
    }
}

ResManager::AssetRef ResManager::GetAsset(const std::string& url, AssetPath path) const {
    const auto found = m_LoadedKV.find(GetPathName(path) + url);
    return found == m_LoadedKV.end() ? nullptr : found->second;
}

// --- release ---

void ResManager::Release(Asset& asset) {
    const bool builtin = asset.path == AssetPath::Resources;
    // Built-in objects belong to BuiltinResources and are unloaded there; others are destroyed in
    // the asset store. A built-in object that is no longer registered is skipped.
    auto handBack = [builtin](engine::InstanceId id) {
        if (id == engine::kNoInstance) return;
        if (builtin) {
            if (auto* object = dynamic_cast<engine::AssetObject*>(engine::ObjectRegistry::Find(id))) {
                engine::BuiltinResources::UnloadAsset(*object);
            }
        } else {
            DestroyAsset(id);
        }
    };
    // The record's own sprite only: making one here just to destroy it would change nothing.
    handBack(asset._sprite.Id());
    for (const auto& [name, one] : asset.sprites) DestroyAsset(one.Id());
    asset.sprites.clear();
    handBack(asset.texture.Id());
    // A clip is always our own decoding, also of a built-in sound.
    DestroyAsset(asset.audioClip.Id());
    asset._sprite = {};
    asset.texture = {};
    asset.audioClip = {};
    asset.text.reset();
    asset.bytes.reset();
}

// `asset` must not be the reference inside m_LoadedKV: the erase would destroy it, and the log
// line still reads it. The callers in this class pass a copy they hold.
void ResManager::DisposeAsset(const AssetRef& asset) {
    if (!asset) return;
    Release(*asset);
    m_LoadedKV.erase(Key(*asset));
    engine::Log::Info("ResManager>>>>> Dispose Asset:" + asset->url);
}

void ResManager::DisposeAsset(const std::string& url, AssetPath path) {
    if (auto held = GetAsset(url, path)) DisposeAsset(held);
}

void ResManager::DisposeAsset(const engine::Texture* texture) {
    if (!texture) return;
    // Searches the loaded records one by one and stops at the first match, since the erase makes
    // the loop's iterator invalid.
    for (const auto& [key, record] : m_LoadedKV) {
        if (record->texture.Get() == texture) {
            const AssetRef held = record;
            DisposeAsset(held);
            return;
        }
    }
}

void ResManager::DisposeAsset(const engine::Sprite* sprite) {
    // Goes by the texture, so giving one sprite of a sheet releases the whole sheet.
    if (sprite && sprite->GetTexture()) DisposeAsset(sprite->GetTexture());
}

// The contents stay alive and pass to whoever still holds the record. Its Dispose then finds no
// table entry and releases directly.
void ResManager::RemoveAssetDontDispose(const std::string& url, AssetPath path) {
    const std::string key = GetPathName(path) + url;
    m_LoadedKV.erase(key);
    m_LoadFailedKV.erase(key);
}

void ResManager::RemoveFailedAsset(const std::string& url, AssetPath path) { m_LoadFailedKV.erase(GetPathName(path) + url); }

void ResManager::DisposeAll(bool containCache) {
    // Loads and waits under way end without calling their callbacks. Their routines no longer
    // reach the lines that lower the count and clear the loading table, so both are reset by hand;
    // a leftover loading entry would make later requests wait for a load that is gone.
    StopAllRoutines();
    m_CurrentCount = 0;
    // Collected first, because DisposeAsset erases from the table being walked; the list also
    // keeps the records alive meanwhile.
    std::vector<AssetRef> released;
    for (const auto& [key, record] : m_LoadedKV) {
        if (containCache || !record->cached) released.push_back(record);
    }
    for (const AssetRef& record : released) DisposeAsset(record);
    m_LoadingAssets.clear();
    m_LoadFailedKV.clear();
}

// --- uncached images ---

void ResManager::LoadTexture2DFromStreamingAsset(const std::string& url, std::function<void(engine::Texture*)> onLoaded,
                                                 bool /*isAsyncInIOS*/, bool readOnly,
                                                 std::function<void(const std::string&)> onLoadFailed, bool useSearchPath) {
    // Nothing is filed in the tables and no loading slot is used: two calls for one URL load it
    // twice, and each texture is the receiver's to destroy.
    StartRoutine(LoadImageFromFiles(url, std::move(onLoaded), readOnly, std::move(onLoadFailed), useSearchPath));
}

engine::Routine ResManager::LoadImageFromFiles(std::string url, std::function<void(engine::Texture*)> onLoaded, bool readOnly,
                                               std::function<void(const std::string&)> onLoadFailed, bool useSearchPath) {
    const std::string sp = useSearchPath ? searchPath : std::string();
    const std::string local = engine::Application::Folders().persistentData + "/" + sp + url;
    const std::string prefix = (Exists(local) || Exists(local + ".txt")) ? persistentDataPath() : streamingAssetPath();
    const std::string full = prefix + sp + url;
    const std::string first = priorityLoadEncrypted ? full + ".txt" : full;
    const std::string second = priorityLoadEncrypted ? full : full + ".txt";
    std::unique_ptr<engine::net::WebRequest> request;
    bool secondUsed = false;
    co_await Fetch(first, second, request, secondUsed);
    if (!RequestError(*request).empty()) {
        Warn("ResManager>>>>> LoadTexture2DFromStreamingAsset Fail:" + full);
        Call(onLoadFailed, "ResManager onLoadFailed", full);
        co_return;
    }
    // With the priority flag set, the first form was the reversed one; an answer to the second is
    // then plain, and the other way round without it.
    const bool reversed = secondUsed ? !priorityLoadEncrypted : priorityLoadEncrypted;
    engine::Texture* image = NewImage(url, Body(*request), reversed, readOnly);
    request->Dispose();
    if (!image) {
        Call(onLoadFailed, "ResManager onLoadFailed", full);
        co_return;
    }
    image->wrapMode = engine::TextureWrapMode::Clamp;
    Call(onLoaded, "ResManager onLoaded", image);
}

void ResManager::LoadSpriteFromStreamingAsset(const std::string& url, std::function<void(engine::Sprite*)> onLoaded, engine::Vector2 pivot,
                                              bool isAsyncInIOS, std::function<void(const std::string&)> onLoadFailed,
                                              bool useSearchPath, engine::SpriteMeshType meshType) {
    // The texture stays readable (readOnly is false), and the caller receives a sprite over it
    // that no table knows, so DisposeAsset will not find either.
    LoadTexture2DFromStreamingAsset(
        url,
        [onLoaded = std::move(onLoaded), pivot, meshType](engine::Texture* image) {
            auto& made = engine::Sprite::Create(*image, engine::Rect(0, 0, static_cast<float>(image->Width()), static_cast<float>(image->Height())),
                                                pivot, 100.0f, 0, meshType);
            made.SetName(image->Name());
            if (onLoaded) onLoaded(&made);
        },
        isAsyncInIOS, false, std::move(onLoadFailed), useSearchPath);
}

}  // namespace hub
