/*
 * Drives the installer through its callbacks: Start sets them and calls InitGame, and completions
 * move stage_ on from Installing to InstallingSubApps, Updating and Scripts, with Updating left
 * out when no server is known. One OnComplete serves three stages, so stage_ alone decides what a
 * completion means.
 */
#include "apps/hubshell/LaunchFlow.hpp"

#include "distribution/AppUpdateAndDownloader.hpp"
#include "engine/core/Log.hpp"
#include "scripthost/LuaManager.hpp"
#include "shell/AppConst.hpp"

#include <algorithm>
#include <cmath>

namespace hub {

void LaunchFlow::Start(Settings settings) {
    settings_ = settings;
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
        // A failure in an earlier stage goes straight on to the scripts. Once the stage is Scripts
        // it is ignored, so that StartScripts does not run a second time.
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
    // No percentage equals -1, so the first report of the new stage is logged even when it is 0%.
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
    // The stage is set before UpdateGame is called, so a callback made during that call is already
    // judged as part of the update.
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
    // Reports of 0.496 and 0.504 both round to 50, so the second one is dropped.
    if (percent == reportedPercent_) return;
    reportedPercent_ = percent;
    const char* what = stage_ == Stage::InstallingSubApps ? "installing the shipped sub-apps" : "updating";
    engine::Log::Info("hubshell: " + std::string(what) + " " + std::to_string(percent) + "%");
}

void LaunchFlow::Updated(const std::string& outcome) {
    engine::Log::Info("hubshell: update " + outcome);
    StartScripts();
}

void LaunchFlow::StartScripts() {
    stage_ = Stage::Scripts;
    if (!settings_.runMain) {
        engine::Log::Info("hubshell: starting the scripts without \"Comm/Main.lua\" (--no-main)");
        // Lowered only around the Instance() call below and raised again after it, so the setting
        // holds for this one start.
        LuaManager::runEntryScript = false;
    } else {
        engine::Log::Info("hubshell: starting the scripts");
    }
    LuaManager::Instance();
    LuaManager::runEntryScript = true;
}

}  // namespace hub
