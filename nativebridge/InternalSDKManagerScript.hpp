#pragma once

#include "engine/native/Arg.hpp"
#include "nativebridge/ExceptionParser.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace hub {

// The facade of the native internal services. On a device platform (android, ios) every
// operation forwards to QorInternalAdapter; elsewhere it calls nothing and returns its
// default. The operations of the iOS build reach the simulated iOS class "ios.InternalServices"
// on ios and return fixed results everywhere else.
class InternalSDKManagerScript {
public:
    static constexpr std::string_view kIosServicesClass = "ios.InternalServices";

    ExceptionParser parser;

    // Stores the name on every platform; registers it natively on a device platform.
    void setGameObjectNameForInternal(std::string_view name);
    const std::string& GameObjectName() const { return _gameObjectName; }

    void popAlertDialog(engine::native::NullableText message);
    void showNetworkAlert();
    bool checkNetworkAvailable();
    bool isTablet();
    void showMoreGames();
    void doNewsBlast();
    void refreshDCIM(engine::native::NullableText fileDir);
    std::string getSDCardPath();
    std::string getAppIconPath();
    std::string getAppName();
    void makeToast(engine::native::NullableText message);
    std::int32_t listAssetFiles(engine::native::NullableText path);
    // Saves the bytes into the folder dir under the storage root and tells the registered
    // object "OnSaveImageSuccessed" or "OnSaveImageFailed". dataLength is not used.
    void saveToAlbum(std::span<const std::uint8_t> imageBytes, std::int32_t dataLength, std::string_view dir);
    float densityScale();
    void rateUs();
    void startAutoRateUs();
    void sendEmail(engine::native::NullableText subject, engine::native::NullableText body);
    void sendEmailAndFilePic(engine::native::NullableText subject, engine::native::NullableText message, engine::native::NullableText fileName);
    void endSession();
    void showLoadingView();
    void removeLoadingView();
    std::string getUserData();
    bool setUserData(engine::native::NullableText jsonData);
    void dataSyncForAndroid();
    void dataSyncByUserid(engine::native::NullableText userid);
    bool isAccountAvailable();
    std::string getUserID();
    void goAccountSetting();
    void goNetworkSetting();
    bool isSysNotificationEnabled();
    bool isUserNotificationEnabled();
    void switchNotificationStatus(bool enabled);
    void goToNotificationSettings();
    std::int32_t getFreeSpaceSize();
    void openUrlInApp(engine::native::NullableText url);
    bool isTestMode();
    void checkVersion();
    bool goToAppStore();
    void RecordCustomException(std::string_view name, std::string_view message, std::string_view stackTrace);
    bool isInCN();
    std::int32_t getAppStoreCode();
    std::string getAppStoreName();
    std::string getPrivacyUrl();
    std::string getTermOfUseUrl();
    std::string getContactUsUrl();
    void pickImageFromAlbum();
    std::string getMainAppUrls();
    void messageTriggerEvent(engine::native::NullableText eventName);
    std::string getCommonValue();
    std::string getCommonValueByIndex(std::int32_t index);
    std::string getCountryCode();
    void startToCheckMicrophone();
    void stopCheckingMicrophone();

    // Off a device platform: whether the screen is more than twice as long as it is wide.
    bool hasNotch();

    // Operations of the iOS build.
    void startToCheckNetwork();
    void registerNotification();
    void setLanguage(engine::native::NullableText language);
    void SignInWithApple();
    void SignInWithFacebook();
    void SignInWithWeChat();
    void OpenStore(engine::native::NullableText storeId, bool inapp, engine::native::NullableText ct, engine::native::NullableText pt, float offsetY);
    std::int32_t IsSignedIn();
    bool IsFinishedSignIn();
    bool HasInstalledApp(engine::native::NullableText token);
    bool OpenApp(engine::native::NullableText token);

    // Where hasNotch reads the screen size in pixels (width, height).
    using ScreenSizeSource = std::function<std::pair<int, int>()>;
    static void SetScreenSizeSource(ScreenSizeSource source);
    static bool IsNotchAspect(int width, int height);

private:
    std::string _gameObjectName;
};

}  // namespace hub
