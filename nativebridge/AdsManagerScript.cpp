/*
 * Passes advertising calls to the shared adapter, asking IsDevicePlatform() first in each, so
 * elsewhere the adapter instance is not even requested.
 */
#include "nativebridge/AdsManagerScript.hpp"

#include "nativebridge/DevicePlatform.hpp"
#include "nativebridge/QorAdsVexaAdapter.hpp"

namespace hub {

namespace {
QorAdsVexaAdapter& Ads() { return QorAdsVexaAdapter::getInstance(); }
}  // namespace

void AdsManagerScript::SetGameObjectName(std::string_view name) {
    if (IsDevicePlatform()) Ads().setGameObjName(name);
}

// The && stops before Ads() off a device, giving false.
bool AdsManagerScript::ShowAd(AdType adType) { return IsDevicePlatform() && Ads().showAd(adType); }

void AdsManagerScript::RemoveAd(AdType adType) {
    if (IsDevicePlatform()) Ads().removeAd(adType);
}

void AdsManagerScript::SetPosition(AdType adType, BannerAdPosition positionType) {
    if (IsDevicePlatform()) Ads().setBannerPosition(adType, positionType);
}

// Measures the AdTypeBannerAds banner only, converting both sizes to float; off a device it is (0,
// 0).
std::pair<float, float> AdsManagerScript::GetBannerSize() {
    if (!IsDevicePlatform()) return {0.0f, 0.0f};
    const auto width = Ads().getAdBannerWidth(AdTypeBannerAds);
    const auto height = Ads().getAdBannerHeight(AdTypeBannerAds);
    return {static_cast<float>(width), static_cast<float>(height)};
}

void AdsManagerScript::StartAdsRequests() {
    // Counterpart of StopAdsRequests, which calls interruptAds.
    if (IsDevicePlatform()) Ads().recoveryAds();
}

void AdsManagerScript::StopAdsRequests() {
    if (IsDevicePlatform()) Ads().interruptAds();
}

}  // namespace hub
