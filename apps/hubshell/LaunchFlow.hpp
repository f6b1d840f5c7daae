#pragma once

#include <string>

namespace hub {

// What `hubshell exec` starts before its script: install the shipped hub packs on the first
// start, then the shipped sub-apps, update the hub's packs from the content server when one is
// known, then hand over to the scripts ("Comm/Main.lua"). Each stage is logged as
// "hubshell: ..." so a user can follow the run. (`run` goes through the launch page instead:
// LaunchPageRun.)
class LaunchFlow {
public:
    enum class Stage { Idle, Installing, InstallingSubApps, Updating, Scripts };

    struct Settings {
        bool updateFromServer = false;  // whether a content server is known (else the update is skipped)
        bool runMain = true;            // false: the runtime starts without "Comm/Main.lua" and "Main"
    };

    void Start(Settings settings);
    Stage Current() const { return stage_; }

private:
    void Installed(const std::string& app);
    void SubAppsInstalled(const std::string& what);
    void Progress(float value);
    void Updated(const std::string& outcome);
    void StartScripts();

    Stage stage_ = Stage::Idle;
    Settings settings_;
    int reportedPercent_ = -1;
};

}  // namespace hub
