#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "nativebridge/AppClass.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
class Image;
class Material;
class SceneObject;
class Sprite;
class TextAsset;
class Texture;
}  // namespace engine

namespace hub {

class MoreGameManagerScript;

// The more-games button: a background, the button picture and a clickable icon that cycles
// through the promoted apps' icons. It is the callback target "[MoreGameButton]" of the
// cross-promotion singleton. Its children are "BgImage", "FrontImage" and "IconButton".
// Without the native side (in the editor) it shows the icons of its local configuration.
class MoreGameButton : public engine::Behaviour {
public:
    static constexpr std::string_view kClassName = "MoreGameButton";
    static constexpr std::string_view kObjectName = "[MoreGameButton]";
    static constexpr double kFadeSeconds = 0.3;
    static constexpr double kIconSeconds = 5.0;

    struct IconSprite {
        std::string path;
        engine::Handle<engine::Sprite> sprite;
    };

    // Settings.
    engine::Handle<engine::TextAsset> configFile;
    engine::Handle<engine::AudioClip> clickSound;
    engine::Handle<engine::Material> material;
    engine::Event<> OnMoreGameAppear;
    engine::Event<> OnMoreGameDisappear;
    engine::Event<> OnMoreGameButtonClicked;
    engine::Event<int> OnMoreGameButtonClickedWithIndex;

    static void RegisterType();
    // A copy of the packaged template "[MoreGameButton]" at the root of the active scene;
    // null when the template is missing.
    static engine::SceneObject* ShowMoreGameBtn();

    // Callback messages of the cross-promotion singleton (the payload is not used).
    void OnMoreGameDownloadImagesFinished(std::string payload);
    void OnMoreGameDidAppear(std::string payload);
    void OnMoreGameDidDisappear(std::string payload);

    // The icon's click handler.
    void OnIconClicked();

    int IconIndex() const { return m_iconIndex; }
    int ShowingIconIndex() const { return m_showingIconIndex; }
    const std::optional<std::vector<std::string>>& Icons() const { return _icons; }
    const std::vector<IconSprite>& IconSprites() const { return _iconSprites; }
    engine::Sprite* CurrentIconSprite() const;
    engine::Image* IconImage() const { return m_childImage.Get(); }
    engine::Image* FrontImage() const { return m_Image.Get(); }
    engine::Image* BackgroundImage() const { return m_bgImage.Get(); }

protected:
    void OnCreate() override;
    void OnStartStep() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    static MoreGameManagerScript& Native();
    engine::Image* ChildImage(std::string_view name) const;

    void Show();
    void UpdateButtonImage();
    engine::Sprite* ButtonSpriteFromFile(const std::string& path);
    engine::Sprite* ButtonSpriteFromResource(const std::string& path);
    void PutButtonSprite(engine::Sprite& sprite);
    // The assets made since `firstMade` are the new button picture; the previous one goes.
    void AdoptButtonPicture(std::size_t firstMade);
    void LoadFromLocal();
    void StopCycle(engine::RoutineHandle& handle);

    engine::Routine IconCycle();
    void ChooseIconIndex();
    engine::Routine LoadIconByWWW(std::string path);
    engine::Routine LocalIconCycle();
    void ShowIcon(engine::Sprite& sprite, bool fade);
    engine::Sprite* ResourceSprite(const std::string& path);
    // Sprites (and their textures) that this button made, freed with it.
    engine::Sprite& MakeSprite(engine::Texture& texture, float pivot);

    engine::Handle<engine::Image> m_bgImage;
    engine::Handle<engine::Image> m_Image;
    engine::Handle<engine::Image> m_childImage;
    int m_iconIndex = 0;
    int m_showingIconIndex = -1;
    std::optional<std::vector<std::string>> _icons;
    engine::Handle<engine::Sprite> _currentIconSprite;
    std::vector<IconSprite> _iconSprites;
    engine::RoutineHandle iconCycle_ = engine::kNoRoutine;
    engine::RoutineHandle localIconCycle_ = engine::kNoRoutine;
    std::optional<AppClass> m_AppClass;
    std::vector<IconSprite> resourceSprites_;
    std::vector<engine::InstanceId> made_;
    std::vector<engine::InstanceId> buttonPicture_;
};

}  // namespace hub
