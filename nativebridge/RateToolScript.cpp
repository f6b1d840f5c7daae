/*
 * Puts an IsDevicePlatform() test in front of each call to the internal services adapter, so off a
 * device the requests do nothing.
 */
#include "nativebridge/RateToolScript.hpp"

#include "nativebridge/DevicePlatform.hpp"
#include "nativebridge/QorInternalAdapter.hpp"

namespace hub {

void RateToolScript::SetGameObjectNameForRT(std::string_view name) {
    if (IsDevicePlatform()) QorInternalAdapter::getInstance().setGameObjName(name);
}

void RateToolScript::RateForID(std::string_view /*id*/, std::string_view /*alterMessage*/) {
    if (IsDevicePlatform()) QorInternalAdapter::getInstance().rateUs();
}

// The && stops early off a device: the answer is false and the adapter is not touched.
bool RateToolScript::HasRated() { return IsDevicePlatform() && QorInternalAdapter::getInstance().isRated(); }

void RateToolScript::OpenUrl(engine::native::NullableText url) {
    if (IsDevicePlatform()) QorInternalAdapter::getInstance().openUrl(url);
}

}  // namespace hub
