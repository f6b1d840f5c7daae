#pragma once

#include "engine/native/sim/SimSingleton.hpp"

#include <map>

namespace engine::native::sim {

// "com.common.android.ads.AdsManager": accepts or refuses "showAd" as the profile says,
// then reports the ad through "OnAdsExpanded", and for full-screen ads later "OnRewarded"
// (rewarded only), "OnAdsWillCollapse" and "OnAdsCollapsed". A banner stays until "removeAd".
class SimAdvertising : public SimSingleton {
public:
    static constexpr std::string_view kClassName = "com.common.android.ads.AdsManager";

    explicit SimAdvertising(SimContext& context) : SimSingleton(context, std::string(kClassName)) {}

    bool OnScreen(int adType) const;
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
    bool ShowAd(int adType);
    void RemoveAd(int adType);
    void Collapse(int adType, Delay delay);
    std::string AdPayload(int adType, std::string_view error) const;

    std::map<int, Showing> showing_;
    std::map<int, std::size_t> answersUsed_;
    std::pair<int, int> bannerPosition_{-1, -1};
    bool interrupted_ = false;
    int shown_ = 0;
};

}  // namespace engine::native::sim
