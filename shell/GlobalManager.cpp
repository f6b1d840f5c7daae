/*
 * Applies the frame rate and touch settings when the manager is created, and on return to the
 * foreground raises onAppResume and may show an interstitial ad. The ad has to pass several
 * checks, and the time it was shown is kept to space out the next one.
 */
#include "shell/GlobalManager.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/input/Input.hpp"
#include "nativebridge/PluginManager.hpp"

namespace hub {

void GlobalManager::RegisterType() {
    // The static local makes repeated calls harmless: registration runs once, on the first call.
    static const bool done = [] {
        engine::TypeRegistry::Register<GlobalManager, engine::Behaviour>(std::string(kClassName))
            .Field("frameRate", &GlobalManager::frameRate)
            .Field("multiTouchEnabled", &GlobalManager::multiTouchEnabled)
            .Field("resumeShowAd", &GlobalManager::resumeShowAd)
            .Field("resumeAdInterval", &GlobalManager::resumeAdInterval)
            .Event("onAppResume", &GlobalManager::onAppResume)
            .Event("onInterstitialWillShow", &GlobalManager::onInterstitialWillShow)
            .Method("OnApplicationWillEnterForeground", &GlobalManager::OnApplicationWillEnterForeground);
        return true;
    }();
    (void)done;
}

namespace {
[[maybe_unused]] const bool kRegisteredAtStart = (GlobalManager::RegisterType(), true);
}  // namespace

void GlobalManager::OnManagerCreate() {
    engine::Application::SetTargetFrameRate(frameRate);
    engine::Input::SetMultiTouchEnabled(multiTouchEnabled);
}

void GlobalManager::OnApplicationWillEnterForeground() {
    // Listeners are told first, before the checks that may return early, so they hear of every
    // resume.
    onAppResume.Invoke();
    auto& hub = *PluginManager::Instance();
    if (!resumeShowAd || !hub.CanShowAdOnResume()) return;
    const int sceneIndex = engine::Player::Current().Scenes().ActiveScene().BuildIndex();
    if (sceneIndex < hub.showBannerSceneIdx || hub.CheckScreenAdIsShowed() || TooSoonForResumeAd()) return;
    engine::Log::Info("OnApplicationWillEnterForeground: will show interstitial.");
    // The time is stored only after ShowAd succeeds, so a failed attempt does not delay the next.
    if (!hub.adsPlugin().ShowAd(AdTypeInterstitialAds)) return;
    lastResumeAd_ = engine::Time::UnscaledTimeSinceStart();
    onInterstitialWillShow.Invoke();
}

bool GlobalManager::TooSoonForResumeAd() const {
    // Before the first ad there is no time, so nothing is too soon. With an interval of 30 and an
    // ad at 100, 120 is too soon and 130 is not.
    return lastResumeAd_ && engine::Time::UnscaledTimeSinceStart() - *lastResumeAd_ < resumeAdInterval;
}

}  // namespace hub
