// Temporary until the native bridge lands: the device calls reach nothing yet.
#include "shell/AppConst.hpp"
#include "shell/Util.hpp"

namespace hub {
bool AppConst::IsNativeTestMode() { return false; }
void Util::SendEventMap(std::string_view, const std::map<std::string, std::string>*) {}
void Util::SendCanShowInterstitialAd(bool) {}
void Util::HasVibrator() {}
void Util::Vibrate(std::int64_t) {}
}  // namespace hub
