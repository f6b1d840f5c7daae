#include "apps/hubshell/LaunchFlow.hpp"

#include "distribution/AppUpdateAndDownloader.hpp"
#include "engine/core/Log.hpp"
#include "scripthost/LuaManager.hpp"
#include "shell/AppConst.hpp"

namespace hub {

void LaunchFlow::Start(bool updateFromServer) {
    updateFromServer_ = updateFromServer;
    stage_ = Stage::Installing;
    AppUpdateAndDownloader& controller = *AppUpdateAndDownloader::Instance();
    controller.OnComplete = [this](const std::string& app) {
        if (stage_ == Stage::Installing) {
            Installed(app);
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
    engine::Log::Info("hubshell: installing the shipped packs");
    controller.InitGame();
}

void LaunchFlow::Installed(const std::string& app) {
    engine::Log::Info("hubshell: shipped " + app + " installed");
    if (!updateFromServer_) {
        engine::Log::Info("hubshell: no content server known (see --server); the update is skipped");
        StartScripts();
        return;
    }
    stage_ = Stage::Updating;
    AppConst::UpdateMode = true;
    engine::Log::Info("hubshell: updating " + std::string(AppUpdateAndDownloader::MAINAPP));
    AppUpdateAndDownloader::Instance()->UpdateGame(std::string(AppUpdateAndDownloader::MAINAPP), -1);
}

void LaunchFlow::Updated(const std::string& outcome) {
    engine::Log::Info("hubshell: update " + outcome);
    StartScripts();
}

void LaunchFlow::StartScripts() {
    stage_ = Stage::Scripts;
    engine::Log::Info("hubshell: starting the scripts");
    LuaManager::Instance();
}

}  // namespace hub
