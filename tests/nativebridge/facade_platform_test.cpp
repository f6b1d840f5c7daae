/*
 * Checks what the native facades do on each platform. In the editor and on the desktop they return
 * fixed defaults and leave the native side alone, even with no runtime present; on Android and iOS
 * they return the native values. CallEverything runs the operations for the off-device tests, a
 * table of lambdas and method names covers the mapping to native methods, and the simulated
 * device's journal is the evidence for both. The last test follows how long native handles are
 * kept.
 */
#include "engine/native/NativeError.hpp"
#include "engine/native/Runtime.hpp"
#include "nativebridge/AnalyticsSDKScript.hpp"
#include "nativebridge/IOSNative.hpp"
#include "nativebridge/InternalSDKManagerScript.hpp"
#include "nativebridge/MoreGameManagerScript.hpp"
#include "nativebridge/NewsBlastScript.hpp"
#include "nativebridge/RateToolScript.hpp"
#include "nativebridge/RuntimePermissionScript.hpp"
#include "nativebridge/ShareControllerScript.hpp"
#include "shell/Util.hpp"
#include "tests/nativebridge/BridgeFixture.hpp"

#include <functional>

namespace {

using engine::Platform;
using hub::InternalSDKManagerScript;

class FacadePlatformTest : public hub::test::BridgeFixture {};

// Every facade operation, run for its effect; the queries are checked separately.
void CallEverything() {
    // Results are dropped here, so only an exception or a journal entry can show that something
    // went wrong. Both off-device tests depend on this list, and an operation left out of it and
    // of the queries goes unchecked there.
    InternalSDKManagerScript internal;
    const std::uint8_t png[] = {1, 2, 3};
    internal.setGameObjectNameForInternal("[PluginManager]");
    internal.popAlertDialog("a");
    internal.showNetworkAlert();
    internal.showMoreGames();
    internal.doNewsBlast();
    internal.refreshDCIM("/x");
    internal.makeToast("t");
    internal.saveToAlbum(png, 3, "Pics");
    internal.rateUs();
    internal.startAutoRateUs();
    internal.sendEmail("s", "b");
    internal.sendEmailAndFilePic("s", "m", "/f.png");
    internal.endSession();
    internal.showLoadingView();
    internal.removeLoadingView();
    internal.dataSyncForAndroid();
    internal.dataSyncByUserid("u");
    internal.goAccountSetting();
    internal.goNetworkSetting();
    internal.switchNotificationStatus(true);
    internal.goToNotificationSettings();
    internal.openUrlInApp("http://x");
    internal.checkVersion();
    internal.RecordCustomException("E", "m", "s");
    internal.pickImageFromAlbum();
    internal.messageTriggerEvent("e");
    internal.startToCheckMicrophone();
    internal.stopCheckingMicrophone();
    internal.startToCheckNetwork();
    internal.registerNotification();
    internal.setLanguage("zh");
    internal.SignInWithApple();
    internal.OpenStore("id", true, "ct", "pt", 1.0f);
    hub::AnalyticsSDKScript analytics;
    analytics.StartSession(hub::AnalyticsType::AT_FLURRY | hub::AnalyticsType::AT_GOOGLE);
    analytics.StartAllSessions();
    analytics.SendEvent("a", "l");
    analytics.SendEvent("c", "a", "l", 5);
    analytics.SendEvent("e", std::map<std::string, std::string>{{"k", "v"}});
    analytics.SendScreenEvent("s");
    analytics.SendSubAppName("n");
    analytics.SetDebugMode(true);
    analytics.SetUserProperty("k", "v");
    analytics.EndSession();
    hub::RateToolScript rate;
    rate.SetGameObjectNameForRT("[PluginManager]");
    rate.RateForID("id", "msg");
    rate.OpenUrl("http://x");
    hub::NewsBlastScript news;
    news.SetGameObjectNameForNB("[PluginManager]");
    news.StartNews(true);
    hub::ShareControllerScript share;
    share.SetGameObjectNameForShare("[PluginManager]");
    share.ShareToAll("m", "/p.png");
    share.ShareToEmail("s", "m", "/p.png");
    hub::RuntimePermissionScript::getInstance().setGameObjectName("[PluginManager]");
    hub::RuntimePermissionScript::getInstance().requestRuntimePermissions(100, hub::PERMISSION::kCamera);
    hub::MoreGameManagerScript more;
    more.setGameObjectNameForMGM("[MoreGameButton]");
    more.refresh();
    more.show(hub::MGAT_EXPAND);
    more.clickedMoreGameButton(1);
    more.moreGameIconChanged(1);
    hub::Util::SendCanShowInterstitialAd(true);
    hub::Util::HasVibrator();
    hub::Util::Vibrate(20);
}

TEST_F(FacadePlatformTest, OffADevicePlatformEveryFacadeReturnsItsDefaultLookingNothingUp) {
    for (auto platform : {Platform::Editor, Platform::Desktop}) {
        SCOPED_TRACE(std::string(engine::ToString(platform)));
        engine::Application::SetPlatform(platform);
        // Cleared for each platform, so entries from one pass cannot be blamed on the next. It has
        // to come before CallEverything, as the check at the end of the loop covers that call too.
        Journal().Clear();
        CallEverything();

        InternalSDKManagerScript internal;
        hub::MoreGameManagerScript more;
        const std::uint8_t png[] = {1};
        // Some defaults are not empty or false: test mode is on, the store has a name, and the
        // sign-in state is -1, which differs from both 0 and 1.
        EXPECT_TRUE(internal.isTestMode());
        EXPECT_EQ(internal.getAppStoreName(), "AppStore");
        EXPECT_FALSE(internal.goToAppStore());
        EXPECT_FALSE(internal.setUserData("{}"));
        EXPECT_EQ(internal.IsSignedIn(), -1);
        // The list is built before the loop starts, so the queries have all run by then, and a
        // failure names the platform but not the query.
        for (bool answer : {internal.checkNetworkAvailable(), internal.isTablet(), internal.isAccountAvailable(),
                            internal.isSysNotificationEnabled(), internal.isUserNotificationEnabled(), internal.isInCN(),
                            internal.IsFinishedSignIn(), internal.HasInstalledApp("t"), internal.OpenApp("t"),
                            hub::RateToolScript().HasRated(), hub::IOSNative::GreaterIOS_14(), hub::IOSNative::DeviceIsPhone()}) {
            EXPECT_FALSE(answer);
        }
        // A braced list needs one element type, so only queries returning std::string fit here.
        // The range-for keeps the temporary strings alive while text refers to them.
        for (const std::string& text : {internal.getSDCardPath(), internal.getAppIconPath(), internal.getAppName(),
                                        internal.getUserData(), internal.getUserID(), internal.getPrivacyUrl(),
                                        internal.getTermOfUseUrl(), internal.getContactUsUrl(), internal.getMainAppUrls(),
                                        internal.getCommonValue(), internal.getCommonValueByIndex(0), internal.getCountryCode(),
                                        more.getButtonImagePath(), more.getDefaultAppIconPath(), more.getFirstAppIconPath(),
                                        more.getSmallButtonImagePath()}) {
            EXPECT_EQ(text, "");
        }
        // This is an optional, so it cannot join the list above; having no value is a different
        // answer from an empty path.
        EXPECT_EQ(more.getIconsPath(), std::nullopt);
        // Three numeric defaults are checked as one sum, which stays 0 as long as each of them is
        // 0.
        EXPECT_EQ(internal.listAssetFiles("x") + internal.getFreeSpaceSize() + internal.getAppStoreCode(), 0);
        EXPECT_EQ(internal.densityScale(), 0.0f);
        EXPECT_TRUE(hub::AnalyticsSDKScript().GetDebugMode());
        // A non-empty buffer is passed, so the missing result comes from the platform, not from
        // the input.
        EXPECT_EQ(hub::ShareControllerScript().SaveImage("Pics", png, 1), std::nullopt);

        // The streamed message is built only on failure, when the journal has a first entry; on
        // success front() is not reached.
        EXPECT_EQ(Journal().Size(), 0u) << Journal().Entries().front().dump();
    }
}

TEST_F(FacadePlatformTest, OffADevicePlatformNothingFailsEvenWithoutANativeRuntime) {
    // This takes the native runtime away. The device pointer is null from here on, so Journal()
    // must not be called in this test.
    device.reset();
    engine::Application::SetPlatform(Platform::Desktop);
    EXPECT_NO_THROW(CallEverything());
    EXPECT_TRUE(InternalSDKManagerScript().isTestMode());
    engine::Application::SetPlatform(Platform::Android);
    // The same query with the same missing runtime fails once the platform is Android, which shows
    // that the platform, not the presence of a runtime, decides which way a facade goes.
    EXPECT_THROW(InternalSDKManagerScript().isTestMode(), engine::native::NativeError);
}

TEST_F(FacadePlatformTest, OnDevicePlatformsTheFacadesAnswerWithTheNativeValues) {
    // The two notification settings differ from each other, so a swapped pair of queries would
    // show. server_list is itself JSON held as text, hence the escaped quotes, and comes back
    // unparsed.
    Use(R"({"test_mode": true, "in_china": true, "country_code": "CN", "server_list": "{\"urls\":[]}",
            "app": {"name": "Hub", "icon_path": "/icon.png", "store_code": 7, "store_name": "Huawei",
                    "privacy_url": "p", "term_of_use_url": "t", "contact_us_url": "c"},
            "device": {"tablet": true, "density_scale": 3.0, "free_space": 12, "asset_file_count": 4},
            "user": {"data": "d", "id": "u1", "logged_in": true, "system_notifications": false, "user_notifications": true},
            "common_value": "cv", "common_values": ["x"], "network": {"reachable": false}})");
    // Both platforms share one device, so what the first pass stores is still there in the second.
    for (auto platform : {Platform::Android, Platform::IOS}) {
        SCOPED_TRACE(std::string(engine::ToString(platform)));
        engine::Application::SetPlatform(platform);
        InternalSDKManagerScript internal;
        EXPECT_TRUE(internal.isTestMode());
        EXPECT_TRUE(internal.isInCN());
        EXPECT_TRUE(internal.isTablet());
        EXPECT_TRUE(internal.isAccountAvailable());
        EXPECT_FALSE(internal.isSysNotificationEnabled());
        EXPECT_TRUE(internal.isUserNotificationEnabled());
        EXPECT_FALSE(internal.checkNetworkAvailable());
        EXPECT_EQ(internal.getCountryCode(), "CN");
        EXPECT_EQ(internal.getMainAppUrls(), "{\"urls\":[]}");
        EXPECT_EQ(internal.getAppName(), "Hub");
        EXPECT_EQ(internal.getAppIconPath(), "/icon.png");
        EXPECT_EQ(internal.getAppStoreCode(), 7);
        EXPECT_EQ(internal.getAppStoreName(), "Huawei");
        EXPECT_EQ(internal.getPrivacyUrl() + internal.getTermOfUseUrl() + internal.getContactUsUrl(), "ptc");
        EXPECT_FLOAT_EQ(internal.densityScale(), 3.0f);
        EXPECT_EQ(internal.getFreeSpaceSize(), 12);
        EXPECT_EQ(internal.listAssetFiles("Lua"), 4);
        EXPECT_EQ(internal.getUserID(), "u1");
        EXPECT_EQ(internal.getCommonValue(), "cv");
        EXPECT_EQ(internal.getCommonValueByIndex(0), "x");
        // The answer is false here as it is off the device, so the return value alone does not
        // show that the native side was asked. The method table in the next test does.
        EXPECT_FALSE(internal.goToAppStore());
        EXPECT_TRUE(internal.setUserData("new"));
        // Read only after the write, because in the second pass the profile's "d" has already been
        // replaced by "new".
        EXPECT_EQ(internal.getUserData(), "new");
        // The profile names no notch, so this relies on the simulated device's default.
        EXPECT_FALSE(internal.hasNotch());
    }
}

// Which native method each facade operation reaches.
TEST_F(FacadePlatformTest, EachOperationCallsItsNativeMethod) {
    InternalSDKManagerScript internal;
    // The names are compared letter for letter, so unusual spellings have to stay as they are on
    // both sides. One argument can choose between two methods, as switchNotificationStatus does
    // with true and false, and a facade can end in a method with quite another name:
    // ShareToTwitter reaches sendEmailAndFilePic. A new operation needs a row here to be covered.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { internal.setGameObjectNameForInternal("n"); }, "setGameObjectName"},
        {[&] { internal.showNetworkAlert(); }, "showNetworkAlertDlg"},
        {[&] { internal.showMoreGames(); }, "showMoreGame"},
        {[&] { internal.getSDCardPath(); }, "getSdCardPath"},
        {[&] { internal.startAutoRateUs(); }, "rateUsInApp"},
        {[&] { internal.sendEmail("s", "b"); }, "sendMailByIntent"},
        {[&] { internal.removeLoadingView(); }, "closeLoadingView"},
        {[&] { internal.setUserData("{}"); }, "updateUserData"},
        {[&] { internal.dataSyncForAndroid(); }, "userDataSync"},
        {[&] { internal.dataSyncByUserid("u"); }, "dataManualRestore"},
        {[&] { internal.isAccountAvailable(); }, "isAccountLoggedin"},
        {[&] { internal.getUserID(); }, "getUserId"},
        {[&] { internal.goAccountSetting(); }, "goAddAccountSetting"},
        {[&] { internal.isSysNotificationEnabled(); }, "isSystemNotificationAvailable"},
        {[&] { internal.isUserNotificationEnabled(); }, "getUserNotificationStatus"},
        {[&] { internal.switchNotificationStatus(true); }, "enableNotification"},
        {[&] { internal.switchNotificationStatus(false); }, "disableNotificaton"},
        {[&] { internal.goToNotificationSettings(); }, "goNotificationSetting"},
        {[&] { internal.getFreeSpaceSize(); }, "getFreeSpace"},
        {[&] { internal.openUrlInApp("u"); }, "openUrlInAPP"},
        {[&] { internal.isTestMode(); }, "isDebug"},
        {[&] { internal.checkVersion(); }, "checkAppVersion"},
        {[&] { internal.goToAppStore(); }, "go2MarketDetail"},
        {[&] { internal.RecordCustomException("a", "b", "c"); }, "recordVexaException"},
        {[&] { internal.isInCN(); }, "isCN"},
        {[&] { internal.pickImageFromAlbum(); }, "selectImageFromAlbum"},
        {[&] { internal.getMainAppUrls(); }, "getMainAppDynamicUrls"},
        {[&] { internal.messageTriggerEvent("e"); }, "inAppMsgTriggerEvent"},
        {[&] { internal.getCommonValue(); }, "getCommonKeyValue"},
        {[&] { internal.getCommonValueByIndex(3); }, "getCommonKeyValueByIndex"},
        {[&] { hub::RateToolScript().RateForID("id", "m"); }, "rateUs"},
        {[&] { hub::RateToolScript().HasRated(); }, "isRate"},
        {[&] { hub::RateToolScript().OpenUrl("u"); }, "openUrl"},
        {[&] { hub::NewsBlastScript().StartNews(false); }, "doNewsBlast"},
        {[&] { hub::ShareControllerScript().ShareToTwitter("m", "p"); }, "sendEmailAndFilePic"},
        {[&] { hub::AnalyticsSDKScript().StartAllSessions(); }, "startAllSessions"},
        {[&] { hub::AnalyticsSDKScript().SendScreenEvent("s"); }, "sendScreenEvent"},
        {[&] { hub::AnalyticsSDKScript().SendSubAppName("s"); }, "setSubAppName"},
        {[&] { hub::AnalyticsSDKScript().SetUserProperty("k", "v"); }, "setUserProperties"},
        {[&] { hub::AnalyticsSDKScript().GetDebugMode(); }, "getDebugMode"},
        {[&] { hub::MoreGameManagerScript().setGameObjectNameForMGM("n"); }, "setGameObjName"},
        {[&] { hub::MoreGameManagerScript().getIconsPath(); }, "getIconsPathForVxea3D"},
        {[&] { hub::MoreGameManagerScript().getButtonImagePath(); }, "getButtonImagePath"},
        {[&] { hub::MoreGameManagerScript().getDefaultAppIconPath(); }, "getDefaultAppIconPath"},
        {[&] { hub::MoreGameManagerScript().getFirstAppIconPath(); }, "getFirstAppIconPath"},
        {[&] { hub::MoreGameManagerScript().getSmallButtonImagePath(); }, "getSmallButtonImagePath"},
        {[&] { hub::MoreGameManagerScript().refresh(); }, "init"},
        {[&] { hub::MoreGameManagerScript().show(hub::MGAT_NORMAL); }, "show"},
        {[&] { hub::MoreGameManagerScript().clickedMoreGameButton(2); }, "clickedMoreGameButton"},
        {[&] { hub::MoreGameManagerScript().moreGameIconChanged(2); }, "moreGameIconChanged"},
    };
    for (const auto& [call, method] : cases) {
        SCOPED_TRACE(method);
        Journal().Clear();
        call();
        const auto names = Journal().CallNames();
        // Exactly one call is allowed. Looking up a service handle is journalled as a static field
        // read, not as a call, so a facade created inside the lambda still gives one. ASSERT stops
        // the test before names[0] could read an empty list.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0], method);
    }
    // An empty event name does not reach the native side.
    Journal().Clear();
    // The name alone decides: the row above that passes "e" does reach inAppMsgTriggerEvent.
    internal.messageTriggerEvent("");
    EXPECT_TRUE(Journal().CallNames().empty());
}

TEST_F(FacadePlatformTest, ServiceHandlesAreLookedUpOnceAndTheActivityEveryTime) {
    InternalSDKManagerScript internal;
    // Counted before the first query, so the service handle is not yet included.
    const auto before = device->GetRuntime().Counts();
    // Three queries on one facade share a single lookup of the service, while the two Util calls
    // after them fetch the activity twice.
    internal.isTestMode();
    internal.getAppName();
    internal.isInCN();
    hub::Util::SendCanShowInterstitialAd(false);
    hub::Util::SendCanShowInterstitialAd(true);

    std::size_t internalLookups = 0;
    std::size_t activityLookups = 0;
    for (const auto& entry : Journal().Entries("static_field")) {
        internalLookups += entry["class"] == "com.common.android.InternalInterfaceManager" ? 1 : 0;
        activityLookups += entry["field"] == "currentActivity" ? 1 : 0;
    }
    EXPECT_EQ(internalLookups, 1u);
    // The two activity lookups leave nothing behind: the live count below rises by one, for the
    // service handle alone, so each activity reference was released after its use.
    EXPECT_EQ(activityLookups, 2u);
    // The kept service handle is the only reference still held.
    EXPECT_EQ(device->GetRuntime().Counts().live, before.live + 1);

    // A new runtime (a restarted host) means a fresh lookup, not a stale handle.
    Use("{}");
    // The same facade object has outlived its first runtime and must now ask the new one. An empty
    // profile leaves test mode off.
    EXPECT_FALSE(internal.isTestMode());
    // The new device brings a journal of its own, so this one entry is the repeated lookup.
    EXPECT_EQ(Journal().Entries("static_field").size(), 1u);
}

}  // namespace
