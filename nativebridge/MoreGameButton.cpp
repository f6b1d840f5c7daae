/*
 * Shows a button picture with icons that take turns on it, and passes clicks on to listeners and
 * the native side. The start step binds the child images and ends in Show, which sets the picture
 * and then starts a routine: IconCycle with paths from the native side, or in the editor
 * LocalIconCycle with those from configFile. Each routine keeps its own index field, from which
 * OnIconClicked works out the icon clicked. Textures and sprites made here are tracked by id in
 * made_ or buttonPicture_, so that OnDestroyed can remove them.
 */
#include "nativebridge/MoreGameButton.hpp"

#include "engine/assets/AssetStore.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/HandleField.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/net/BufferHandler.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/packs/BuiltinResources.hpp"
#include "engine/packs/SceneTemplate.hpp"
#include "engine/packs/TextAsset.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/widgets/Button.hpp"
#include "nativebridge/MoreGameManagerScript.hpp"
#include "nativebridge/PluginManager.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace hub {

namespace {

// Pivot fractions, used for x and y alike. kButtonPivot goes to button pictures from a file or
// from the config, kCentrePivot to packaged button pictures and icons loaded from files,
// kResourceIconPivot to packaged icons.
constexpr float kButtonPivot = 0.285f;
constexpr float kCentrePivot = 0.5f;
constexpr float kResourceIconPivot = 1.0f;
const engine::Color kOpaque = engine::Color::white;
const engine::Color kClear = engine::Color::white.WithAlpha(0.0f);

void Say(std::string_view text) { engine::Log::Info(text); }

std::string Joined(std::string_view head, std::string_view tail) {
    std::string line(head);
    line += tail;
    return line;
}

// Takes the error_code overload, which reports trouble as false instead of throwing. An empty path
// and a directory also give false.
bool FileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::optional<std::vector<std::byte>> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives nullopt, an empty file an empty vector.
    if (!in) return std::nullopt;
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(chars.size());
    std::transform(chars.begin(), chars.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

// A new texture in the asset store, or null (with the decoder's reason) when the bytes are no image.
engine::Texture* DecodeTexture(std::string name, std::span<const std::byte> bytes, std::string* problem) {
    // The unique_ptr owns the texture until it has decoded, so a failed decode frees it and leaves
    // nothing in the store.
    auto texture = std::make_unique<engine::Texture>(std::move(name), 2, 2);
    if (!texture->LoadImage(bytes, problem)) return nullptr;
    return &static_cast<engine::Texture&>(engine::AssetStore::Add(std::move(texture)));
}

// A transfer or HTTP failure as text; empty when the body arrived.
std::string RequestError(const engine::net::WebRequest& request) {
    if (!request.Error().empty()) return request.Error();
    const long code = request.ResponseCode();
    if (code != 0 && (code < 200 || code > 299)) return Joined("HTTP/1.1 ", std::to_string(code));
    return {};
}

}  // namespace

void MoreGameButton::RegisterType() {
    // The static initializer runs once however often RegisterType is called, be it at program
    // start through kRegisteredAtStart or later.
    static const bool done = [] {
        engine::TypeRegistry::Register<MoreGameButton, engine::Behaviour>(std::string(kClassName))
            .Field("configFile", &MoreGameButton::configFile)
            .Field("clickSound", &MoreGameButton::clickSound)
            .Field("material", &MoreGameButton::material)
            .Event("OnMoreGameAppear", &MoreGameButton::OnMoreGameAppear)
            .Event("OnMoreGameDisappear", &MoreGameButton::OnMoreGameDisappear)
            .Event("OnMoreGameButtonClicked", &MoreGameButton::OnMoreGameButtonClicked)
            .Event("OnMoreGameButtonClickedWithIndex", &MoreGameButton::OnMoreGameButtonClickedWithIndex)
            .Method("OnMoreGameDownloadImagesFinished", &MoreGameButton::OnMoreGameDownloadImagesFinished)
            .Method("OnMoreGameDidAppear", &MoreGameButton::OnMoreGameDidAppear)
            .Method("OnMoreGameDidDisappear", &MoreGameButton::OnMoreGameDidDisappear);
        return true;
    }();
    (void)done;
}

namespace {
[[maybe_unused]] const bool kRegisteredAtStart = (MoreGameButton::RegisterType(), true);
}  // namespace

engine::SceneObject* MoreGameButton::ShowMoreGameBtn() {
    const auto* packaged = engine::BuiltinResources::Load<engine::SceneTemplate>(kObjectName);
    if (!packaged) return nullptr;
    engine::SceneObject* button = packaged->Instantiate();
    if (!button) return nullptr;
    button->GetTransform().SetLocalPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
    button->GetTransform().SetLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    return button;
}

MoreGameManagerScript& MoreGameButton::Native() { return PluginManager::Instance()->moreGame(); }

engine::Sprite* MoreGameButton::CurrentIconSprite() const { return _currentIconSprite.Get(); }

engine::Image* MoreGameButton::ChildImage(std::string_view name) const {
    engine::Transform* child = GetTransform().Find(name);
    return child ? child->GetSceneObject().GetComponent<engine::Image>() : nullptr;
}

void MoreGameButton::OnCreate() {
    GetSceneObject().SetName(std::string(kObjectName));
    _iconSprites.clear();
}

// A child image that is not found is skipped and its handle stays unset. Show comes last because
// it needs the bound handles, and the native side should have the object's name by then.
void MoreGameButton::OnStartStep() {
    Say(">>>>>>Start");
    PluginManager::Instance()->analyticsPlugin().SendEvent("moregame_show", {{"show", "yes"}});
    if (engine::Image* bg = ChildImage("BgImage")) {
        m_bgImage = engine::Handle<engine::Image>(bg);
        bg->SetMaterial(material.Get());
        // Stays transparent until UpdateButtonImage has found a picture.
        bg->SetColor(kClear);
    }
    if (engine::Image* front = ChildImage("FrontImage")) {
        m_Image = engine::Handle<engine::Image>(front);
        front->raycastTarget = false;
        front->SetColor(kClear);
        front->SetEnabled(false);
    }
    Native().setGameObjectNameForMGM(GetSceneObject().Name());
    if (engine::Image* icon = ChildImage("IconButton")) {
        m_childImage = engine::Handle<engine::Image>(icon);
        if (auto* button = icon->GetSceneObject().GetComponent<engine::Button>()) {
            // The icon may outlive this component (destroyed alone); a handle notices that.
            button->onClick.Subscribe([self = engine::Handle<MoreGameButton>(this)] {
                if (self) self->OnIconClicked();
            });
        }
        // Takes no clicks until ShowIcon has put an icon in and turns this on again.
        icon->raycastTarget = false;
        icon->SetMaterial(material.Get());
        icon->GetTransform().SetLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
        icon->GetTransform().SetLocalPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
        icon->GetRectTransform().SetAnchoredPosition(engine::Vector2(0.0f, 0.0f));
    }
    Show();
}

void MoreGameButton::OnEnabled() {
    // On the first enable the start step has yet to bind the images, and it calls Show itself at
    // its end.
    if (!HasStarted()) return;
    Say("===MoreGameButton: OnEnable===");
    Show();
}

void MoreGameButton::OnDisabled() {
    Say("===MoreGameButton: OnDisable===");
    // Stops both routines and puts the indexes back to their state before any icon. An index of -1
    // means that none is showing, so the next choice excludes nothing.
    StopCycle(iconCycle_);
    StopCycle(localIconCycle_);
    m_iconIndex = 0;
    m_showingIconIndex = -1;
}

void MoreGameButton::OnDestroyed() {
    // Routines go first, since they use the sprites destroyed below.
    StopAllRoutines();
    m_AppClass.reset();
    for (const auto* owned : {&made_, &buttonPicture_}) {
        // Backwards, because a texture's id is pushed before that of the sprite cut from it; the
        // sprite thus goes first.
        for (auto id = owned->rbegin(); id != owned->rend(); ++id) engine::AssetStore::Destroy(*id);
    }
    made_.clear();
    buttonPicture_.clear();
}

void MoreGameButton::OnMoreGameDownloadImagesFinished(std::string) {
    Say(">>>>>>OnMoreGameDownloadImagesFinished");
    Show();
}

void MoreGameButton::OnMoreGameDidAppear(std::string) {
    Say(">>>>>>OnMoreGameDidAppear");
    OnMoreGameAppear.Invoke();
}

void MoreGameButton::OnMoreGameDidDisappear(std::string) {
    Say(">>>>>>OnMoreGameDidDisappear");
    OnMoreGameDisappear.Invoke();
}

// Takes the handle by reference and clears it, so a second stop does nothing.
void MoreGameButton::StopCycle(engine::RoutineHandle& handle) {
    if (handle != engine::kNoRoutine) StopRoutine(handle);
    handle = engine::kNoRoutine;
}

void MoreGameButton::Show() {
    Say(">>>>>>Show More Games");
    UpdateButtonImage();
    if (engine::Application::IsEditor()) {
        LoadFromLocal();
        return;
    }
    // The old routine must end before _icons is replaced, as it reads that list between its waits.
    // Two cycles would also compete for the same image.
    StopCycle(iconCycle_);
    m_iconIndex = 0;
    m_showingIconIndex = -1;
    _icons = Native().getIconsPath();
    iconCycle_ = StartRoutine(IconCycle());
}

engine::Sprite& MoreGameButton::MakeSprite(engine::Texture& texture, float pivot) {
    const engine::Rect whole(0.0f, 0.0f, static_cast<float>(texture.Width()), static_cast<float>(texture.Height()));
    engine::Sprite& sprite = engine::Sprite::Create(texture, whole, engine::Vector2(pivot, pivot), 100.0f);
    // Each sprite is recorded here, so callers record only the textures they decoded.
    made_.push_back(sprite.GetInstanceId());
    return sprite;
}

engine::Sprite* MoreGameButton::ButtonSpriteFromFile(const std::string& path) {
    Say(Joined(">>>>>>File.Exists:", path));
    const auto bytes = ReadBytes(path);
    std::string problem;
    engine::Texture* texture = bytes ? DecodeTexture(std::filesystem::path(path).filename().string(), *bytes, &problem) : nullptr;
    if (!texture) return nullptr;
    made_.push_back(texture->GetInstanceId());
    Say(Joined(">>>>>>File.isLoaded:", path));
    engine::Sprite& sprite = MakeSprite(*texture, kButtonPivot);
    Say(Joined(">>>>>>File.sprite:", path));
    return &sprite;
}

engine::Sprite* MoreGameButton::ButtonSpriteFromResource(const std::string& path) {
    Say(Joined(">>>>>>LoadFromLocal----: ", path));
    // Only the sprite lands in made_; the packaged texture was not made here and is not destroyed
    // with the component.
    auto* texture = engine::BuiltinResources::Load<engine::Texture>(path);
    if (!texture) return nullptr;
    engine::Sprite& sprite = MakeSprite(*texture, kCentrePivot);
    Say(">>>>>>LoadFromLocal----3");
    return &sprite;
}

void MoreGameButton::PutButtonSprite(engine::Sprite& sprite) {
    if (engine::Image* front = m_Image.Get()) {
        front->SetSprite(&sprite);
        front->SetEnabled(true);
        front->SetColor(kOpaque);
    }
}

void MoreGameButton::AdoptButtonPicture(std::size_t firstMade) {
    // Callers put the new sprite on the image first, so the old one is no longer in use when it is
    // destroyed. With 6 ids in made_ and firstMade 4, the ids at 4 and 5 move to buttonPicture_
    // and made_ shrinks to 4.
    for (const engine::InstanceId id : buttonPicture_) engine::AssetStore::Destroy(id);
    buttonPicture_.assign(made_.begin() + static_cast<std::ptrdiff_t>(firstMade), made_.end());
    made_.resize(firstMade);
}

void MoreGameButton::UpdateButtonImage() {
    const std::string path = Native().getButtonImagePath();
    const std::size_t mark = made_.size();
    // An empty path or a missing file leads to the packaged resource of the same path. If no
    // sprite results, the earlier picture stays.
    engine::Sprite* sprite = FileExists(path) ? ButtonSpriteFromFile(path) : ButtonSpriteFromResource(path);
    if (!sprite) return;
    PutButtonSprite(*sprite);
    AdoptButtonPicture(mark);
    if (engine::Image* bg = m_bgImage.Get()) bg->SetColor(kOpaque);
}

void MoreGameButton::ChooseIconIndex() {
    const auto fresh = Native().getIconsPath();
    if (!fresh || fresh->empty()) return;
    const int count = static_cast<int>(fresh->size());
    int index = 0;
    if (count > 1) {
        // Draws again while the result equals the icon now showing: with 3 icons and index 1
        // showing, a draw of 1 is dropped and 2 is taken. A list of one must skip the loop, as
        // index 0 would repeat for ever.
        do {
            index = engine::Random::Range(0, count);
        } while (index == m_showingIconIndex);
    }
    m_showingIconIndex = index;
    Say(Joined(">>>>>>The random index is: ", std::to_string(index)));
}

engine::Routine MoreGameButton::IconCycle() {
    while (_icons && !_icons->empty()) {
        ChooseIconIndex();
        Native().moreGameIconChanged(m_showingIconIndex);
        // The native list changed under us: an index outside the list fetched at show time
        // names no icon, so the cycle ends until the next show.
        if (m_showingIconIndex < 0 || static_cast<std::size_t>(m_showingIconIndex) >= _icons->size()) co_return;
        // A copy, because the routine may be suspended before the path is last used.
        const std::string path = (*_icons)[static_cast<std::size_t>(m_showingIconIndex)];
        const bool several = _icons->size() >= 2;
        engine::Image* icon = m_childImage.Get();
        if (icon && m_Image && m_Image->GetSprite() && several) {
            engine::Tweens::Fade(*icon, 0.0f, kFadeSeconds).SetUnscaledTime();
            co_await engine::WaitSeconds(kFadeSeconds);
        }
        if (FileExists(path)) {
            const auto cached = std::find_if(_iconSprites.begin(), _iconSprites.end(),
                                             [&](const IconSprite& entry) { return entry.path == path; });
            // A path loaded once is served from the cache on later rounds; a failed load is not
            // cached and is tried again.
            if (cached != _iconSprites.end()) {
                _currentIconSprite = cached->sprite;
            } else {
                co_await LoadIconByWWW(path);
            }
            if (engine::Sprite* current = _currentIconSprite.Get()) ShowIcon(*current, several);
        } else if (engine::Sprite* packaged = ResourceSprite(path)) {
            ShowIcon(*packaged, several);
        }
        // Waited even when no icon could be shown, so a bad path cannot turn the loop into one
        // that never yields.
        co_await engine::WaitSeconds(kIconSeconds);
        if (_icons->size() < 2) co_return;
    }
}

engine::Sprite* MoreGameButton::ResourceSprite(const std::string& path) {
    const auto known = std::find_if(resourceSprites_.begin(), resourceSprites_.end(),
                                    [&](const IconSprite& entry) { return entry.path == path; });
    // The cycles come back to the same paths, so a sprite made earlier is reused while its handle
    // is live.
    if (known != resourceSprites_.end() && known->sprite) return known->sprite.Get();
    auto* texture = engine::BuiltinResources::Load<engine::Texture>(path);
    if (!texture) return nullptr;
    engine::Sprite& sprite = MakeSprite(*texture, kResourceIconPivot);
    resourceSprites_.push_back({path, engine::Handle<engine::Sprite>(&sprite)});
    return &sprite;
}

// Takes the path by value so that the coroutine has its own copy across waits. Success sets
// _currentIconSprite and adds to the cache; a failure leaves both as they were.
engine::Routine MoreGameButton::LoadIconByWWW(std::string path) {
    std::string url = "file://";
    url += path;
    Say(Joined("####LoadIconByWWW:", url));
    auto request = std::make_unique<engine::net::WebRequest>(url);
    auto& body = request->SetHandler(std::make_unique<engine::net::BufferHandler>());
    request->Send();
    while (!request->IsDone()) co_await engine::WaitNextFrame();
    std::string error = RequestError(*request);
    engine::Texture* texture = nullptr;
    if (error.empty()) {
        texture = DecodeTexture(std::filesystem::path(path).filename().string(), body.Data(), &error);
        if (!texture && error.empty()) error = "not an image";
    }
    // Dispose comes after the decode, because body refers to the handler that the request owns.
    request->Dispose();
    if (!texture) {
        engine::Log::Error(Joined("####LoadIconByWWW, error:", error));
        co_return;
    }
    made_.push_back(texture->GetInstanceId());
    engine::Handle<engine::Sprite> sprite(&MakeSprite(*texture, kCentrePivot));
    // A sprite destroyed during this wait turns up as an empty handle and is then neither shown
    // nor cached.
    co_await engine::WaitNextFrame();
    if (!sprite) co_return;
    Say("####LoadIconByWWW: 成功加载Icon精灵");
    _currentIconSprite = sprite;
    _iconSprites.push_back({path, sprite});
}

void MoreGameButton::ShowIcon(engine::Sprite& sprite, bool fade) {
    engine::Image* icon = m_childImage.Get();
    if (!icon) return;
    // The fade-out may still be on its last step; it must not undo the fade-in.
    engine::Tweens::Kill(*icon);
    icon->SetSprite(&sprite);
    // With a fade the icon starts transparent and the tween brings its alpha to 1; a lone icon is
    // opaque at once.
    icon->SetColor(fade ? kClear : kOpaque);
    if (fade) engine::Tweens::Fade(*icon, 1.0f, kFadeSeconds);
    icon->raycastTarget = true;
}

void MoreGameButton::LoadFromLocal() {
    Say(">>>>>>LoadFromLocal----0");
    const engine::TextAsset* file = configFile.Get();
    Say(">>>>>>LoadFromLocal----1");
    if (!file) return;
    const std::string text = file->Text();
    if (text.empty()) return;
    m_AppClass = AppClass::Parse(text);
    if (!m_AppClass) return;
    Say(">>>>>>LoadFromLocal----2");
    if (!m_AppClass->btn_img.empty()) {
        if (auto* texture = engine::BuiltinResources::Load<engine::Texture>(m_AppClass->btn_img)) {
            Say(">>>>>>LoadFromLocal----3");
            // Show may already have set a picture through UpdateButtonImage; the one from the
            // config replaces it, and AdoptButtonPicture destroys the former.
            const std::size_t mark = made_.size();
            PutButtonSprite(MakeSprite(*texture, kButtonPivot));
            AdoptButtonPicture(mark);
        }
    }
    StopCycle(localIconCycle_);
    m_iconIndex = 0;
    m_showingIconIndex = -1;
    localIconCycle_ = StartRoutine(LocalIconCycle());
}

engine::Routine MoreGameButton::LocalIconCycle() {
    while (m_AppClass && !m_AppClass->apps.empty()) {
        const auto& apps = m_AppClass->apps;
        // Goes through the list in order and wraps: with 3 apps the index runs 0, 1, 2, and 3
        // turns into 0.
        if (m_iconIndex >= static_cast<int>(apps.size())) m_iconIndex = 0;
        const std::string path = apps[static_cast<std::size_t>(m_iconIndex)].icon;
        const bool several = apps.size() >= 2;
        engine::Image* icon = m_childImage.Get();
        if (icon && icon->GetSprite() && several) {
            engine::Tweens::Fade(*icon, 0.0f, kFadeSeconds);
            co_await engine::WaitSeconds(kFadeSeconds);
        }
        if (engine::Sprite* sprite = ResourceSprite(path)) {
            co_await engine::WaitSeconds(0.1);
            ShowIcon(*sprite, several);
        }
        // From here until the next round the index is one ahead of the icon on screen, and
        // OnIconClicked subtracts 1 for that.
        ++m_iconIndex;
        co_await engine::WaitSeconds(kIconSeconds);
        // Tested again because LoadFromLocal may have reset m_AppClass during the wait.
        if (!m_AppClass || m_AppClass->apps.size() < 2) co_return;
    }
}

void MoreGameButton::OnIconClicked() {
    int index = 0;
    if (engine::Application::IsEditor()) {
        // With the second icon showing, m_iconIndex is 2 and gives 1; before the first icon it is
        // 0, and max turns -1 into 0.
        index = std::max(0, m_iconIndex - 1);
        Say(Joined(">>>>>>>>>>>>>>Clicked More Game Button, index:", std::to_string(index)));
    } else {
        index = std::max(0, m_showingIconIndex);
        Say(Joined(">>>>>>>>>>>>>>Clicked More Game Button, index2:", std::to_string(index)));
        // A listener for the index takes over the click: the plain event, the native call and the
        // sound are all skipped.
        if (OnMoreGameButtonClickedWithIndex.Count() > 0) {
            OnMoreGameButtonClickedWithIndex.Invoke(index);
            return;
        }
        OnMoreGameButtonClicked.Invoke();
        Native().clickedMoreGameButton(index);
    }
    if (!clickSound) return;
    if (engine::Camera* camera = engine::Camera::Main()) {
        engine::AudioSource::PlayClipAtPoint(clickSound, camera->GetTransform().Position());
    }
}

}  // namespace hub
