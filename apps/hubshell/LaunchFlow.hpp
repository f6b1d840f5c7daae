#pragma once

#include <string>

namespace hub {

// The player's start: bring up the plugin hub and the global managers when asked (the hub
// tells the device the engine is ready and logs when the network check answers), install the shipped
// hub packs on the first start, then the shipped sub-apps, update the hub's packs from the
// content server when one is known, then enter the hub's scene and hand over to the scripts
// ("Comm/Main.lua"). Each stage is logged as "hubshell: ..." so a user can follow the run.
class LaunchFlow {
public:
    enum class Stage { Idle, Installing, InstallingSubApps, Updating, Scripts };

    struct Settings {
        bool updateFromServer = false;  // whether a content server is known (else the update is skipped)
        bool runMain = true;            // false: the runtime starts without "Comm/Main.lua" and "Main"
        // The plugin hub and the global managers as the app's launch brings them up. A single
        // script run goes without: the global manager would apply its frame rate and touch settings.
        bool startHub = false;
    };

    static constexpr const char* kLaunchScene = "Launch";
    static constexpr const char* kHubScene = "Hub";

    void Start(Settings settings);
    Stage Current() const { return stage_; }

private:
    void Installed(const std::string& app);
    void SubAppsInstalled(const std::string& what);
    void Progress(float value);
    void Updated(const std::string& outcome);
    void StartScripts();
    void StartHub();
    void EnterHubScene();

    Stage stage_ = Stage::Idle;
    Settings settings_;
    int reportedPercent_ = -1;
};

}  // namespace hub
