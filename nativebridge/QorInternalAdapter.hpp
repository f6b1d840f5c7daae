/*
 * Declares the adapter for the device's internal services: a table of native method names,
 * followed by the C++ methods that call them. A caller fetches the single instance and calls a
 * method, which sends the matching name and arguments to the native object and hands back its
 * answer. Requests without a result return as soon as the native call does. The album save and its
 * clock are the exception, with logic and state on the C++ side.
 */
#pragma once

#include "engine/native/Arg.hpp"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hub {

// Calls, by method name, on the native internal-services singleton. Every operation passes
// its arguments in order and returns the native result unchanged; native failures reach the
// caller as engine::native::NativeError. Main thread only.
class QorInternalAdapter {
public:
    // These strings are the names the native methods are called by, so they must match the native
    // side letter for letter. The constants' own names can be changed freely; the text in quotes
    // cannot.
    static constexpr std::string_view kSetGameObjectName = "setGameObjectName";
    static constexpr std::string_view kPopAlertDialog = "popAlertDialog";
    static constexpr std::string_view kShowNetworkAlertDlg = "showNetworkAlertDlg";
    static constexpr std::string_view kCheckNetworkAvailable = "checkNetworkAvailable";
    static constexpr std::string_view kIsTablet = "isTablet";
    static constexpr std::string_view kShowMoreGame = "showMoreGame";
    static constexpr std::string_view kDoNewsBlast = "doNewsBlast";
    static constexpr std::string_view kRefreshDCIM = "refreshDCIM";
    static constexpr std::string_view kGetSdCardPath = "getSdCardPath";
    static constexpr std::string_view kGetAppIconPath = "getAppIconPath";
    static constexpr std::string_view kGetAppName = "getAppName";
    static constexpr std::string_view kMakeToast = "makeToast";
    static constexpr std::string_view kListAssetFiles = "listAssetFiles";
    static constexpr std::string_view kDensityScale = "densityScale";
    static constexpr std::string_view kRateUs = "rateUs";
    static constexpr std::string_view kRateUsInApp = "rateUsInApp";
    // Sent by sendEmail; the C++ method and the native method go by different names here.
    static constexpr std::string_view kSendMailByIntent = "sendMailByIntent";
    static constexpr std::string_view kSendEmailAndFilePic = "sendEmailAndFilePic";
    static constexpr std::string_view kEndSession = "endSession";
    static constexpr std::string_view kShowLoadingView = "showLoadingView";
    // Sent by removeLoadingView.
    static constexpr std::string_view kCloseLoadingView = "closeLoadingView";
    static constexpr std::string_view kGetUserData = "getUserData";
    static constexpr std::string_view kUpdateUserData = "updateUserData";
    static constexpr std::string_view kUserDataSync = "userDataSync";
    // Sent by dataSyncByUserid with the user id as its only argument, while dataSync uses
    // userDataSync with none.
    static constexpr std::string_view kDataManualRestore = "dataManualRestore";
    static constexpr std::string_view kIsAccountLoggedin = "isAccountLoggedin";
    static constexpr std::string_view kGetUserId = "getUserId";
    static constexpr std::string_view kGoAddAccountSetting = "goAddAccountSetting";
    static constexpr std::string_view kGoNetworkSetting = "goNetworkSetting";
    static constexpr std::string_view kIsSystemNotificationAvailable = "isSystemNotificationAvailable";
    static constexpr std::string_view kGetUserNotificationStatus = "getUserNotificationStatus";
    static constexpr std::string_view kEnableNotification = "enableNotification";
    // Keep the spelling as it is: the text is the lookup name, not prose.
    static constexpr std::string_view kDisableNotificaton = "disableNotificaton";
    static constexpr std::string_view kGoNotificationSetting = "goNotificationSetting";
    static constexpr std::string_view kGetFreeSpace = "getFreeSpace";
    static constexpr std::string_view kOpenUrlInAPP = "openUrlInAPP";
    static constexpr std::string_view kIsDebug = "isDebug";
    static constexpr std::string_view kCheckAppVersion = "checkAppVersion";
    // Sent by goAppStore.
    static constexpr std::string_view kGo2MarketDetail = "go2MarketDetail";
    static constexpr std::string_view kRecordVexaException = "recordVexaException";
    static constexpr std::string_view kIsCN = "isCN";
    static constexpr std::string_view kGetAppStoreCode = "getAppStoreCode";
    static constexpr std::string_view kGetAppStoreName = "getAppStoreName";
    static constexpr std::string_view kGetPrivacyUrl = "getPrivacyUrl";
    static constexpr std::string_view kGetTermOfUseUrl = "getTermOfUseUrl";
    static constexpr std::string_view kGetContactUsUrl = "getContactUsUrl";
    // Sent by pickImageFromAlbum.
    static constexpr std::string_view kSelectImageFromAlbum = "selectImageFromAlbum";
    static constexpr std::string_view kGetMainAppDynamicUrls = "getMainAppDynamicUrls";
    static constexpr std::string_view kInAppMsgTriggerEvent = "inAppMsgTriggerEvent";
    static constexpr std::string_view kGetCommonKeyValue = "getCommonKeyValue";
    static constexpr std::string_view kGetCommonKeyValueByIndex = "getCommonKeyValueByIndex";
    static constexpr std::string_view kGetCountryCode = "getCountryCode";
    static constexpr std::string_view kStartToCheckMicrophone = "startToCheckMicrophone";
    static constexpr std::string_view kStopCheckingMicrophone = "stopCheckingMicrophone";
    // Sent by isRated; the native name has no final "d".
    static constexpr std::string_view kIsRate = "isRate";
    static constexpr std::string_view kOpenUrl = "openUrl";
    static constexpr std::string_view kDissmissRateUs = "dissmissRateUs";

    // The only way to get an instance, since the constructor is private.
    static QorInternalAdapter& getInstance();

    // Takes a plain view, so there is always a text to send; the methods with NullableText also
    // accept "no text".
    void setGameObjName(std::string_view name);
    void popAlertDialog(engine::native::NullableText message);
    void showNetworkAlert();
    bool checkNetworkAvailable();
    bool isTablet();
    void showMoreGames();
    void doNewsBlast();
    // Makes no native call, so it has no effect on a news view already requested by doNewsBlast.
    void cancelShowNewsBlast() {}
    void refreshDCIM(engine::native::NullableText fileDir);
    // Empty when the native side returns null, as with the other text getters; test for empty
    // before building a path from it.
    std::string getSdcardPath();
    std::string getAppIconPath();
    std::string getAppName();
    void makeToast(engine::native::NullableText message);
    // The number is the native method's result, passed on as it is; no file names come back
    // through this call.
    std::int32_t listAssetFiles(engine::native::NullableText path);
    // The album save: the written file's path, or nothing when there were no bytes, no
    // storage root, or the file could not be written.
    std::optional<std::string> saveImageToAlbum(std::string_view dir, std::span<const std::uint8_t> data);
    float densityScale();
    void rateUs();
    void rateUsInApp();
    bool isRated();
    void dissmissRateUs();
    void openUrl(engine::native::NullableText url);
    void sendEmail(engine::native::NullableText subject, engine::native::NullableText body);
    void sendEmailAndFilePic(engine::native::NullableText subject, engine::native::NullableText message, engine::native::NullableText imagePath);
    void endSession();
    void showLoadingView();
    void removeLoadingView();
    std::string getUserData();
    // Never returns false: a native failure shows up as an exception, so the result alone cannot
    // be used to detect one.
    bool updateUserData(engine::native::NullableText jsonData);
    void dataSync();
    void dataSyncByUserid(engine::native::NullableText userid);
    bool isAccountAvailable();
    std::string getUserID();
    void goAddAccount();
    void goNetworkSetting();
    bool isSysNotificationEnable();
    bool getUserNotificationStatus();
    void enableNotification();
    void disableNotification();
    void goNotificationSetting();
    // Limited to 32 bits, so the largest value it can report is 2147483647, in the unit the native
    // method uses.
    std::int32_t getFreeSpace();
    void openUrlInApp(engine::native::NullableText url);
    bool isDebug();
    void checkAppVersion();
    void goAppStore();
    // Needs all three texts; pass an empty one where there is nothing to report.
    void recordVexaException(std::string_view name, std::string_view message, std::string_view stackTrace);
    bool isCN();
    std::int32_t getAppStoreCode();
    std::string getAppStoreName();
    std::string getPrivacyUrl();
    std::string getTermOfUseUrl();
    std::string getContactUsUrl();
    // Returns no image. The choice is made later by the user, and PluginManager declares
    // OnPickImageFinished for the answer.
    void pickImageFromAlbum();
    std::string getMainAppUrls();
    // Only a non-empty event name reaches the native side.
    void messageTriggerEvent(engine::native::NullableText eventName);
    std::string getCommonValue();
    // The index is handed to the native method unchanged, so the valid range is decided there.
    std::string getCommonValueByIndex(std::int32_t index);
    std::string getCountryCode();
    // Returns no reading; PluginManager declares MicrophoneStatusInfo for the status messages.
    void startToCheckMicrophone();
    void stopCheckingMicrophone();

    // The clock that names album files (local time); replaceable so a test can hold it still.
    using Clock = std::function<std::time_t()>;
    // Affects the saves that follow; files already written keep their names. Since the instance is
    // shared, a test that sets a clock should pass an empty one afterwards to restore the system
    // time.
    void SetClock(Clock clock);

private:
    QorInternalAdapter() = default;
    // Empty by default, which stands for the system time. It is the only data the adapter keeps
    // from one call to the next.
    Clock clock_;
};

}  // namespace hub
