/*
 * Turns each permission request into one delayed callback, whose method name carries the verdict.
 */
#include "engine/native/sim/SimPermissions.hpp"

#include "engine/native/sim/DeviceProfile.hpp"

namespace engine::native::sim {

void SimPermissions::DefineMethods() {
    Method("setGameObjectName", "(T)V", [this](auto args) {
        SetTarget(args[0].TextOrEmpty());
        return Result::None();
    });
    Method("requestRuntimePermissionsForVexa3D", "(IJ)V", [this](auto args) {
        const auto code = args[0].IntValue();
        // One shared bit denies the whole request: asking for 6 when the profile denies 2 gives 6
        // & 2 = 2, so it is denied. A request of 0 is granted.
        const bool denied = (args[1].LongValue() & context_.profile.deniedPermissions) != 0;
        Send(context_.profile.permissionDelay, denied ? "onPermissionDenied" : "onPermissionGranted", std::to_string(code));
        return Result::None();
    });
}

}  // namespace engine::native::sim
