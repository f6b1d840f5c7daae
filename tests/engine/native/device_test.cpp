/*
 * Exercises the simulated Android device through the same native calls an app would make. A JSON
 * profile scripts the device's behaviour, the calls trigger it, and stepping the player lets the
 * delays run out. The journal records the callbacks sent, with their frames, so order and timing
 * can be checked without scene objects to receive them. Most tests follow one path: Use a profile,
 * Register a target name, make calls, run frames, read SentCallbacks. Frame-based delays are
 * checked exactly, time-based ones to within about one frame.
 */
#include "engine/core/Application.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/DeviceFacts.hpp"
#include "engine/core/Screen.hpp"
#include "engine/native/Journal.hpp"
#include "engine/native/NativeCalls.hpp"
#include "engine/native/NativeError.hpp"
#include "engine/native/NativeNames.hpp"
#include "engine/native/Runtime.hpp"
#include "engine/native/sim/SimAnalytics.hpp"
#include "engine/native/sim/SimInternalServices.hpp"
#include "engine/native/sim/SimulatedDevice.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gmock/gmock.h>

namespace {

using engine::native::Arg;
using engine::native::ScopedRef;
using engine::native::sim::DeviceProfile;
using engine::native::sim::SimulatedDevice;

// One callback entry of the journal. The frame number allows delays to be measured between two
// callbacks.
struct Sent {
    std::string target;
    std::string method;
    std::string payload;
    std::uint64_t frame;
};

// A simulated device on the fixture's player; the journal tells what the device sent.
class DeviceTest : public hub::test::PlayerFixture {
protected:
    // Parses the profile strictly, so a misspelt key that the parser reports fails the test. The
    // old device is destroyed before the new one is built: its destruction resets engine-wide
    // state, and in the other order it would wipe what the new device had just set. Note that a
    // failed ASSERT leaves this helper but not the calling test.
    void Use(std::string_view profileJson) {
        std::vector<std::string> problems;
        auto profile = DeviceProfile::Parse(profileJson, {}, &problems);
        ASSERT_TRUE(problems.empty()) << problems.front();
        device.reset();
        device = std::make_unique<SimulatedDevice>(std::move(profile));
    }
    // Belongs to the device that is current at the call, so tests fetch it again after Use has
    // replaced the device.
    ScopedRef Singleton(std::string_view className) { return engine::native::GetStaticObject(className, "instance"); }
    // Tells a native class which scene object its callbacks go to. The setter's name is a
    // parameter because the classes differ: some use setGameObjName, others setGameObjectName.
    void Register(std::string_view className, std::string_view method, std::string_view name) {
        engine::native::CallVoid(Singleton(className).Get(), method, {Arg::Text(name)});
    }
    // Builds a fresh list from the journal at each call, so a list taken earlier does not grow.
    // Callbacks to objects that do not exist are included, which is why these tests need no
    // receivers.
    std::vector<Sent> SentCallbacks() const {
        std::vector<Sent> sent;
        for (const auto& e : device->GetJournal().Entries("callback")) {
            sent.push_back({e["target"], e["method"], e["payload"], e["frame"]});
        }
        return sent;
    }
    std::vector<std::string> SentMethods() const {
        std::vector<std::string> methods;
        for (const auto& s : SentCallbacks()) methods.push_back(s.method);
        return methods;
    }
    std::uint64_t Frame() const { return player->Clock().frameCount; }

    static constexpr std::string_view kAds = "com.common.android.ads.AdsManager";
    static constexpr std::string_view kInternal = "com.common.android.InternalInterfaceManager";
    // A device with the default profile is present from the start, for tests that need no script.
    std::unique_ptr<SimulatedDevice> device = std::make_unique<SimulatedDevice>();
};

TEST_F(DeviceTest, ARewardedAdFollowsTheScriptedAnswersAndReportsItsLifeInOrder) {
    Use(R"({"ads": {"rewarded": {"answers": [false, {"accept": true, "skipped": true}], "show_seconds": 1.0},
                    "expand_delay": {"frames": 2}, "reward": {"item_name": "coin", "amount": 3}}})");
    Register(kAds, "setGameObjName", "[PluginManager]");
    auto ads = Singleton(kAds);
    // Takes the first scripted answer, a refusal. The next call takes the second, which accepts
    // and marks the ad as skipped.
    EXPECT_FALSE(engine::native::CallBool(ads.Get(), "showAd", {Arg::Int(2724)}));
    EXPECT_TRUE(engine::native::CallBool(ads.Get(), "showAd", {Arg::Int(2724)}));
    EXPECT_FALSE(engine::native::CallBool(ads.Get(), "showAd", {Arg::Int(2724)}));  // one at a time

    // Frames last 0.1 s here. The expand delay is two frames, so the first must stay silent and
    // the second brings OnAdsExpanded.
    Frames(1, 0.1);
    EXPECT_TRUE(SentCallbacks().empty());
    Frames(1, 0.1);
    auto sent = SentCallbacks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "[PluginManager]");
    EXPECT_EQ(sent[0].method, "OnAdsExpanded");
    const auto expanded = nlohmann::json::parse(sent[0].payload);
    EXPECT_EQ(expanded["ad_type"], 2724);
    EXPECT_EQ(expanded["error_msg"], "");
    EXPECT_FALSE(expanded["ad_id"].get<std::string>().empty());

    // At 0.1 s a frame, show_seconds of 1.0 takes about 10 frames; the limit of 20 leaves room and
    // still ends the wait if nothing comes.
    FramesUntil([&] { return SentCallbacks().size() == 4; }, 20, 0.1);
    sent = SentCallbacks();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(SentMethods(), (std::vector<std::string>{"OnAdsExpanded", "OnRewarded", "OnAdsWillCollapse", "OnAdsCollapsed"}));
    // The reward and both collapse callbacks are sent in one frame, so their order within it
    // matters as well.
    EXPECT_EQ(sent[1].frame, sent[3].frame);
    // The tolerance of 0.11 s allows the end of the showing to fall one frame early or late.
    EXPECT_NEAR(static_cast<double>(sent[1].frame - sent[0].frame) * 0.1, 1.0, 0.11);
    // The scripted "skipped": true appears in the payload as the number 1, not as a boolean.
    EXPECT_EQ(nlohmann::json::parse(sent[1].payload), nlohmann::json::parse(R"({"item_name":"coin","amount":3,"isskipped":1})"));

    // The scripted answers are used up; the type's availability decides from now on.
    EXPECT_TRUE(engine::native::CallBool(ads.Get(), "showAd", {Arg::Int(2724)}));
}

TEST_F(DeviceTest, AdAnswersCoverFailuresBannersAndUnknownTypes) {
    Use(R"({"ads": {"interstitial": {"answers": [{"error": "INTERSTITIAL_SHOWING_ERROR"}]}, "native": {"available": false}},
             "banner": {"width": 468, "height": 60}})");
    Register(kAds, "setGameObjName", "[PluginManager]");
    auto ads = Singleton(kAds);
    // A scripted error still makes showAd return true. The failure comes later, as an OnAdsFailed
    // callback.
    EXPECT_TRUE(engine::native::CallBool(ads.Get(), "showAd", {Arg::Int(2722)}));
    // This refusal and the next one show in the return value alone; neither leaves a callback in
    // the list checked below.
    EXPECT_FALSE(engine::native::CallBool(ads.Get(), "showAd", {Arg::Int(2725)}));
    EXPECT_FALSE(engine::native::CallBool(ads.Get(), "showAd", {Arg::Int(2721)}));
    EXPECT_TRUE(engine::native::CallBool(ads.Get(), "showAd", {Arg::Int(2720)}));
    Frames(1);
    EXPECT_EQ(SentMethods(), (std::vector<std::string>{"OnAdsFailed", "OnAdsExpanded"}));
    EXPECT_EQ(nlohmann::json::parse(SentCallbacks()[0].payload)["error_msg"], "INTERSTITIAL_SHOWING_ERROR");

    Frames(600);  // a banner stays until it is removed
    EXPECT_EQ(SentCallbacks().size(), 2u);
    EXPECT_TRUE(engine::native::CallBool(ads.Get(), "showAd", {Arg::Int(2720)}));  // already up: accepted, nothing new
    // Removing the banner sends the same closing pair that ends a full-screen ad.
    engine::native::CallVoid(ads.Get(), "removeAd", {Arg::Int(2720)});
    Frames(1);
    EXPECT_EQ(SentMethods(), (std::vector<std::string>{"OnAdsFailed", "OnAdsExpanded", "OnAdsWillCollapse", "OnAdsCollapsed"}));

    // The size comes from the profile and is answered even though the banner has just been
    // removed. A type that is not a banner gives 0.
    EXPECT_EQ(engine::native::CallInt(ads.Get(), "getAdBannerWidth", {Arg::Int(2720)}), 468);
    EXPECT_EQ(engine::native::CallInt(ads.Get(), "getAdBannerHeight", {Arg::Int(2720)}), 60);
    EXPECT_EQ(engine::native::CallInt(ads.Get(), "getAdBannerHeight", {Arg::Int(2722)}), 0);

    // The banner is down at this point, so the refusal can be put down to the interruption, and
    // the acceptance after recoveryAds to its end.
    engine::native::CallVoid(ads.Get(), "interruptAds");
    EXPECT_FALSE(engine::native::CallBool(ads.Get(), "showAd", {Arg::Int(2720)}));
    engine::native::CallVoid(ads.Get(), "recoveryAds");
    EXPECT_TRUE(engine::native::CallBool(ads.Get(), "showAd", {Arg::Int(2720)}));
}

TEST_F(DeviceTest, PermissionRequestsAreAnsweredWithTheRequestCode) {
    Use(R"({"permissions": {"denied": 4, "delay": {"frames": 3}}})");
    Register("com.common.android.permission.PermissionHelper", "setGameObjectName", "[PluginManager]");
    auto helper = Singleton("com.common.android.permission.PermissionHelper");
    // The request is the bit mask 4 | 256 = 260. It shares bit 4 with the profile's denied mask,
    // so the whole request is denied although 256 alone is not in that mask.
    engine::native::CallVoid(helper.Get(), "requestRuntimePermissionsForVexa3D", {Arg::Int(7), Arg::Long(4 | 256)});
    // 8388608 shares no bit with the denied mask 4, so this request is granted.
    engine::native::CallVoid(helper.Get(), "requestRuntimePermissionsForVexa3D", {Arg::Int(100), Arg::Long(8388608)});
    // Argument types are part of the call: an Int where the method takes a Long throws, and no
    // third answer follows.
    EXPECT_THROW(engine::native::CallVoid(helper.Get(), "requestRuntimePermissionsForVexa3D", {Arg::Int(1), Arg::Int(4)}),
                 engine::native::NativeError);
    // The answers are due after three frames, so two must pass without one.
    Frames(2);
    EXPECT_TRUE(SentCallbacks().empty());
    Frames(1);
    const auto sent = SentCallbacks();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "onPermissionDenied");
    // The payload is the request code as text, by which the app tells its requests apart.
    EXPECT_EQ(sent[0].payload, "7");
    EXPECT_EQ(sent[1].method, "onPermissionGranted");
    EXPECT_EQ(sent[1].payload, "100");
}

TEST_F(DeviceTest, MicrophoneStatusArrivesInSeriesUntilStopped) {
    Use(R"({"microphone": {"interval": {"frames": 2}, "series": [{"volume": 1, "state": "OK"}, {"volume": 2, "state": "OK"}, {"state": "BLOWED"}]}})");
    Register(kInternal, "setGameObjectName", "[PluginManager]");
    auto internal = Singleton(kInternal);
    // Taken before the check starts, so the samples are expected 2, 4 and 6 frames after it.
    const auto start = Frame();
    engine::native::CallVoid(internal.Get(), "startToCheckMicrophone");
    Frames(6);
    auto sent = SentCallbacks();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].frame - start, 2u);
    EXPECT_EQ(sent[1].frame - start, 4u);
    EXPECT_EQ(sent[2].frame - start, 6u);
    EXPECT_EQ(nlohmann::json::parse(sent[1].payload)["volume"], 2);
    // After the third and last entry of the series the check has ended without a stop call.
    EXPECT_FALSE(device->Internal().MicrophoneChecking());

    // A second check sends its first sample after two frames. The stop comes before the next is
    // due, so the total is 3 + 1 = 4.
    engine::native::CallVoid(internal.Get(), "startToCheckMicrophone");
    Frames(2);
    engine::native::CallVoid(internal.Get(), "stopCheckingMicrophone");
    Frames(10);
    EXPECT_EQ(SentCallbacks().size(), 4u);
}

TEST_F(DeviceTest, ReactionsGoToTheLatestRegisteredTarget) {
    // TzkSDK gets no target of its own here; its answer goes to the one registered through
    // kInternal.
    auto utility = Singleton("com.common.android.utils.TzkSDK");
    Register(kInternal, "setGameObjectName", "[PluginManager]");
    engine::native::CallVoid(utility.Get(), "vexaIsReady");
    // Registered while the first reaction is still waiting, so the two reactions have different
    // targets when they arrive.
    Register(kInternal, "setGameObjectName", "[Other]");
    engine::native::CallVoid(Singleton(kInternal).Get(), "dataManualRestore", {Arg::Text("user-7")});
    Frames(2);  // the built-in reactions answer after two frames
    const auto sent = SentCallbacks();
    ASSERT_EQ(sent.size(), 2u);
    // The target is read when the reaction is scheduled.
    EXPECT_EQ(sent[0].target, "[PluginManager]");
    EXPECT_EQ(sent[0].method, "OnNetworkIsReady");
    EXPECT_EQ(sent[1].target, "[Other]");
    EXPECT_EQ(sent[1].method, "OnRestoreUserDataSuccessfully");
    EXPECT_EQ(sent[1].payload, "user-7");
}

TEST_F(DeviceTest, CrossPromotionServesIconsAndReportsTheDownloadOnce) {
    Use(R"({"more_games": {"icons": ["/i/a.png", "/i/b.png"], "download_delay": {"frames": 1}, "page_seconds": 0.5}})");
    auto more = Singleton("com.common.android.moregame.MoreGames");
    // The paths come as one string, joined by commas without spaces.
    EXPECT_EQ(engine::native::CallText(more.Get(), "getIconsPathForVxea3D"), "/i/a.png,/i/b.png");
    // Registering twice must not report the download twice; one notice is expected.
    Register("com.common.android.moregame.MoreGames", "setGameObjName", "[MoreGameButton]");
    Register("com.common.android.moregame.MoreGames", "setGameObjName", "[MoreGameButton]");
    Frames(3);
    EXPECT_EQ(SentMethods(), std::vector<std::string>{"OnMoreGameDownloadImagesFinished"});
    // Starts another download round, which accounts for the second finished notice.
    engine::native::CallVoid(more.Get(), "init");
    engine::native::CallVoid(more.Get(), "show", {Arg::Int(1)});
    // 40 frames of 0.02 s make 0.8 s, enough for the one-frame download and the page's 0.5 s.
    Frames(40, 0.02);
    EXPECT_EQ(SentMethods(), (std::vector<std::string>{"OnMoreGameDownloadImagesFinished", "OnMoreGameDownloadImagesFinished",
                                                       "OnMoreGameDidAppear", "OnMoreGameDidDisappear"}));
    EXPECT_EQ(SentCallbacks().back().target, "[MoreGameButton]");
}

TEST_F(DeviceTest, TheCurrentActivityIsTheHostActivityAndCanQuitThePlayer) {
    auto current = engine::native::CurrentActivity();
    auto host = engine::native::GetStaticObject(engine::native::HostActivityClass(), engine::native::kHostActivityField);
    auto& runtime = device->GetRuntime();
    // The two references are obtained in different ways, so the test compares the objects they
    // resolve to instead of the references.
    EXPECT_EQ(runtime.Resolve(current.Get()), runtime.Resolve(host.Get()));
    engine::native::CallVoid(host.Get(), "VibrateCall", {Arg::Long(250)});
    EXPECT_FALSE(player->QuitRequested());
    // Quits through the current activity, not the host reference, which works because both are the
    // same object.
    engine::native::CallVoid(current.Get(), "quitGame");
    EXPECT_EQ(player->QuitRequested(), 0);
}

TEST_F(DeviceTest, DeviceStateFollowsTheCalls) {
    Use(R"({"common_values": ["a", "b"], "user": {"data": "{\"lvl\":1}"}})");
    auto internal = Singleton(kInternal);
    // The result can be null, as the end of this test shows, which is different from an empty
    // string.
    auto text = [&](std::string_view method, std::initializer_list<Arg> args = {}) {
        return engine::native::CallText(internal.Get(), method, args);
    };
    EXPECT_EQ(text("getUserData"), "{\"lvl\":1}");
    engine::native::CallVoid(internal.Get(), "updateUserData", {Arg::Text("{\"lvl\":2}")});
    EXPECT_EQ(text("getUserData"), "{\"lvl\":2}");
    EXPECT_EQ(text("getCommonKeyValueByIndex", {Arg::Int(1)}), "b");
    // Indexes start at 0, so 2 is just past the two values. Both that and a negative index give an
    // empty string rather than an error.
    EXPECT_EQ(text("getCommonKeyValueByIndex", {Arg::Int(2)}), "");
    EXPECT_EQ(text("getCommonKeyValueByIndex", {Arg::Int(-1)}), "");
    EXPECT_EQ(text("getSdCardPath"), engine::Application::Folders().temporaryCache + "/sdcard");

    EXPECT_TRUE(engine::native::CallBool(internal.Get(), "getUserNotificationStatus"));
    engine::native::CallVoid(internal.Get(), "disableNotificaton");
    EXPECT_FALSE(engine::native::CallBool(internal.Get(), "getUserNotificationStatus"));
    // Methods are matched by their exact name. The device knows this one as disableNotificaton, so
    // the other spelling is an unknown method and throws.
    EXPECT_THROW(engine::native::CallVoid(internal.Get(), "disableNotification"), engine::native::NativeError);

    // A null storage root makes the path null, so an app can tell "no storage" from an empty path.
    Use(R"({"storage_root": null})");
    EXPECT_EQ(engine::native::CallText(Singleton(kInternal).Get(), "getSdCardPath"), std::nullopt);
}

TEST_F(DeviceTest, ProfileFailuresMakeTheNamedCallsThrow) {
    // With times set to 2, the first two calls throw and the third gets its normal answer.
    Use(R"({"failures": [{"class": "com.common.android.InternalInterfaceManager", "method": "isDebug", "times": 2}]})");
    auto internal = Singleton(kInternal);
    EXPECT_THROW(engine::native::CallBool(internal.Get(), "isDebug"), engine::native::NativeError);
    EXPECT_THROW(engine::native::CallBool(internal.Get(), "isDebug"), engine::native::NativeError);
    EXPECT_FALSE(engine::native::CallBool(internal.Get(), "isDebug"));
}

TEST_F(DeviceTest, JournalAndAnalyticsGoToTheirJsonLineFiles) {
    // Nothing in this test creates the "out" folder before this call. Both files are opened ahead
    // of the calls they are to record.
    ASSERT_TRUE(device->OpenJournalFile(temp / "out" / "journal.jsonl"));
    ASSERT_TRUE(device->OpenAnalyticsFile(temp / "out" / "analytics.jsonl"));
    auto analytics = Singleton("com.common.android.analyticscenter.AnalyticsManager");
    engine::native::CallVoid(analytics.Get(), "sendEvent", {Arg::Text("home_loading_finish"), Arg::Text("normal")});
    engine::native::CallVoid(analytics.Get(), "sendScreenEvent", {Arg::Text("Kitchen")});

    std::vector<nlohmann::json> journal;
    std::istringstream journalLines(hub::test::ReadFile(temp / "out" / "journal.jsonl"));
    for (std::string line; std::getline(journalLines, line);) journal.push_back(nlohmann::json::parse(line));
    // The file is read while the device still has it open, so entries must reach the disk as they
    // are made for the counts to match.
    ASSERT_EQ(journal.size(), device->GetJournal().Size());
    EXPECT_EQ(journal.front()["kind"], "find_class");
    EXPECT_EQ(journal.back()["method"], "sendScreenEvent");
    // Sequence numbers start at 1 and have no gaps, so a lost or reordered line would show here.
    for (std::size_t i = 0; i < journal.size(); ++i) EXPECT_EQ(journal[i]["seq"], i + 1);

    std::vector<nlohmann::json> events;
    std::istringstream eventLines(hub::test::ReadFile(temp / "out" / "analytics.jsonl"));
    for (std::string line; std::getline(eventLines, line);) events.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(events.size(), 2u);
    // sendEvent with two texts is stored as the "label" form, with the second text under params;
    // sendScreenEvent has a form of its own.
    EXPECT_EQ(events[0]["form"], "label");
    EXPECT_EQ(events[0]["event"], "home_loading_finish");
    EXPECT_EQ(events[0]["params"]["label"], "normal");
    EXPECT_EQ(events[1]["form"], "screen");
    EXPECT_EQ(events[1]["event"], "Kitchen");

    // The path runs through an existing regular file, so its folders cannot be made. Opening then
    // returns false and logs an error instead of throwing.
    EXPECT_FALSE(device->OpenJournalFile(temp / "out" / "journal.jsonl" / "not-a-folder" / "x"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "cannot write the native journal"));
}

}  // namespace

namespace {

TEST_F(DeviceTest, TheProfileSetsTheEnginesDeviceStateUntilTheDeviceGoes) {
    struct Case {
        const char* network;
        engine::InternetReachability expected;
    };
    // The first row sets wifi to true without a reachable network: reachable decides first, and
    // wifi then tells a local network from a carrier.
    for (const Case& c : {Case{R"({"reachable": false, "wifi": true})", engine::InternetReachability::None},
                          Case{R"({"reachable": true, "wifi": false})", engine::InternetReachability::Carrier},
                          Case{R"({"reachable": true, "wifi": true})", engine::InternetReachability::LocalNetwork}}) {
        Use(std::string(R"({"network": )") + c.network + "}");
        EXPECT_EQ(engine::Application::Reachability(), c.expected) << c.network;
    }
    Use(R"({"device": {"language": "ChineseSimplified", "density_scale": 3.0, "graphics_interface": "Vulkan",
                       "graphics_vendor": "Intel", "graphics_vendor_id": 32902, "graphics_memory_mb": 6000,
                       "system_memory_mb": 7999, "processor_count": 4, "quality_levels": ["Low", "High"]}})");
    EXPECT_EQ(engine::Application::SystemLanguage(), "ChineseSimplified");
    // Android counts density against 160 dpi, so a scale of 3.0 gives 480.
    EXPECT_EQ(engine::Screen::Dpi(), 480.0f);
    const auto& facts = engine::DeviceFacts::Current();
    EXPECT_EQ(facts.graphicsInterface, "Vulkan");
    EXPECT_EQ(facts.graphicsVendor, "Intel");
    EXPECT_EQ(facts.graphicsVendorId, 32902);
    EXPECT_EQ(facts.graphicsMemoryMB, 6000);
    EXPECT_EQ(facts.systemMemoryMB, 7999);
    EXPECT_EQ(facts.processorCount, 4);
    EXPECT_THAT(facts.qualityLevelNames, ::testing::ElementsAre("Low", "High"));

    // A profile that says nothing of the hardware gives the defaults; so does no device at all.
    Use("{}");
    // Compared with a default-constructed DeviceFacts, so the test holds when the defaults change.
    // The 4 processors of the profile before must not linger.
    EXPECT_EQ(engine::DeviceFacts::Current().processorCount, engine::DeviceFacts{}.processorCount);
    EXPECT_EQ(engine::Application::SystemLanguage(), "English");
    // Sets values that differ from the defaults, so that destroying the device has something to
    // undo.
    Use(R"({"device": {"processor_count": 2, "language": "French"}})");
    device.reset();
    EXPECT_EQ(engine::DeviceFacts::Current().processorCount, engine::DeviceFacts{}.processorCount);
    EXPECT_EQ(engine::Application::SystemLanguage(), "English");
    EXPECT_EQ(engine::Screen::Dpi(), engine::Screen::kDefaultDpi);
}

}  // namespace

namespace {

using engine::native::CallBool;

// Works on a list already taken, so the names and the frames in a check come from the same moment,
// whereas SentMethods reads the journal again.
std::vector<std::string> MethodsOf(const std::vector<Sent>& sent) {
    std::vector<std::string> methods;
    for (const auto& s : sent) methods.push_back(s.method);
    return methods;
}

TEST_F(DeviceTest, AdsLoadAfterTheirDelayFailedLoadsAreRetriedAndAShowingUsesTheAdUp) {
    Use(R"({"ads": {"interstitial": {"load_delay": {"frames": 3}, "load_errors": ["NO_FILL"], "show_seconds": 0.5, "answers": [false]},
                    "banner": {"available": true}, "expand_delay": {"frames": 1}}})");
    auto ads = Singleton(kAds);
    // Ten frames are well over the load delay of three, so the silence shows that loading waits
    // for the registration, not for time.
    Frames(10);
    EXPECT_TRUE(SentCallbacks().empty());  // nothing loads before the app registers its target
    // Refused because the interstitial has not been loaded yet.
    EXPECT_FALSE(CallBool(ads.Get(), "showAd", {Arg::Int(2722)}));
    EXPECT_TRUE(CallBool(ads.Get(), "showAd", {Arg::Int(2720)}));  // no load delay: ready at once

    Register(kAds, "setGameObjName", "[PluginManager]");
    const auto registeredAt = Frame();
    // Three callbacks are expected: the banner shown above expands, then the interstitial fails to
    // load once and loads on the retry.
    ASSERT_TRUE(FramesUntil([&] { return SentCallbacks().size() == 3; }, 20));
    auto sent = SentCallbacks();
    EXPECT_EQ(MethodsOf(sent), (std::vector<std::string>{"OnAdsExpanded", "OnAdsFailed", "OnAdsLoaded"}));
    EXPECT_EQ(nlohmann::json::parse(sent[1].payload)["error_msg"], "NO_FILL");
    EXPECT_EQ(nlohmann::json::parse(sent[2].payload)["ad_type"], 2722);
    EXPECT_EQ(sent[1].frame - registeredAt, 3u);
    // The retry waits the full load delay again: the failure comes 3 frames after the registration
    // and the success at 6.
    EXPECT_EQ(sent[2].frame - sent[1].frame, 3u);
    Register(kAds, "setGameObjName", "[Other]");  // a new target does not start loading again

    // The refusal before the load left the scripted answer for the first real request.
    EXPECT_FALSE(CallBool(ads.Get(), "showAd", {Arg::Int(2722)}));
    // The script is used up by now, so the loaded ad is shown.
    EXPECT_TRUE(CallBool(ads.Get(), "showAd", {Arg::Int(2722)}));
    ASSERT_TRUE(FramesUntil([&] { return SentMethods().back() == "OnAdsCollapsed"; }, 120));
    // Showing used up the loaded ad, and its replacement has to go through the load delay first.
    EXPECT_FALSE(CallBool(ads.Get(), "showAd", {Arg::Int(2722)}));  // the next one is still loading
    ASSERT_TRUE(FramesUntil([&] { return SentMethods().back() == "OnAdsLoaded"; }, 10));
    // This load began after the second registration, so its notice goes to the new target.
    EXPECT_EQ(SentCallbacks().back().target, "[Other]");
    EXPECT_TRUE(CallBool(ads.Get(), "showAd", {Arg::Int(2722)}));
}

TEST_F(DeviceTest, ClicksAndEarlyClosesOfFullScreenAdsFollowTheProfile) {
    struct Case {
        const char* rewarded;
        std::vector<std::string> sent;
        double closedAfter;
    };
    // The reward is earned by staying for the full second, so the rows that close at 0.4 s lack
    // OnRewarded. A tap at 0.2 s falls within the showing and is reported.
    const Case cases[] = {
        {R"({"show_seconds": 1.0})", {"OnAdsExpanded", "OnRewarded", "OnAdsWillCollapse", "OnAdsCollapsed"}, 1.0},
        {R"({"show_seconds": 1.0, "close_seconds": 0.4})", {"OnAdsExpanded", "OnAdsWillCollapse", "OnAdsCollapsed"}, 0.4},
        {R"({"show_seconds": 1.0, "click_delay": {"seconds": 0.2}})",
         {"OnAdsExpanded", "OnAdsClicked", "OnRewarded", "OnAdsWillCollapse", "OnAdsCollapsed"}, 1.0},
        {R"({"show_seconds": 1.0, "close_seconds": 0.4, "click_delay": {"seconds": 0.6}})",
         {"OnAdsExpanded", "OnAdsWillCollapse", "OnAdsCollapsed"}, 0.4},  // closed before the tap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rewarded);
        // Each row gets a new device and with it an empty journal, so the expected lists can be
        // compared whole.
        Use(std::string(R"({"ads": {"rewarded": )").append(c.rewarded).append("}}"));
        Register(kAds, "setGameObjName", "[PluginManager]");
        EXPECT_TRUE(CallBool(Singleton(kAds).Get(), "showAd", {Arg::Int(2724)}));
        // 40 frames of 0.05 s make 2 s, twice the longest showing.
        Frames(40, 0.05);
        const auto sent = SentCallbacks();
        EXPECT_EQ(MethodsOf(sent), c.sent);
        // The next check reads the first and last entries, so too short a list must stop the test
        // here.
        ASSERT_GE(sent.size(), 3u);
        EXPECT_NEAR(static_cast<double>(sent.back().frame - sent.front().frame) * 0.05, c.closedAfter, 0.051);
    }
}

TEST_F(DeviceTest, NetworkChangesReachEngineAnswersAndJournalAndHoldBackWaitingReactions) {
    Use(R"({"network": {"reachable": true, "wifi": true,
                        "changes": [{"at": {"frames": 2}, "reachable": false}, {"at": {"frames": 6}, "reachable": true, "wifi": false}]},
            "reactions": {"vexaIsReady": {"callback": "OnNetworkIsReady", "delay": {"frames": 1}, "needs_network": true}}})");
    Register(kInternal, "setGameObjectName", "[PluginManager]");
    auto internal = Singleton(kInternal);
    // Asks as the app would, through a native call. Each step compares this answer with the
    // engine's own state and the device's.
    auto reachable = [&] { return CallBool(internal.Get(), "checkNetworkAvailable"); };
    struct Step {
        int frames;
        bool reachable;
        engine::InternetReachability engine;
    };
    // The steps end at frames 1, 2 and 6 after the profile is loaded: just before the first
    // change, on it, and on the second change.
    const Step steps[] = {{1, true, engine::InternetReachability::LocalNetwork},
                          {1, false, engine::InternetReachability::None},
                          {4, true, engine::InternetReachability::Carrier}};
    for (const auto& step : steps) {
        // Called at frame 1, while the network is still up. The one-frame delay ends at frame 2,
        // just as the network goes down, so the reaction is due but has to wait.
        if (step.reachable == false) engine::native::CallVoid(Singleton("com.common.android.utils.TzkSDK").Get(), "vexaIsReady");
        Frames(step.frames);
        EXPECT_EQ(reachable(), step.reachable) << Frame();
        EXPECT_EQ(engine::Application::Reachability(), step.engine) << Frame();
        EXPECT_EQ(device->NetworkReachable(), step.reachable);
    }
    // The readiness answer waited for the network to come back.
    const auto sent = SentCallbacks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "OnNetworkIsReady");
    const auto changes = device->GetJournal().Entries("device");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]["event"], "network");
    EXPECT_EQ(changes[0]["reachable"], false);
    EXPECT_EQ(changes[1]["wifi"], false);
    // The held reaction goes out in the very frame in which the network returns, without serving
    // its delay again.
    EXPECT_EQ(sent[0].frame, changes[1]["frame"].get<std::uint64_t>());
}

TEST_F(DeviceTest, TheUserDataNoticeFollowsTheFirstRegistrationOnce) {
    Use(R"({"user": {"data_notice": {"delay": {"frames": 2}, "payload": {"level": 7}}}})");
    // Five frames exceed the delay of two, so the notice is not counted from the start of the
    // device but from the first registration.
    Frames(5);
    EXPECT_TRUE(SentCallbacks().empty());
    Register(kInternal, "setGameObjectName", "[PluginManager]");
    // The second registration must not schedule another notice.
    Register(kInternal, "setGameObjectName", "[PluginManager]");
    Frames(5);
    const auto sent = SentCallbacks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "OnUserDataIsReady");
    // The profile gives the payload as a JSON object, and the callback carries it as JSON text.
    EXPECT_EQ(nlohmann::json::parse(sent[0].payload)["level"], 7);
}

// Records each pause call in order: true when the app is sent away, false when it returns.
class PauseWatcher : public engine::Behaviour {
public:
    std::vector<bool> pauses;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

TEST_F(DeviceTest, APauseSendsTheAppAwayAndBringsItBackWithTheForegroundNotice) {
    Use(R"({"lifecycle": {"pauses": [{"at": {"frames": 2}, "away": {"seconds": 0.5}}]}})");
    auto& watcher = engine::SceneObject::Create("watcher").AddComponent<PauseWatcher>();
    // 30 frames of 0.05 s make 1.5 s, which covers the pause from frame 2 and its 0.5 s, about 10
    // frames. The frame counter keeps running while the app is away, so the gap can be measured in
    // frames.
    Frames(30, 0.05);
    EXPECT_EQ(watcher.pauses, (std::vector<bool>{true, false}));
    const auto events = device->GetJournal().Entries("device");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "pause");
    EXPECT_EQ(events[1]["event"], "resume");
    EXPECT_NEAR(static_cast<double>(events[1]["frame"].get<std::uint64_t>() - events[0]["frame"].get<std::uint64_t>()) * 0.05, 0.5, 0.051);
    const auto sent = SentCallbacks();
    ASSERT_EQ(sent.size(), 1u);
    // No target was registered in this test: the foreground notice goes to a fixed object name.
    EXPECT_EQ(sent[0].target, "[GlobalManager]");
    EXPECT_EQ(sent[0].method, "OnApplicationWillEnterForeground");
}

}  // namespace
