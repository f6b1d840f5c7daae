#pragma once

#include "nativebridge/AdType.hpp"

#include <string_view>
#include <utility>

namespace hub {

// The advertising facade. On a device platform each operation forwards to QorAdsVexaAdapter;
// elsewhere it calls nothing and returns its default.
class AdsManagerScript {
public:
    void SetGameObjectName(std::string_view name);
    bool ShowAd(AdType adType);
    void RemoveAd(AdType adType);
    void SetPosition(AdType adType, BannerAdPosition positionType);
    // The banner's (width, height) in screen pixels.
    std::pair<float, float> GetBannerSize();
    void StartAdsRequests();
    void StopAdsRequests();
    void VexaIsReady() {}
    bool CanShowAdOnResume() { return true; }
};

}  // namespace hub
