#include "apps/hubshell/LaunchFlow.hpp"

#include "distribution/AppUpdateAndDownloader.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "nativebridge/PluginManager.hpp"
#include "scripthost/LuaManager.hpp"
#include "shell/AppConst.hpp"
#include "shell/GlobalManager.hpp"
#include "shell/GlobalMessageManager.hpp"

#include <algorithm>
#include <cmath>

namespace hub {

void LaunchFlow::Start(Settings settings) {
    settings_ = settings;
    if (settings_.startHub) StartHub();
    stage_ = Stage::Installing;
    AppUpdateAndDownloader& controller = *AppUpdateAndDownloader::Instance();
    controller.OnComplete = [this](const std::string& app) {
        if (stage_ == Stage::Installing) {
            Installed(app);
        } else if (stage_ == Stage::InstallingSubApps) {
            SubAppsInstalled(app);
        } else if (stage_ == Stage::Updating) {
            Updated("updated " + app);
        }
    };
    controller.OnFail = [this](const std::string& app) {
        if (stage_ == Stage::Installing) engine::Log::Error("hubshell: installing the shipped " + app + " failed");
        if (stage_ != Stage::Scripts) Updated("failed for " + app + "; the installed packs are used");
    };
    controller.OnNoUpdate = [this] {
        if (stage_ == Stage::Updating) Updated("nothing to update");
    };
    controller.OnProgress = [this](float value) { Progress(value); };
    engine::Log::Info("hubshell: installing the shipped packs");
    controller.InitGame();
}

void LaunchFlow::Installed(const std::string& app) {
    engine::Log::Info("hubshell: shipped " + app + " installed");
    // As the launch sequence does: the shipped mini-games right after the hub.
    stage_ = Stage::InstallingSubApps;
    reportedPercent_ = -1;
    engine::Log::Info("hubshell: installing the shipped sub-apps");
    AppUpdateAndDownloader::Instance()->InitSubApp();
}

void LaunchFlow::SubAppsInstalled(const std::string& what) {
    engine::Log::Info("======Enter Game========" + what);
    engine::Log::Info("hubshell: shipped sub-apps installed");
    if (!settings_.updateFromServer) {
        engine::Log::Info("hubshell: no content server known (see --server); the update is skipped");
        StartScripts();
        return;
    }
    stage_ = Stage::Updating;
    reportedPercent_ = -1;
    AppConst::UpdateMode = true;
    engine::Log::Info("hubshell: updating " + std::string(AppUpdateAndDownloader::MAINAPP));
    AppUpdateAndDownloader::Instance()->UpdateGame(std::string(AppUpdateAndDownloader::MAINAPP), -1);
}

void LaunchFlow::Progress(float value) {
    if (stage_ != Stage::InstallingSubApps && stage_ != Stage::Updating) return;
    // One line per whole percent at most, so a long update does not flood the log.
    const int percent = static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 100.0f));
    if (percent == reportedPercent_) return;
    reportedPercent_ = percent;
    const char* what = stage_ == Stage::InstallingSubApps ? "installing the shipped sub-apps" : "updating";
    engine::Log::Info("hubshell: " + std::string(what) + " " + std::to_string(percent) + "%");
}

void LaunchFlow::Updated(const std::string& outcome) {
    engine::Log::Info("hubshell: update " + outcome);
    StartScripts();
}

void LaunchFlow::StartHub() {
    // The launch scene comes first in the build list and the hub's own scene after it, so that
    // banners and interstitials (allowed from the hub's scene on) appear once the hub is entered.
    auto& scenes = engine::Player::Current().Scenes();
    if (scenes.SceneCountInBuild() == 0) {
        scenes.Register(kLaunchScene, {});
        scenes.Register(kHubScene, {});
    }
    GlobalMessageManager::Instance();
    GlobalManager::Instance()->onAppResume.Subscribe([] { engine::Log::Info("hubshell: back in the foreground"); });
    engine::Log::Info("AddNetworkCheckCallBack");
    PluginManager::Instance()->AddNetworkCheckCallBack([](const std::string&) {
        engine::Log::Info("Network is OK");
        engine::Log::Info(std::string("hubshell: the hub is ready; the network is ") +
                          (PluginManager::netAvailable() ? "reachable" : "not reachable"));
    });
}

void LaunchFlow::EnterHubScene() {
    // Added, not swapped in: what the install left in the first scene stays.
    auto& scenes = engine::Player::Current().Scenes();
    if (scenes.ActiveScene().Name() == kHubScene) return;
    if (engine::Scene* hubScene = scenes.LoadSceneNow(kHubScene, engine::LoadSceneMode::Additive)) {
        scenes.SetActiveScene(*hubScene);
        engine::Log::Info("hubshell: entered the scene " + std::string(kHubScene) + " (index " +
                          std::to_string(hubScene->BuildIndex()) + ")");
    }
}

void LaunchFlow::StartScripts() {
    stage_ = Stage::Scripts;
    if (settings_.startHub) EnterHubScene();
    if (!settings_.runMain) {
        engine::Log::Info("hubshell: starting the scripts without \"Comm/Main.lua\" (--no-main)");
        LuaManager::runEntryScript = false;
    } else {
        engine::Log::Info("hubshell: starting the scripts");
    }
    LuaManager::Instance();
    LuaManager::runEntryScript = true;
}

}  // namespace hub
