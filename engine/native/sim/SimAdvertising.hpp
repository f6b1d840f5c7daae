#pragma once

#include "engine/native/sim/SimSingleton.hpp"

#include <map>

namespace engine::native::sim {

// "com.common.android.ads.AdsManager": loads each ad type (reported by "OnAdsLoaded", or
// "OnAdsFailed" for a failed load), accepts or refuses "showAd" as the profile says, then
// reports the ad through "OnAdsExpanded", maybe "OnAdsClicked", and for full-screen ads later
// "OnRewarded" (rewarded, watched to the end), "OnAdsWillCollapse" and "OnAdsCollapsed".
// A banner stays until "removeAd".
class SimAdvertising : public SimSingleton {
public:
    static constexpr std::string_view kClassName = "com.common.android.ads.AdsManager";

    explicit SimAdvertising(SimContext& context) : SimSingleton(context, std::string(kClassName)) {}

    bool OnScreen(int adType) const;
    // Whether an ad of the type is ready to show (always, for a type without a load delay).
    bool Loaded(int adType) const;
    bool Interrupted() const { return interrupted_; }
    std::pair<int, int> BannerPosition() const { return bannerPosition_; }

protected:
    void DefineMethods() override;

private:
    struct Showing {
        bool onScreen = false;
        CallbackScheduler::Group group = 0;
        std::string adId;
    };
    struct Loading {
        bool loaded = false;
        bool started = false;
        std::size_t attempts = 0;
    };
    bool ShowAd(int adType);
    void StartLoading();
    void Load(int adType);
    void Expanded(int adType, bool skipped);
    void RemoveAd(int adType);
    void Collapse(int adType, Delay delay);
    void Finished(int adType);
    std::string AdPayload(int adType, std::string_view error) const;

    std::map<int, Showing> showing_;
    std::map<int, std::size_t> answersUsed_;
    std::map<int, Loading> loading_;
    std::pair<int, int> bannerPosition_{-1, -1};
    bool interrupted_ = false;
    int shown_ = 0;
};

}  // namespace engine::native::sim
