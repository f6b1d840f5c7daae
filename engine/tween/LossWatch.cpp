/*
 * Balances the ids handed out between two calls against the live count.
 */
#include "engine/tween/LossWatch.hpp"

#include <cstdint>

namespace engine {

bool LossWatch::SomeMayHaveGone() {
    const Object probe;
    const InstanceId id = probe.GetInstanceId();
    const std::size_t live = ObjectRegistry::LiveCount();  // the probe included
    bool mayHaveGone = true;
    if (primed_ && id > lastProbe_) {
        const auto made = static_cast<std::int64_t>(id - lastProbe_);
        // Probe 10 with 5 live, then probe 13 with 7 live: 5 + 3 - 7 = 1, the old probe alone.
        const auto gone = static_cast<std::int64_t>(lastLive_) + made - static_cast<std::int64_t>(live);
        mayHaveGone = gone != 1;  // the last probe went, and nothing else
    }
    primed_ = true;
    lastProbe_ = id;
    lastLive_ = live;
    return mayHaveGone;
}

}  // namespace engine
