/*
 * Answers the app's calls for device facts, user data, notices and the microphone check. Most
 * queries read the fixed profile directly; values that calls can change are copied into members at
 * construction, updated by the action methods and read back by the queries. Alerts, toasts,
 * refreshed files and exceptions are only collected in lists. Two things send callbacks: the first
 * setGameObjectName, which may queue the user data notice, and the microphone check, which queues
 * its whole series.
 */
#include "engine/native/sim/SimInternalServices.hpp"

#include "engine/core/Application.hpp"
#include "engine/native/sim/DeviceProfile.hpp"
#include "engine/native/sim/SimEnvironment.hpp"

namespace engine::native::sim {

namespace {

Result Text(std::string text) { return Result::Text(std::move(text)); }
Result None() { return Result::None(); }

}  // namespace

// Copies of what calls may change; the profile is const, so updates live only as long as this
// object.
SimInternalServices::SimInternalServices(SimContext& context)
    : SimSingleton(context, std::string(kClassName)),
      notifications_(context.profile.userNotifications),
      rated_(context.profile.rated),
      userData_(context.profile.userData) {}

// The default folder is looked up on each call, and only its path is built here.
std::optional<std::string> SimInternalServices::StorageRoot() const {
    const auto& root = context_.profile.storageRoot;
    if (!root) return std::nullopt;
    if (!root->empty()) return *root;
    return Application::Folders().temporaryCache + "/sdcard";
}

void SimInternalServices::DefineMethods() {
    Method("setGameObjectName", "(T)V", [this](auto args) {
        SetTarget(args[0].TextOrEmpty());
        // The user's data is ready some time after the app first asked for the services.
        if (!registered_ && context_.profile.userDataNotice) {
            const UserDataNotice& notice = *context_.profile.userDataNotice;
            Send(notice.delay, "OnUserDataIsReady", notice.payload);
        }
        // From now on a new registration changes the target but doesn't queue the notice again.
        registered_ = true;
        return None();
    });
    DefineQueries();
    DefineActions();
    DefineUserAndNotifications();
}

void SimInternalServices::DefineQueries() {
    // The handlers hold a reference to the profile, so it must outlive them.
    const DeviceProfile& p = context_.profile;
    // Asks the environment, not the profile, because the network may have changed since the start.
    Method("checkNetworkAvailable", "()Z", [this](auto) { return Result::Bool(context_.environment.NetworkReachable()); });
    Method("isTablet", "()Z", [&p](auto) { return Result::Bool(p.tablet); });
    Method("getSdCardPath", "()T", [this](auto) { return Result::Text(StorageRoot()); });
    Method("getAppIconPath", "()T", [&p](auto) { return Text(p.appIconPath); });
    Method("getAppName", "()T", [&p](auto) { return Text(p.appName); });
    Method("listAssetFiles", "(T)I", [&p](auto) { return Result::Int(p.assetFileCount); });
    Method("densityScale", "()F", [&p](auto) { return Result::Float(p.densityScale); });
    Method("getFreeSpace", "()I", [&p](auto) { return Result::Int(p.freeSpace); });
    Method("isDebug", "()Z", [&p](auto) { return Result::Bool(p.testMode); });
    Method("isCN", "()Z", [&p](auto) { return Result::Bool(p.inChina); });
    Method("getAppStoreCode", "()I", [&p](auto) { return Result::Int(p.storeCode); });
    Method("getAppStoreName", "()T", [&p](auto) { return Text(p.storeName); });
    Method("getPrivacyUrl", "()T", [&p](auto) { return Text(p.privacyUrl); });
    Method("getTermOfUseUrl", "()T", [&p](auto) { return Text(p.termOfUseUrl); });
    Method("getContactUsUrl", "()T", [&p](auto) { return Text(p.contactUsUrl); });
    Method("getMainAppDynamicUrls", "()T", [&p](auto) { return Text(p.serverList); });
    Method("getCommonKeyValue", "()T", [&p](auto) { return Text(p.commonValue); });
    Method("getCommonKeyValueByIndex", "(I)T", [&p](auto args) {
        const auto index = args[0].IntValue();
        // With three values, indexes 0 to 2 give their text, and -1 or 3 gives an empty one. The
        // sign is tested first because a negative index would turn into a huge number in the cast.
        const bool inRange = index >= 0 && static_cast<std::size_t>(index) < p.commonValues.size();
        return Text(inRange ? p.commonValues[static_cast<std::size_t>(index)] : std::string());
    });
    Method("getCountryCode", "()T", [&p](auto) { return Text(p.countryCode); });
    Method("isRate", "()Z", [this](auto) { return Result::Bool(rated_); });
}

void SimInternalServices::DefineActions() {
    Method("popAlertDialog", "(T)V", [this](auto args) {
        alerts_.push_back(args[0].TextOrEmpty());
        return None();
    });
    Method("showNetworkAlertDlg", "()V", [this](auto) {
        // Kept in the same list as the dialog texts, so the list shows the order of all alerts.
        alerts_.emplace_back("network");
        return None();
    });
    Method("makeToast", "(T)V", [this](auto args) {
        toasts_.push_back(args[0].TextOrEmpty());
        return None();
    });
    Method("showLoadingView", "()V", [this](auto) {
        loadingView_ = true;
        return None();
    });
    Method("closeLoadingView", "()V", [this](auto) {
        loadingView_ = false;
        return None();
    });
    Method("refreshDCIM", "(T)V", [this](auto args) {
        refreshedFiles_.push_back(args[0].TextOrEmpty());
        return None();
    });
    Method("recordVexaException", "(TTT)V", [this](auto args) {
        exceptions_.push_back({args[0].TextOrEmpty(), args[1].TextOrEmpty(), args[2].TextOrEmpty()});
        return None();
    });
    // Both ways of rating set the flag that isRate returns; no call clears it again.
    auto rate = [this](auto) {
        rated_ = true;
        return None();
    };
    Method("rateUs", "()V", rate);
    Method("rateUsInApp", "()V", rate);
    // Calls whose only effect is on the device's own screens; the journal shows them.
    for (const char* name : {"showMoreGame", "doNewsBlast", "endSession", "goAddAccountSetting", "goNetworkSetting",
                             "goNotificationSetting", "checkAppVersion", "go2MarketDetail", "selectImageFromAlbum",
                             "dissmissRateUs", "userDataSync"}) {
        Method(name, "()V", [](auto) { return None(); });
    }
    // The names are grouped by signature, so a new name belongs in the loop whose arguments it
    // shares.
    for (const char* name : {"openUrlInAPP", "openUrl", "inAppMsgTriggerEvent", "dataManualRestore"}) {
        Method(name, "(T)V", [](auto) { return None(); });
    }
    Method("sendMailByIntent", "(TT)V", [](auto) { return None(); });
    Method("sendEmailAndFilePic", "(TTT)V", [](auto) { return None(); });
    Method("startToCheckMicrophone", "()V", [this](auto) {
        StartMicrophone();
        return None();
    });
    Method("stopCheckingMicrophone", "()V", [this](auto) {
        // Cancelling drops the readings not yet sent; group 0 then means that no check is running.
        context_.scheduler.Cancel(microphoneGroup_);
        microphoneGroup_ = 0;
        return None();
    });
}

void SimInternalServices::DefineUserAndNotifications() {
    const DeviceProfile& p = context_.profile;
    Method("getUserData", "()T", [this](auto) { return Text(userData_); });
    Method("updateUserData", "(T)V", [this](auto args) {
        // Replaces the member only: the next getUserData returns it, while the profile keeps the
        // starting text.
        userData_ = args[0].TextOrEmpty();
        return None();
    });
    Method("isAccountLoggedin", "()Z", [&p](auto) { return Result::Bool(p.loggedIn); });
    Method("getUserId", "()T", [&p](auto) { return Text(p.userId); });
    Method("isSystemNotificationAvailable", "()Z", [&p](auto) { return Result::Bool(p.systemNotifications); });
    Method("getUserNotificationStatus", "()Z", [this](auto) { return Result::Bool(notifications_); });
    Method("enableNotification", "()V", [this](auto) {
        notifications_ = true;
        return None();
    });
    Method("disableNotificaton", "()V", [this](auto) {
        notifications_ = false;
        return None();
    });
}

void SimInternalServices::StartMicrophone() {
    // A new start replaces a running check.
    context_.scheduler.Cancel(microphoneGroup_);
    // All readings are queued at once under one group, so a single cancel stops the rest. With an
    // empty series nothing is queued and the group number stays until the next start or stop.
    microphoneGroup_ = context_.scheduler.NewGroup();
    const auto& series = context_.profile.microphoneSeries;
    const Delay step = context_.profile.microphoneInterval;
    for (std::size_t i = 0; i < series.size(); ++i) {
        Delay delay = step;
        // Only the amount is scaled; the rest of the delay is copied from the interval. With an
        // interval of 10 frames, three readings come after 10, 20 and 30 frames.
        delay.amount = step.amount * static_cast<double>(i + 1);
        const bool last = i + 1 == series.size();
        // The last reading clears the group, so that a later stop doesn't refer to a check that
        // has run out.
        Send(delay, "MicrophoneStatusInfo", series[i], last ? std::function<void()>([this] { microphoneGroup_ = 0; }) : nullptr,
             microphoneGroup_);
    }
}

}  // namespace engine::native::sim
