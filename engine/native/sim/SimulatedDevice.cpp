/*
 * Builds the simulated device and ties its lifetime to global engine state. The constructor
 * creates the shared parts, installs the native classes, adds the profile's failures, and then
 * hooks the scheduler to the runtime's ticks, which drive the delayed answers. The profile is
 * applied to the engine before the environment starts. Destruction unhooks the ticker and resets
 * the engine settings.
 */
#include "engine/native/sim/SimulatedDevice.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/DeviceFacts.hpp"
#include "engine/core/Screen.hpp"
#include "engine/native/Journal.hpp"
#include "engine/native/sim/SimActivity.hpp"
#include "engine/native/sim/SimAdvertising.hpp"
#include "engine/native/sim/SimAnalytics.hpp"
#include "engine/native/sim/SimInternalServices.hpp"
#include "engine/native/sim/SimIosNative.hpp"
#include "engine/native/sim/SimIosServices.hpp"
#include "engine/native/sim/SimMoreGames.hpp"
#include "engine/native/sim/SimPermissions.hpp"
#include "engine/native/sim/SimSdkUtility.hpp"

namespace engine::native::sim {

// Members are initialized in their declaration order in the header, whatever the order here. The
// context needs the runtime, profile, scheduler and environment before it, and internal_ must
// exist before sdkUtility_ and iosServices_, which keep a reference to it.
SimulatedDevice::SimulatedDevice(DeviceProfile profile)
    : profile_(std::move(profile)),
      scheduler_(runtime_),
      environment_(runtime_, profile_, scheduler_),
      context_{runtime_, profile_, scheduler_, environment_},
      internal_(std::make_unique<SimInternalServices>(context_)),
      advertising_(std::make_unique<SimAdvertising>(context_)),
      analytics_(std::make_unique<SimAnalytics>(context_)),
      permissions_(std::make_unique<SimPermissions>(context_)),
      moreGames_(std::make_unique<SimMoreGames>(context_)),
      sdkUtility_(std::make_unique<SimSdkUtility>(context_, *internal_)),
      activity_(std::make_unique<SimActivity>(context_)),
      iosServices_(std::make_unique<SimIosServices>(context_, *internal_)),
      iosNative_(std::make_unique<SimIosNative>(context_)) {
    internal_->Install();
    advertising_->Install();
    analytics_->Install();
    permissions_->Install();
    moreGames_->Install();
    sdkUtility_->Install();
    activity_->Install();
    iosServices_->Install();
    iosNative_->Install();
    for (const auto& failure : profile_.failures) {
        runtime_.InjectFailure(failure.className, failure.method, failure.message, failure.times);
    }
    // The callback captures this, so the returned id is kept for the destructor to remove it.
    ticker_ = runtime_.AddTicker([this](const FrameClock& clock) { scheduler_.Tick(clock); });
    ApplyToEngine();
    environment_.Start();
}

SimulatedDevice::~SimulatedDevice() {
    // Runs while all members are still alive, so no tick can reach the scheduler once they start
    // to go. The engine settings below are static and would otherwise outlive the device.
    runtime_.RemoveTicker(ticker_);
    Application::ResetDeviceState();
    DeviceFacts::Reset();
    Screen::SetDpi(Screen::kDefaultDpi);
}

void SimulatedDevice::ApplyToEngine() const {
    environment_.ApplyReachability();
    Application::SetSystemLanguage(profile_.language);
    // 160 dpi is Android's baseline density, so a scale of 2.0 gives 320 dpi.
    Screen::SetDpi(160.0f * profile_.densityScale);
    // Designated initializers must follow the declaration order of the fields in DeviceFacts.
    DeviceFacts::Set(DeviceFacts{
        .graphicsInterface = profile_.graphicsInterface,
        .graphicsVendor = profile_.graphicsVendor,
        .graphicsVendorId = profile_.graphicsVendorId,
        .graphicsMemoryMB = profile_.graphicsMemoryMB,
        .systemMemoryMB = profile_.systemMemoryMB,
        .processorCount = profile_.processorCount,
        .qualityLevelNames = profile_.qualityLevelNames,
    });
}

bool SimulatedDevice::OpenJournalFile(const std::filesystem::path& path) { return runtime_.GetJournal().OpenFile(path); }

bool SimulatedDevice::OpenAnalyticsFile(const std::filesystem::path& path) { return analytics_->OpenFile(path); }

}  // namespace engine::native::sim
