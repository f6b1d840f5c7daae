/*
 * Forwards each advertising request to the native ads object as a call by method name, with ad
 * types and positions packed as int arguments. The object is looked up again through AndroidHelper
 * for every call, so the adapter itself keeps no native reference. Sizes and the result of showAd
 * come straight from the native answer.
 */
#include "nativebridge/QorAdsVexaAdapter.hpp"

#include "engine/native/NativeCalls.hpp"
#include "nativebridge/AndroidHelper.hpp"

namespace hub {

namespace {
using engine::native::Arg;
engine::native::Ref Obj() { return AndroidHelper::getAdsManagerAndroidObject(); }
}  // namespace

QorAdsVexaAdapter& QorAdsVexaAdapter::getInstance() {
    // Built on the first call and kept until the program ends; the language guarantees a single
    // construction.
    static QorAdsVexaAdapter instance;
    return instance;
}

void QorAdsVexaAdapter::setGameObjName(std::string_view name) { engine::native::CallVoid(Obj(), setGameObjNameMethod, {Arg::Text(name)}); }
// The bool is the native method's own answer, passed on without interpretation.
bool QorAdsVexaAdapter::showAd(std::int32_t adType) { return engine::native::CallBool(Obj(), showAdMethod, {Arg::Int(adType)}); }
void QorAdsVexaAdapter::removeAd(std::int32_t adType) { engine::native::CallVoid(Obj(), removeAdMethod, {Arg::Int(adType)}); }
void QorAdsVexaAdapter::setBannerPosition(std::int32_t adType, std::int32_t position) {
    engine::native::CallVoid(Obj(), setBannerPositionMethod, {Arg::Int(adType), Arg::Int(position)});
}
std::int32_t QorAdsVexaAdapter::getAdBannerWidth(std::int32_t adType) {
    return engine::native::CallInt(Obj(), getAdBannerWidthMethod, {Arg::Int(adType)});
}
std::int32_t QorAdsVexaAdapter::getAdBannerHeight(std::int32_t adType) {
    return engine::native::CallInt(Obj(), getAdBannerHeightMethod, {Arg::Int(adType)});
}
void QorAdsVexaAdapter::recoveryAds() { engine::native::CallVoid(Obj(), recoveryAdsMethod); }
void QorAdsVexaAdapter::interruptAds() { engine::native::CallVoid(Obj(), interruptAdsMethod); }

}  // namespace hub
