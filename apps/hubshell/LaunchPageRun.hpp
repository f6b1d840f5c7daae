#pragma once

#include "engine/core/Handle.hpp"

#include <string>

namespace hub {

class MainAppLaunchController;

// What `hubshell run` starts: the first scene "MainApp_LaunchPage" with the launch page manager,
// as on a device. The launch page then installs, updates and switches on the object that starts
// the scripts; once it has, the player enters the hub's scene ("Hub", second in the build list,
// so that banners and interstitials are allowed from then on).
class LaunchPageRun {
public:
    static constexpr const char* kHubScene = "Hub";

    void Start();
    // True once the launch page's controller has finished (checked once per frame).
    bool Finished();
    // Logs the reason and enters the hub's scene.
    void HandOver();

private:
    engine::Handle<MainAppLaunchController> controller_;
};

}  // namespace hub
