#pragma once

#include "engine/native/sim/SimSingleton.hpp"

#include <array>
#include <string>
#include <vector>

namespace engine::native::sim {

// "com.common.android.InternalInterfaceManager": device queries, store, sharing, user data,
// notifications, the app-version check and microphone blow detection.
class SimInternalServices : public SimSingleton {
public:
    static constexpr std::string_view kClassName = "com.common.android.InternalInterfaceManager";

    explicit SimInternalServices(SimContext& context);

    // What the user would have seen or the device would have done.
    const std::vector<std::string>& Alerts() const { return alerts_; }
    const std::vector<std::string>& Toasts() const { return toasts_; }
    const std::vector<std::string>& RefreshedFiles() const { return refreshedFiles_; }
    const std::vector<std::array<std::string, 3>>& RecordedExceptions() const { return exceptions_; }
    bool LoadingViewShown() const { return loadingView_; }
    bool NotificationsEnabled() const { return notifications_; }
    const std::string& UserData() const { return userData_; }
    bool MicrophoneChecking() const { return microphoneGroup_ != 0; }
    // The storage root "getSdCardPath" reports (null when the profile has none).
    std::optional<std::string> StorageRoot() const;

protected:
    void DefineMethods() override;

private:
    void DefineQueries();
    void DefineActions();
    void DefineUserAndNotifications();
    void StartMicrophone();

    std::vector<std::string> alerts_;
    std::vector<std::string> toasts_;
    std::vector<std::string> refreshedFiles_;
    std::vector<std::array<std::string, 3>> exceptions_;
    bool loadingView_ = false;
    bool notifications_ = true;
    bool rated_ = false;
    bool registered_ = false;
    std::string userData_;
    CallbackScheduler::Group microphoneGroup_ = 0;
};

}  // namespace engine::native::sim
