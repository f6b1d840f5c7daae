/*
 * Routes calls to one of two native targets, or to neither, through small helpers. Query and Act
 * reach the adapter on a device platform; IosVoid and IosBool reach the service object on iOS.
 * Each helper tests the platform before it fetches its target, so elsewhere no native object is
 * looked up. The state kept is the object name, which must be set before saveToAlbum so that its
 * report has a receiver, and the screen size source that serves hasNotch.
 */
#include "nativebridge/InternalSDKManagerScript.hpp"

#include "engine/core/Screen.hpp"
#include "engine/native/NativeCalls.hpp"
#include "engine/native/NativeNames.hpp"
#include "nativebridge/AlbumSaveReport.hpp"
#include "nativebridge/DevicePlatform.hpp"
#include "nativebridge/QorInternalAdapter.hpp"

namespace hub {

namespace {

using engine::native::Arg;

QorInternalAdapter& Adapter() { return QorInternalAdapter::getInstance(); }

// The adapter's answer on a device platform, the default elsewhere.
template <class R, class Call>
R Query(R fallback, Call call) {
    // R is deduced from the fallback, so callers spell out its type, as in std::int32_t{0} or
    // std::string(). The conditional runs only one side: off a device Adapter() is not called at
    // all.
    return IsDevicePlatform() ? call(Adapter()) : fallback;
}

// Runs the call before it returns, which is why the callers' lambdas may capture their parameters
// by reference.
template <class Call>
void Act(Call call) {
    if (IsDevicePlatform()) call(Adapter());
}

// In IosServices().Get() the ScopedRef is a temporary, which lives to the end of the full
// expression and so outlasts the native call. Storing just the result of Get() would lose that
// cover.
engine::native::ScopedRef IosServices() {
    return engine::native::GetStaticObject(InternalSDKManagerScript::kIosServicesClass, engine::native::kInstanceField);
}

// Android is a device platform but not iOS, so there the call does nothing.
void IosVoid(std::string_view method, std::initializer_list<Arg> args = {}) {
    if (IsIOSPlatform()) engine::native::CallVoid(IosServices().Get(), method, args);
}

bool IosBool(std::string_view method, std::initializer_list<Arg> args, bool fallback) {
    return IsIOSPlatform() ? engine::native::CallBool(IosServices().Get(), method, args) : fallback;
}

// A function-local static, built on first use and shared by all instances. Handing out a reference
// lets SetScreenSizeSource replace it in place. The default asks engine::Screen at each call, so a
// resized screen is noticed.
InternalSDKManagerScript::ScreenSizeSource& ScreenSize() {
    static InternalSDKManagerScript::ScreenSizeSource source = [] {
        return std::pair<int, int>{engine::Screen::Width(), engine::Screen::Height()};
    };
    return source;
}

}  // namespace

void InternalSDKManagerScript::setGameObjectNameForInternal(std::string_view name) {
    // Copies the text, since a string_view owns nothing and saveToAlbum reads the name later.
    _gameObjectName = std::string(name);
    Act([&](auto& a) { a.setGameObjName(name); });
}

void InternalSDKManagerScript::popAlertDialog(engine::native::NullableText message) { Act([&](auto& a) { a.popAlertDialog(message); }); }
void InternalSDKManagerScript::showNetworkAlert() { Act([](auto& a) { a.showNetworkAlert(); }); }
// False also comes back where there is no adapter to ask, so off a device it does not mean that
// the network is down.
bool InternalSDKManagerScript::checkNetworkAvailable() { return Query(false, [](auto& a) { return a.checkNetworkAvailable(); }); }
bool InternalSDKManagerScript::isTablet() { return Query(false, [](auto& a) { return a.isTablet(); }); }
void InternalSDKManagerScript::showMoreGames() { Act([](auto& a) { a.showMoreGames(); }); }
void InternalSDKManagerScript::doNewsBlast() { Act([](auto& a) { a.doNewsBlast(); }); }
void InternalSDKManagerScript::refreshDCIM(engine::native::NullableText fileDir) { Act([&](auto& a) { a.refreshDCIM(fileDir); }); }
std::string InternalSDKManagerScript::getSDCardPath() { return Query(std::string(), [](auto& a) { return a.getSdcardPath(); }); }
std::string InternalSDKManagerScript::getAppIconPath() { return Query(std::string(), [](auto& a) { return a.getAppIconPath(); }); }
std::string InternalSDKManagerScript::getAppName() { return Query(std::string(), [](auto& a) { return a.getAppName(); }); }
void InternalSDKManagerScript::makeToast(engine::native::NullableText message) { Act([&](auto& a) { a.makeToast(message); }); }
std::int32_t InternalSDKManagerScript::listAssetFiles(engine::native::NullableText path) {
    return Query(std::int32_t{0}, [&](auto& a) { return a.listAssetFiles(path); });
}

void InternalSDKManagerScript::saveToAlbum(std::span<const std::uint8_t> imageBytes, std::int32_t /*dataLength*/, std::string_view dir) {
    // No report is sent off a device, so a caller there must not wait for the outcome.
    if (!IsDevicePlatform()) return;
    // The save is an argument of the report and so finishes first; its result is what gets
    // reported.
    ReportAlbumSave(_gameObjectName, Adapter().saveImageToAlbum(dir, imageBytes));
}

float InternalSDKManagerScript::densityScale() { return Query(0.0f, [](auto& a) { return a.densityScale(); }); }
void InternalSDKManagerScript::rateUs() { Act([](auto& a) { a.rateUs(); }); }
void InternalSDKManagerScript::startAutoRateUs() { Act([](auto& a) { a.rateUsInApp(); }); }
void InternalSDKManagerScript::sendEmail(engine::native::NullableText subject, engine::native::NullableText body) {
    Act([&](auto& a) { a.sendEmail(subject, body); });
}
void InternalSDKManagerScript::sendEmailAndFilePic(engine::native::NullableText subject, engine::native::NullableText message, engine::native::NullableText fileName) {
    Act([&](auto& a) { a.sendEmailAndFilePic(subject, message, fileName); });
}
void InternalSDKManagerScript::endSession() { Act([](auto& a) { a.endSession(); }); }
void InternalSDKManagerScript::showLoadingView() { Act([](auto& a) { a.showLoadingView(); }); }
void InternalSDKManagerScript::removeLoadingView() { Act([](auto& a) { a.removeLoadingView(); }); }
std::string InternalSDKManagerScript::getUserData() { return Query(std::string(), [](auto& a) { return a.getUserData(); }); }
bool InternalSDKManagerScript::setUserData(engine::native::NullableText jsonData) {
    return Query(false, [&](auto& a) { return a.updateUserData(jsonData); });
}
// Despite the name it also runs on iOS, because Act tests for any device platform.
void InternalSDKManagerScript::dataSyncForAndroid() { Act([](auto& a) { a.dataSync(); }); }
void InternalSDKManagerScript::dataSyncByUserid(engine::native::NullableText userid) { Act([&](auto& a) { a.dataSyncByUserid(userid); }); }
bool InternalSDKManagerScript::isAccountAvailable() { return Query(false, [](auto& a) { return a.isAccountAvailable(); }); }
std::string InternalSDKManagerScript::getUserID() { return Query(std::string(), [](auto& a) { return a.getUserID(); }); }
void InternalSDKManagerScript::goAccountSetting() { Act([](auto& a) { a.goAddAccount(); }); }
void InternalSDKManagerScript::goNetworkSetting() { Act([](auto& a) { a.goNetworkSetting(); }); }
bool InternalSDKManagerScript::isSysNotificationEnabled() { return Query(false, [](auto& a) { return a.isSysNotificationEnable(); }); }
bool InternalSDKManagerScript::isUserNotificationEnabled() { return Query(false, [](auto& a) { return a.getUserNotificationStatus(); }); }
void InternalSDKManagerScript::switchNotificationStatus(bool enabled) {
    // The flag picks one of two adapter calls, so exactly one of them runs on a device.
    Act([&](auto& a) {
        if (enabled) a.enableNotification();
        else a.disableNotification();
    });
}
void InternalSDKManagerScript::goToNotificationSettings() { Act([](auto& a) { a.goNotificationSetting(); }); }
std::int32_t InternalSDKManagerScript::getFreeSpaceSize() { return Query(std::int32_t{0}, [](auto& a) { return a.getFreeSpace(); }); }
void InternalSDKManagerScript::openUrlInApp(engine::native::NullableText url) { Act([&](auto& a) { a.openUrlInApp(url); }); }
// The fallback is true here, unlike in the other yes-or-no queries: off a device the program
// counts as being in test mode.
bool InternalSDKManagerScript::isTestMode() { return Query(true, [](auto& a) { return a.isDebug(); }); }
void InternalSDKManagerScript::checkVersion() { Act([](auto& a) { a.checkAppVersion(); }); }
bool InternalSDKManagerScript::goToAppStore() {
    Act([](auto& a) { a.goAppStore(); });
    return false;
}
void InternalSDKManagerScript::RecordCustomException(std::string_view name, std::string_view message, std::string_view stackTrace) {
    Act([&](auto& a) { a.recordVexaException(name, message, stackTrace); });
}
bool InternalSDKManagerScript::isInCN() { return Query(false, [](auto& a) { return a.isCN(); }); }
std::int32_t InternalSDKManagerScript::getAppStoreCode() { return Query(std::int32_t{0}, [](auto& a) { return a.getAppStoreCode(); }); }
std::string InternalSDKManagerScript::getAppStoreName() {
    return Query(std::string("AppStore"), [](auto& a) { return a.getAppStoreName(); });
}
std::string InternalSDKManagerScript::getPrivacyUrl() { return Query(std::string(), [](auto& a) { return a.getPrivacyUrl(); }); }
std::string InternalSDKManagerScript::getTermOfUseUrl() { return Query(std::string(), [](auto& a) { return a.getTermOfUseUrl(); }); }
std::string InternalSDKManagerScript::getContactUsUrl() { return Query(std::string(), [](auto& a) { return a.getContactUsUrl(); }); }
void InternalSDKManagerScript::pickImageFromAlbum() { Act([](auto& a) { a.pickImageFromAlbum(); }); }
std::string InternalSDKManagerScript::getMainAppUrls() { return Query(std::string(), [](auto& a) { return a.getMainAppUrls(); }); }
void InternalSDKManagerScript::messageTriggerEvent(engine::native::NullableText eventName) {
    Act([&](auto& a) { a.messageTriggerEvent(eventName); });
}
std::string InternalSDKManagerScript::getCommonValue() { return Query(std::string(), [](auto& a) { return a.getCommonValue(); }); }
std::string InternalSDKManagerScript::getCommonValueByIndex(std::int32_t index) {
    return Query(std::string(), [&](auto& a) { return a.getCommonValueByIndex(index); });
}
std::string InternalSDKManagerScript::getCountryCode() { return Query(std::string(), [](auto& a) { return a.getCountryCode(); }); }
void InternalSDKManagerScript::startToCheckMicrophone() { Act([](auto& a) { a.startToCheckMicrophone(); }); }
void InternalSDKManagerScript::stopCheckingMicrophone() { Act([](auto& a) { a.stopCheckingMicrophone(); }); }

bool InternalSDKManagerScript::IsNotchAspect(int width, int height) {
    // Rejects zero and negative sizes first, which also keeps the divisions below away from zero.
    if (width <= 0 || height <= 0) return false;
    // Doubles keep the fraction: 2340 x 1080 gives about 2.17 and passes, where int division would
    // give 2 and fail. Exactly 2.0, as in 2160 x 1080, is not enough. Testing both quotients makes
    // 1080 x 2340 pass as well.
    const double w = width;
    const double h = height;
    return w / h > 2.0 || h / w > 2.0;
}

void InternalSDKManagerScript::SetScreenSizeSource(ScreenSizeSource source) {
    // An empty std::function would throw when hasNotch calls it, so passing one puts the default
    // source back. The change holds for all instances.
    ScreenSize() = source ? std::move(source) : [] {
        return std::pair<int, int>{engine::Screen::Width(), engine::Screen::Height()};
    };
}

bool InternalSDKManagerScript::hasNotch() {
    if (IsDevicePlatform()) return false;
    // The first pair of parentheses fetches the source and the second runs it, so the size is read
    // afresh at each call.
    const auto [width, height] = ScreenSize()();
    return IsNotchAspect(width, height);
}

// The string names the method on the iOS side and must stay as it is if the C++ method is renamed.
void InternalSDKManagerScript::startToCheckNetwork() { IosVoid("startToCheckNetwork"); }
void InternalSDKManagerScript::registerNotification() { IosVoid("registerNotification"); }
void InternalSDKManagerScript::setLanguage(engine::native::NullableText language) { IosVoid("setLanguage", {Arg::TextOrNull(language)}); }
void InternalSDKManagerScript::SignInWithApple() { IosVoid("signInWithApple"); }
void InternalSDKManagerScript::SignInWithFacebook() { IosVoid("signInWithFacebook"); }
void InternalSDKManagerScript::SignInWithWeChat() { IosVoid("signInWithWeChat"); }
void InternalSDKManagerScript::OpenStore(engine::native::NullableText storeId, bool inapp, engine::native::NullableText ct, engine::native::NullableText pt, float offsetY) {
    // The arguments travel by position, so their order is part of the agreement with the iOS
    // method.
    IosVoid("openStore", {Arg::TextOrNull(storeId), Arg::Bool(inapp), Arg::TextOrNull(ct), Arg::TextOrNull(pt), Arg::Float(offsetY)});
}
std::int32_t InternalSDKManagerScript::IsSignedIn() {
    // Tests the platform itself, as the helpers cover just void and bool results. Off iOS, Android
    // included, the answer is -1; being nonzero, it would pass a plain truth test as a yes.
    return IsIOSPlatform() ? engine::native::CallInt(IosServices().Get(), "isSignedIn") : -1;
}
bool InternalSDKManagerScript::IsFinishedSignIn() { return IosBool("isFinishedSignIn", {}, false); }
bool InternalSDKManagerScript::HasInstalledApp(engine::native::NullableText token) { return IosBool("hasInstalledApp", {Arg::TextOrNull(token)}, false); }
bool InternalSDKManagerScript::OpenApp(engine::native::NullableText token) { return IosBool("openApp", {Arg::TextOrNull(token)}, false); }

}  // namespace hub
