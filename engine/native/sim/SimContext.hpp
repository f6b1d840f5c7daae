#pragma once

namespace engine::native {
class Runtime;
}

namespace engine::native::sim {

class CallbackScheduler;
class SimEnvironment;
struct DeviceProfile;

// What every simulated singleton shares: the runtime it lives in, the profile it answers
// from, the scheduler of its answers and the world around the app (network, pauses).
struct SimContext {
    Runtime& runtime;
    const DeviceProfile& profile;
    CallbackScheduler& scheduler;
    SimEnvironment& environment;
};

}  // namespace engine::native::sim
