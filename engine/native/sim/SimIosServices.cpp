/*
 * Answers the iOS service calls from the device profile and records the requested language and
 * store pages. The sign-in, network-check and notification calls have empty bodies, so what
 * follows them comes from the profile's reactions.
 */
#include "engine/native/sim/SimIosServices.hpp"

#include "engine/native/sim/DeviceProfile.hpp"

#include <algorithm>

namespace engine::native::sim {

void SimIosServices::DefineMethods() {
    const DeviceProfile& p = context_.profile;
    for (const char* name : {"startToCheckNetwork", "registerNotification", "signInWithApple", "signInWithFacebook", "signInWithWeChat"}) {
        Method(name, "()V", [](auto) { return Result::None(); });
    }
    Method("setLanguage", "(T)V", [this](auto args) {
        language_ = args[0].TextOrEmpty();
        return Result::None();
    });
    // Only the first of the five arguments is kept; the others do not affect the record.
    Method("openStore", "(TZTTF)V", [this](auto args) {
        openedStores_.push_back(args[0].TextOrEmpty());
        return Result::None();
    });
    Method("isSignedIn", "()I", [&p](auto) { return Result::Int(p.iosSignedIn); });
    Method("isFinishedSignIn", "()Z", [&p](auto) { return Result::Bool(p.iosFinishedSignIn); });
    // Shared by both methods below: an exact, case-sensitive match against the profile's list, so
    // openApp reports true without starting anything.
    auto installed = [&p](auto args) {
        const std::string token = args[0].TextOrEmpty();
        return Result::Bool(std::find(p.iosInstalledApps.begin(), p.iosInstalledApps.end(), token) != p.iosInstalledApps.end());
    };
    Method("hasInstalledApp", "(T)Z", installed);
    Method("openApp", "(T)Z", installed);
}

}  // namespace engine::native::sim
