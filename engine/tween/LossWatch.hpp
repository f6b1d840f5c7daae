#pragma once

#include "engine/core/Object.hpp"

#include <cstddef>

namespace engine {

// Tells whether any object may have been destroyed since the last look, so that a frame in
// which none was need not look up every tween's target. Each look makes a probe object: ids
// are handed out in rising order and never reused, so the objects made since the last look
// are at most the difference of the probes' ids, and the live count falls short of the old
// count plus those exactly by the objects that died (the old probe among them). Ids that skip
// only make the answer "maybe" more often, never "no" wrongly. Main thread only.
class LossWatch {
public:
    // True on the first look, and whenever some object besides the last probe went.
    bool SomeMayHaveGone();

private:
    bool primed_ = false;
    InstanceId lastProbe_ = kNoInstance;
    std::size_t lastLive_ = 0;
};

}  // namespace engine
