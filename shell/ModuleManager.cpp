#include "shell/ModuleManager.hpp"

#include "engine/core/Player.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "nativebridge/PluginManager.hpp"

namespace hub {

void ModuleManager::RegisterType() {
    static const bool done = (engine::TypeRegistry::Register<ModuleManager, engine::Behaviour>(std::string(kClassName)), true);
    (void)done;
}

namespace {
[[maybe_unused]] const bool kRegisteredAtStart = (ModuleManager::RegisterType(), true);
}  // namespace

bool ModuleManager::EnterModule(std::string_view moduleName, bool isShowAd) {
    if (moduleName == _currentModuleName) return false;
    _currentModuleName = std::string(moduleName);
    auto& hub = *PluginManager::Instance();
    hub.analyticsPlugin().SendScreenEvent(_currentModuleName);
    if (!isShowAd) return false;
    if (engine::Player::Current().Scenes().ActiveScene().BuildIndex() < hub.showBannerSceneIdx) return false;
    // Two requests in a row, as the module flow has always made them. The device refuses the
    // second while the first is coming up, so either acceptance means an interstitial shows.
    const bool first = hub.adsPlugin().ShowAd(AdTypeInterstitialAds);
    const bool second = hub.adsPlugin().ShowAd(AdTypeInterstitialAds);
    return first || second;
}

}  // namespace hub
