#pragma once

#include "engine/native/CallbackMessage.hpp"
#include "engine/native/sim/Delay.hpp"

#include <nlohmann/json_fwd.hpp>

#include <string_view>
#include <vector>

namespace engine::native {
class Runtime;
}

namespace engine::native::sim {

class CallbackScheduler;
struct DeviceProfile;

// What happens around the app on the device's own clock: the network coming and going, and
// the app being sent to the background and brought back. Each change lands in the journal
// as a "device" entry; a change of the network reaches the engine's reachability at once.
class SimEnvironment {
public:
    SimEnvironment(Runtime& runtime, const DeviceProfile& profile, CallbackScheduler& scheduler);

    // Schedules the profile's network changes and pauses, counted from now.
    void Start();

    bool NetworkReachable() const { return reachable_; }
    bool IsWifi() const { return wifi_; }
    void SetNetwork(bool reachable, bool wifi);
    // Sends at once when the network is reachable, else when it next becomes reachable.
    void SendWhenReachable(CallbackMessage message);
    std::size_t WaitingForNetwork() const { return waiting_.size(); }

    void ApplyReachability() const;
    // Something the device did on its own (or for the user), as a "device" journal entry.
    void Record(std::string_view event, nlohmann::json fields) const;

private:
    void Pause(Delay away);
    void Resume();

    Runtime& runtime_;
    const DeviceProfile& profile_;
    CallbackScheduler& scheduler_;
    bool reachable_;
    bool wifi_;
    std::vector<CallbackMessage> waiting_;
};

}  // namespace engine::native::sim
