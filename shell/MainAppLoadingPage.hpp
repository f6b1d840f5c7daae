#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetPack;
class SceneObject;
}  // namespace engine

namespace hub {

// The page between two contents: placed in a scene, it tears the previous content down (packs
// outside the keep-list, uncached resources, the script runtime, sound effects), keeps the music
// going and shows the loading canvas, whose "Script" child then starts the next content.
class MainAppLoadingPage : public engine::Behaviour {
public:
    static constexpr std::string_view kClassName = "MainAppLoadingPage";
    static constexpr std::string_view kObjectName = "[MainAppLoadingPage]";
    static constexpr std::string_view kCanvasName = "[MainAppLoading]";
    static constexpr std::string_view kTemplate = "LoadingCanvas";
    static constexpr double kLoadDelay = 0.15;

    static void RegisterType();

    // The packs that stay loaded across the page: the shared ones, and the loading page's own
    // when the next scene is "PlayScene" (read from the key-value store).
    static std::vector<std::string> KeepList();

    void OnCreate() override;
    void OnStartStep() override;

private:
    engine::Routine LoadAfterDelay();
    void LoadPage();
    void ReleasePreviousContent();
    void ShowCanvas(engine::AssetPack* pack);

    engine::Handle<engine::SceneObject> loading_;
};

}  // namespace hub
