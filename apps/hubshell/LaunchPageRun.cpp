/*
 * Loads the first scene and puts the launch page manager into it, then waits until the page's
 * controller appears and gives a finish reason. The order is Start, then Finished once per frame
 * until it is true, then HandOver. The handle controller_ carries the controller from the polling
 * to the hand-over.
 */
#include "apps/hubshell/LaunchPageRun.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/ObjectLookup.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "scripthost/LuaManager.hpp"
#include "shell/GlobalManager.hpp"
#include "shell/MainAppLaunchController.hpp"
#include "shell/MainAppLaunchPageManager.hpp"

namespace hub {

void LaunchPageRun::Start() {
    // The player stands in for a device, so the development environment's shortcut is off.
    MainAppLaunchController::developmentShortcut = false;
    const std::string firstScene(MainAppLaunchPageManager::kSceneName);
    auto& scenes = engine::Player::Current().Scenes();
    // A build list that already has scenes is kept as it is; the two names are registered only
    // when it is empty.
    if (scenes.SceneCountInBuild() == 0) {
        scenes.Register(firstScene, {});
        scenes.Register(kHubScene, {});
    }
    scenes.LoadSceneNow(firstScene);
    GlobalManager::Instance()->onAppResume.Subscribe([] { engine::Log::Info("hubshell: back in the foreground"); });
    engine::Log::Info("hubshell: starting the launch page (scene " + firstScene + ")");
    engine::SceneObject::Create(std::string(MainAppLaunchPageManager::kClassName)).AddComponent<MainAppLaunchPageManager>();
}

bool LaunchPageRun::Finished() {
    // The scenes are searched only until the controller is found, so the log line below appears
    // once.
    if (!controller_) {
        auto* found = engine::ObjectLookup::FirstInScenes<MainAppLaunchController>();
        if (!found) return false;
        controller_ = found;
        engine::Log::Info("hubshell: the launch page is up");
    }
    const MainAppLaunchController* controller = controller_.Get();
    return controller && controller->FinishReason().has_value();
}

void LaunchPageRun::HandOver() {
    const MainAppLaunchController* controller = controller_.Get();
    // Without a controller or a reason the text is "unknown", so the hand-over still works.
    const std::string reason = controller && controller->FinishReason() ? *controller->FinishReason() : "unknown";
    engine::Log::Info("hubshell: the launch finished (" + reason + "); " +
                      (LuaManager::RuntimeExists() ? "the scripts run" : "the scripts did not start"));
    // Added, not swapped in: the launch page stays under the hub's first screen.
    auto& scenes = engine::Player::Current().Scenes();
    // When the load gives no scene, the active scene stays as it was.
    if (engine::Scene* hub = scenes.LoadSceneNow(kHubScene, engine::LoadSceneMode::Additive)) {
        scenes.SetActiveScene(*hub);
        engine::Log::Info("hubshell: entered the scene " + std::string(kHubScene) + " (index " +
                          std::to_string(hub->BuildIndex()) + ")");
    }
}

}  // namespace hub
