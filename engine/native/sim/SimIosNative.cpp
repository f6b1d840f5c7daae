/*
 * Answers the iOS haptic and device-kind calls: haptic requests are only recorded, in call order,
 * while both yes/no answers are read from the profile at each call.
 */
#include "engine/native/sim/SimIosNative.hpp"

#include "engine/native/sim/DeviceProfile.hpp"

namespace engine::native::sim {

void SimIosNative::DefineMethods() {
    const DeviceProfile& p = context_.profile;
    Method("startHapticFeedback", "(I)V", [this](auto args) {
        haptics_.push_back(args[0].IntValue());
        return Result::None();
    });
    Method("greaterIOS14", "()Z", [&p](auto) { return Result::Bool(p.iosGreater14); });
    Method("deviceIsPhone", "()Z", [&p](auto) { return Result::Bool(p.iosIsPhone); });
}

}  // namespace engine::native::sim
