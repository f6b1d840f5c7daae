#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class AssetPack;
}

namespace hub {

class LoadingAni;

// The first scene's driver: reads the build configuration, has the shipped hub packs and
// sub-apps installed, starts the background music, loads the loading and launch pages' packs
// and puts up the launch page ("Launch"), whose controller takes over from there.
class MainAppLaunchPageManager : public engine::Behaviour {
public:
    static constexpr std::string_view kClassName = "MainAppLaunchPageManager";
    static constexpr std::string_view kSceneName = "MainApp_LaunchPage";
    static constexpr std::string_view kLoadingPagePack = "mainapp/mainapp_loadingpage_assets.kbnd";
    static constexpr std::string_view kLaunchPagePack = "mainapp/mainapp_launchpage_assets.kbnd";
    static constexpr std::string_view kLaunchTemplate = "Launch";

    engine::Handle<LoadingAni> loadingAni;
    std::string _markInTime;

    static void RegisterType();

    void OnCreate() override;
    void OnStartStep() override;
    void OnDestroyed() override;

private:
    engine::Routine Launch();
    void InitGameComplete(const std::string& app);
    void SubAppsComplete(const std::string& what);
    void LoadThen(const std::string& url, const std::function<void(engine::AssetPack*)>& then);
    void MusicLoaded(engine::AssetPack* pack);
    void LaunchPageLoaded(engine::AssetPack* pack);

    engine::Event<>::ListenerId resumeListener_ = 0;
};

}  // namespace hub
