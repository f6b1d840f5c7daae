#pragma once

#include "engine/core/Event.hpp"
#include "engine/core/ManagerSingleton.hpp"

#include <optional>
#include <string_view>

namespace hub {

// Applies the frame rate and touch settings, and turns the native notice of a return to the
// foreground into an event and, when allowed, an interstitial.
class GlobalManager : public engine::ManagerSingleton<GlobalManager> {
public:
    static constexpr std::string_view kClassName = "GlobalManager";

    int frameRate = 60;
    bool multiTouchEnabled = false;
    bool resumeShowAd = true;
    // Fewest seconds (unscaled frame clock) between two interstitials shown on returning to
    // the foreground, so a child switching apps back and forth is not met by one every time.
    float resumeAdInterval = 30.0f;
    engine::Event<> onAppResume;
    engine::Event<> onInterstitialWillShow;

    static void RegisterType();
    void OnApplicationWillEnterForeground();

protected:
    void OnManagerCreate() override;

private:
    bool TooSoonForResumeAd() const;

    std::optional<double> lastResumeAd_;  // when the last resume interstitial was accepted
};

}  // namespace hub
