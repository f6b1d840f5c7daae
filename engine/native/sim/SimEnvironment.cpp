/*
 * Turns the profile's timeline into scheduled actions that change the network or pause the player.
 * After construction the network state changes only in SetNetwork, which also releases the
 * callbacks that SendWhenReachable held back. Each pause schedules its own resume.
 */
#include "engine/native/sim/SimEnvironment.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Player.hpp"
#include "engine/native/Journal.hpp"
#include "engine/native/Runtime.hpp"
#include "engine/native/sim/CallbackScheduler.hpp"
#include "engine/native/sim/DeviceProfile.hpp"

#include <nlohmann/json.hpp>

namespace engine::native::sim {

namespace {

constexpr std::string_view kForegroundMethod = "OnApplicationWillEnterForeground";

}  // namespace

// The state is only copied here; the engine sees it once ApplyReachability runs.
SimEnvironment::SimEnvironment(Runtime& runtime, const DeviceProfile& profile, CallbackScheduler& scheduler)
    : runtime_(runtime), profile_(profile), scheduler_(scheduler), reachable_(profile.networkReachable), wifi_(profile.wifi) {}

void SimEnvironment::Start() {
    for (const NetworkChange& change : profile_.networkChanges) {
        scheduler_.ScheduleAction(change.at, [this, change] { SetNetwork(change.reachable, change.wifi); });
    }
    for (const AppPause& pause : profile_.pauses) {
        scheduler_.ScheduleAction(pause.at, [this, away = pause.away] { Pause(away); });
    }
}

void SimEnvironment::SetNetwork(bool reachable, bool wifi) {
    // Compared before the state is overwritten: a switch from Wi-Fi to carrier is no return and
    // releases nothing.
    const bool cameBack = reachable && !reachable_;
    reachable_ = reachable;
    wifi_ = wifi;
    ApplyReachability();
    Record("network", {{"reachable", reachable}, {"wifi", wifi}});
    if (!cameBack) return;
    // The list is emptied before sending, so a callback that queues a new message can't disturb
    // the loop. Messages go out in the order they came in.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& message : waiting) runtime_.SendCallback(std::move(message));
}

void SimEnvironment::SendWhenReachable(CallbackMessage message) {
    if (reachable_) runtime_.SendCallback(std::move(message));
    else waiting_.push_back(std::move(message));
}

void SimEnvironment::ApplyReachability() const {
    // Without a network the Wi-Fi flag doesn't matter.
    Application::SetReachability(!reachable_ ? InternetReachability::None
                                 : wifi_     ? InternetReachability::LocalNetwork
                                             : InternetReachability::Carrier);
}

void SimEnvironment::Pause(Delay away) {
    Record("pause", nlohmann::json::object());
    if (Player::Exists()) Player::Current().SetApplicationPause(true);
    // Scheduled even without a player, so the foreground notice still goes out.
    scheduler_.ScheduleAction(away, [this] { Resume(); });
}

void SimEnvironment::Resume() {
    Record("resume", nlohmann::json::object());
    if (Player::Exists()) Player::Current().SetApplicationPause(false);
    // The host activity tells the program by name, like every other native notice.
    runtime_.SendCallback(CallbackMessage{profile_.foregroundTarget, std::string(kForegroundMethod), ""});
}

void SimEnvironment::Record(std::string_view event, nlohmann::json fields) const {
    // Set after the caller's fields, these three keys replace any of the same name.
    fields["kind"] = "device";
    fields["event"] = event;
    fields["frame"] = Player::Exists() ? Player::Current().Clock().frameCount : 0;
    runtime_.GetJournal().Add(std::move(fields));
}

}  // namespace engine::native::sim
