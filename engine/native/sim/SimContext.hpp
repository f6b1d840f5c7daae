#pragma once

namespace engine::native {
class Runtime;
}

namespace engine::native::sim {

class CallbackScheduler;
struct DeviceProfile;

// What every simulated singleton shares: the runtime it lives in, the profile it answers
// from and the scheduler of its answers.
struct SimContext {
    Runtime& runtime;
    const DeviceProfile& profile;
    CallbackScheduler& scheduler;
};

}  // namespace engine::native::sim
