#pragma once

#include "engine/core/ManagerSingleton.hpp"

#include <string>
#include <string_view>

namespace hub {

// Remembers which part of the hub the child is in, reports it as a screen and may show an
// interstitial on the way in.
class ModuleManager : public engine::ManagerSingleton<ModuleManager> {
public:
    static constexpr std::string_view kClassName = "ModuleManager";

    static void RegisterType();
    // True when an interstitial was requested and the device accepted one of the requests.
    bool EnterModule(std::string_view moduleName, bool isShowAd);
    const std::string& CurrentModuleName() const { return _currentModuleName; }

private:
    std::string _currentModuleName;
};

}  // namespace hub
