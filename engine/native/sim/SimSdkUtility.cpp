/*
 * Counts the readiness notices; the profile's reactions supply the answers after each count.
 */
#include "engine/native/sim/SimSdkUtility.hpp"

namespace engine::native::sim {

void SimSdkUtility::DefineMethods() {
    Method("vexaIsReady", "()V", [this](auto) {
        ++readyNotices_;
        return Result::None();
    });
}

}  // namespace engine::native::sim
