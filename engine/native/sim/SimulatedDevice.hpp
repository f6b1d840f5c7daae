#pragma once

#include "engine/native/Runtime.hpp"
#include "engine/native/sim/CallbackScheduler.hpp"
#include "engine/native/sim/DeviceProfile.hpp"
#include "engine/native/sim/SimContext.hpp"
#include "engine/native/sim/SimEnvironment.hpp"

#include <filesystem>
#include <memory>

namespace engine::native {
class Journal;
}

namespace engine::native::sim {

class SimActivity;
class SimAdvertising;
class SimAnalytics;
class SimInternalServices;
class SimIosNative;
class SimIosServices;
class SimMoreGames;
class SimPermissions;
class SimSdkUtility;

// A device for hosts without the real SDK: it owns a native runtime (installed as the
// current one), defines every native class the program calls, answers from a profile and
// sends the asynchronous answers on time. Create it after the player, or attach it later
// with GetRuntime().AttachTo(player).
class SimulatedDevice {
public:
    explicit SimulatedDevice(DeviceProfile profile = DeviceProfile::Default());
    ~SimulatedDevice();
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    Runtime& GetRuntime() { return runtime_; }
    Journal& GetJournal() { return runtime_.GetJournal(); }
    const DeviceProfile& Profile() const { return profile_; }

    // Writes the journal / the analytics events as JSON lines (false and an error line when
    // the file cannot be written).
    bool OpenJournalFile(const std::filesystem::path& path);
    bool OpenAnalyticsFile(const std::filesystem::path& path);

    // Hands the engine what the profile says of the device: internet reachability, system
    // language, screen density and the hardware facts. The constructor does it once; the
    // destructor puts the engine's defaults back.
    void ApplyToEngine() const;

    // Network state as the device sees it now (the profile's changes move it over time).
    bool NetworkReachable() const { return environment_.NetworkReachable(); }
    bool IsWifi() const { return environment_.IsWifi(); }
    SimEnvironment& Environment() { return environment_; }
    // Answers scheduled but not yet sent.
    std::size_t PendingAnswers() const { return scheduler_.Pending(); }

    SimInternalServices& Internal() { return *internal_; }
    SimAdvertising& Advertising() { return *advertising_; }
    SimAnalytics& Analytics() { return *analytics_; }
    SimPermissions& Permissions() { return *permissions_; }
    SimMoreGames& MoreGames() { return *moreGames_; }
    SimSdkUtility& SdkUtility() { return *sdkUtility_; }
    SimActivity& Activity() { return *activity_; }
    SimIosServices& IosServices() { return *iosServices_; }
    SimIosNative& IosNative() { return *iosNative_; }

private:
    Runtime runtime_;
    DeviceProfile profile_;
    CallbackScheduler scheduler_;
    SimEnvironment environment_;
    SimContext context_;
    std::unique_ptr<SimInternalServices> internal_;
    std::unique_ptr<SimAdvertising> advertising_;
    std::unique_ptr<SimAnalytics> analytics_;
    std::unique_ptr<SimPermissions> permissions_;
    std::unique_ptr<SimMoreGames> moreGames_;
    std::unique_ptr<SimSdkUtility> sdkUtility_;
    std::unique_ptr<SimActivity> activity_;
    std::unique_ptr<SimIosServices> iosServices_;
    std::unique_ptr<SimIosNative> iosNative_;
    Runtime::TickerId ticker_ = 0;
};

}  // namespace engine::native::sim
