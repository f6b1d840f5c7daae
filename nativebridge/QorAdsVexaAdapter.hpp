#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hub {

// Calls on the native advertising singleton. Ad types and banner positions travel as 32-bit
// ints. The method names are set when the adapter is created. Main thread only.
class QorAdsVexaAdapter {
public:
    static QorAdsVexaAdapter& getInstance();

    void setGameObjName(std::string_view name);
    bool showAd(std::int32_t adType);
    void removeAd(std::int32_t adType);
    void setBannerPosition(std::int32_t adType, std::int32_t position);
    std::int32_t getAdBannerWidth(std::int32_t adType);
    std::int32_t getAdBannerHeight(std::int32_t adType);
    void recoveryAds();
    void interruptAds();

    const std::string setGameObjNameMethod = "setGameObjName";
    const std::string showAdMethod = "showAd";
    const std::string removeAdMethod = "removeAd";
    const std::string setBannerPositionMethod = "setBannerPosition";
    const std::string getAdBannerWidthMethod = "getAdBannerWidth";
    const std::string getAdBannerHeightMethod = "getAdBannerHeight";
    const std::string recoveryAdsMethod = "recoveryAds";
    const std::string interruptAdsMethod = "interruptAds";

private:
    QorAdsVexaAdapter() = default;
};

}  // namespace hub
