/*
 * Checks the plugin hub from both sides: messages sent to it as the device would send them, and
 * native calls it makes, read back from the journal. Profiles given to Use script the device's
 * network, ads, microphone and permissions, and stepping frames lets delayed answers arrive. Most
 * tests share the single hub behind Instance, while table-driven ones build a new hub per case so
 * that one-time choices, such as the language, are made again. The ad tests follow a request from
 * its status through the ad opening and closing to the reward.
 */
#include "engine/core/Log.hpp"
#include "engine/core/ObjectLookup.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/render/Texture.hpp"
#include "nativebridge/LocalizationTable.hpp"
#include "nativebridge/PluginManager.hpp"
#include "tests/nativebridge/BridgeFixture.hpp"

#include <fstream>

namespace {

using hub::PluginManager;

class PluginManagerTest : public hub::test::BridgeFixture {
protected:
    // The pause handler is set through a static function and so is not tied to one hub. It
    // captures a local vector by reference, and clearing it here keeps a later test from calling
    // into a dead one.
    ~PluginManagerTest() override { PluginManager::SetGameAudioPause({}); }
    PluginManager& Hub() { return *PluginManager::Instance(); }
    // Addresses the message to the hub by its object name and steps one frame, so it is handled
    // before the caller's next check. That frame also advances any delay running in the profile.
    void Send(const std::string& method, const std::string& payload = {}) {
        device->GetRuntime().SendCallback({"[PluginManager]", method, payload});
        Frames(1);
    }
    std::size_t CallCount(std::string_view method) { return Journal().Calls(method).size(); }
    // A hub of its own for one case of a table; gone again afterwards.
    template <class Body>
    void WithFreshHub(Body body) {
        // Use this only while no other hub is alive: a second hub destroys its own object, and the
        // body would then work on one that is about to go.
        auto& object = engine::SceneObject::Create("hub host");
        body(object.AddComponent<PluginManager>());
        engine::Destroy(object);
        // Lets the destruction finish, so that the hub of the next case is again the first and not
        // a second one.
        Frames(1);
    }
};

TEST_F(PluginManagerTest, ASecondHubDestroysItsOwnObjectAndInstanceKeepsTheFirst) {
    auto& first = Hub();
    EXPECT_EQ(first.GetSceneObject().Name(), "[PluginManager]");
    auto& other = engine::SceneObject::Create("Placed");
    other.AddComponent<PluginManager>();
    // The extra hub removes its object by the end of this frame, and only then does the lookup by
    // name come back empty.
    Frames(1);
    EXPECT_EQ(PluginManager::Instance(), &first);
    EXPECT_EQ(engine::ObjectLookup::FindByName("Placed"), nullptr);
}

TEST_F(PluginManagerTest, NetworkReadyCallbackFiresOnceAfterTheReadinessNotice) {
    std::vector<std::string> heard;
    Hub().AddNetworkCheckCallBack([&](const std::string& text) { heard.push_back(text); });
    EXPECT_EQ(CallCount("vexaIsReady"), 1u);
    EXPECT_TRUE(FramesUntil([&] { return !heard.empty(); }, 10));
    // The callback was used up by the first answer, so this text is dropped. The list keeps its
    // single entry, the empty payload that the device sent by itself.
    Send("OnNetworkIsReady", "again");
    EXPECT_EQ(heard, std::vector<std::string>{""});
    const auto callbacks = Journal().Entries("callback");
    ASSERT_FALSE(callbacks.empty());
    EXPECT_EQ(callbacks.front()["method"], "OnNetworkIsReady");
    EXPECT_EQ(callbacks.front()["target"], "[PluginManager]");
}

TEST_F(PluginManagerTest, TheHubSeesTheNetworkComeAndGoAndItsReadinessWaitsForIt) {
    // The network is down at first, comes up at frame 4 and drops again at frame 8. The readiness
    // answer would be due after one frame but needs the network, so it is held until frame 4; the
    // user data after two frames has no such condition.
    Use(R"({"network": {"reachable": false, "wifi": false,
                        "changes": [{"at": {"frames": 4}, "reachable": true, "wifi": false}, {"at": {"frames": 8}, "reachable": false}]},
            "user": {"data_notice": {"delay": {"frames": 2}, "payload": "u1"}},
            "reactions": {"vexaIsReady": {"callback": "OnNetworkIsReady", "delay": {"frames": 1}, "needs_network": true}}})");
    std::vector<std::string> heard;
    Hub().AddNetworkCheckCallBack([&](const std::string&) { heard.push_back("network"); });
    Hub().AddUserDataCallBack([&](const std::string& text) { heard.push_back("user " + text); });
    struct Step {
        int frames;
        bool netAvailable;
        bool wifi;
        std::vector<std::string> heard;
    };
    // The frames add up: the checks fall at 3, 4 and 8. That is just before the network comes,
    // when it comes, and when it goes. Each row lists everything heard so far, so the last row
    // also shows that losing the network calls nobody.
    const Step steps[] = {{3, false, false, {"user u1"}}, {1, true, false, {"user u1", "network"}}, {4, false, false, {"user u1", "network"}}};
    for (const auto& step : steps) {
        Frames(step.frames);
        EXPECT_EQ(PluginManager::netAvailable(), step.netAvailable) << player->Clock().frameCount;
        EXPECT_EQ(PluginManager::isWifi(), step.wifi);
        EXPECT_EQ(heard, step.heard);
    }
}

TEST_F(PluginManagerTest, AFailingReadinessNoticeIsLoggedAndTheCallbackNeverFires) {
    // Makes the native call itself fail. The hub has to turn that into an error line and carry on,
    // and since the notice never got through, no answer follows.
    Use(R"({"failures": [{"class": "com.common.android.utils.TzkSDK", "method": "vexaIsReady", "message": "down"}]})");
    engine::LogCapture log;
    bool heard = false;
    Hub().AddNetworkCheckCallBack([&](const std::string&) { heard = true; });
    Frames(5);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Something is wrong while atempt to notify vexa is ready "));
    EXPECT_FALSE(heard);
}

TEST_F(PluginManagerTest, UserDataIsOneShotAndRestoreCallbacksStay) {
    std::vector<std::string> heard;
    Hub().AddUserDataCallBack([&](const std::string& t) { heard.push_back("user " + t); });
    Hub().OnRestoreUserSuccess = [&](const std::string& t) { heard.push_back("restored " + t); };
    Hub().OnRestoreUserFail = [&](const std::string& t) { heard.push_back("failed " + t); };
    Send("OnUserDataIsReady", "u1");
    // The callback added through AddUserDataCallBack is gone after u1, so u2 is not heard. The
    // restore handlers are plain fields that stay set, which is why both a and b arrive.
    Send("OnUserDataIsReady", "u2");
    Send("OnRestoreUserDataSuccessfully", "a");
    Send("OnRestoreUserDataSuccessfully", "b");
    Send("OnRestoreUserDataFailed", "c");
    EXPECT_EQ(heard, (std::vector<std::string>{"user u1", "restored a", "restored b", "failed c"}));
}

TEST_F(PluginManagerTest, LocalizationLinesFollowTheTableRules) {
    // Lines are cut at the newline alone, so "k=v\r" keeps its carriage return. Of "a=b=c" only
    // the piece between the first two equals signs is kept, giving b. A later duplicate wins, so
    // k2 is 2. Lines without an equals sign are skipped, while "=empty" is stored under the empty
    // key.
    const auto table = hub::LocalizationTable::Parse("a=b=c\nx\n\nk=v\r\nk2=1\nk2=2\nnoequals\n=empty");
    const std::map<std::string, std::string> expected{{"a", "b"}, {"k", "v\r"}, {"k2", "2"}, {"", "empty"}};
    EXPECT_EQ(table, expected);
}

TEST_F(PluginManagerTest, FirstLookupChoosesTheLanguageFromTheSettingAndTheSystemLanguage) {
    struct Case {
        bool support;
        const char* system;
        const char* expected;
    };
    // With support off the system language is not considered and English is used. With it on, the
    // three Chinese names share one table and French, which has no table, falls back to English.
    const Case cases[] = {{false, "ChineseSimplified", "hello"}, {true, "ChineseSimplified", "ni hao"},
                          {true, "ChineseTraditional", "ni hao"}, {true, "Chinese", "ni hao"},
                          {true, "French", "hello"}};
    for (const auto& c : cases) {
        Use(std::string(R"({"device": {"language": ")") + c.system + "\"}}");
        WithFreshHub([&](PluginManager& hub) {
            // The setting and both texts must be in place before the first lookup, because that
            // lookup picks the language and loads the table.
            hub.supportLocalization = c.support;
            hub.english = "Ad_Unlock_NoNetwork=hello";
            hub.chinese = "Ad_Unlock_NoNetwork=ni hao";
            EXPECT_EQ(hub.GetLocalization(PluginManager::AdUnlockNoNetwork), c.expected) << c.system << " " << c.support;
            // An unknown key gives an empty string, not the key itself.
            EXPECT_EQ(hub.GetLocalization("missing"), "");
        });
    }
}

TEST_F(PluginManagerTest, SameLanguageKeepsTheTableAndEmptyReloadsEnglish) {
    auto& hub = Hub();
    hub.english = "k=en";
    hub.chinese = "k=zh";
    hub.SetLanguage("Chinese");
    EXPECT_EQ(hub.GetLocalization("k"), "zh");
    // Changing the text does not touch the loaded table. Asking for the language already in use
    // returns early, so the lookup still gives zh and not changed.
    hub.chinese = "k=changed";
    hub.SetLanguage("Chinese");
    EXPECT_EQ(hub.GetLocalization("k"), "zh");
    hub.SetLanguage("");
    EXPECT_EQ(hub.GetLocalization("k"), "en");
    // Unlike a repeated "Chinese", a repeated empty name loads the English text again, so the new
    // text shows up at once.
    hub.english = "k=en2";
    hub.SetLanguage("");
    EXPECT_EQ(hub.GetLocalization("k"), "en2");
}

TEST_F(PluginManagerTest, MissingTablesLeaveEveryLookupEmpty) {
    // No text has been assigned here, so the lookup must cope with an empty table.
    EXPECT_EQ(Hub().GetLocalization(PluginManager::AdLoadProblem), "");
}

TEST_F(PluginManagerTest, MicrophoneSeriesCallsBlowingThenSuccess) {
    // Each entry takes a different path: OK without a volume reports -100, OK with 30 reports 30,
    // an entry with a volume but no state is only logged, and BLOWED ends in the success handler.
    Use(R"({"microphone": {"interval": {"frames": 1},
            "series": [{"state": "OK"}, {"state": "OK", "volume": 30}, {"volume": 5}, {"state": "BLOWED"}]}})");
    std::vector<std::string> heard;
    Hub().OnBlowing = [&](int v) { heard.push_back("blowing " + std::to_string(v)); };
    Hub().OnBlowSuccessfully = [&] { heard.push_back("blowed"); };
    engine::LogCapture log;
    PluginManager::StartToCheckMicrophone();
    Frames(20);
    EXPECT_EQ(heard, (std::vector<std::string>{"blowing -100", "blowing 30", "blowed"}));
    EXPECT_TRUE(log.Contains("PluginManager>>info.volume: 5"));
    EXPECT_EQ(CallCount("startToCheckMicrophone"), 1u);
}

TEST_F(PluginManagerTest, MicrophoneFailureStopsCheckingAndReportsTheError) {
    // The OK entry after the failure is there to be missed. If the hub did not stop the check on
    // the error, it would arrive as a blowing report within the ten frames.
    Use(R"({"microphone": {"interval": {"frames": 1}, "series": [{"state": "NO_PERMISSION", "error": "denied"}, {"state": "OK"}]}})");
    std::vector<std::string> failed;
    bool blowing = false;
    Hub().OnBlowFailed = [&](const std::string& e) { failed.push_back(e); };
    Hub().OnBlowing = [&](int) { blowing = true; };
    PluginManager::StartToCheckMicrophone();
    Frames(10);
    EXPECT_EQ(failed, std::vector<std::string>{"denied"});
    EXPECT_EQ(CallCount("stopCheckingMicrophone"), 1u);
    EXPECT_FALSE(blowing);
}

TEST_F(PluginManagerTest, MalformedPayloadsAreLoggedAndChangeNothing) {
    int calls = 0;
    Hub().OnBlowing = [&](int) { ++calls; };
    Hub().OnPickImageFromAlbum = [&](const std::string&) { ++calls; };
    engine::LogCapture log;
    // "[1]" is valid JSON but not an object, so it is refused like the broken texts. Three
    // payloads sent to two methods give the six log lines expected below.
    for (const char* payload : {"not json", "[1]", "{\"state\": "}) {
        Send("MicrophoneStatusInfo", payload);
        Send("OnPickImageFinished", payload);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.Count("callback payload is not a JSON object"), 6u);
}

TEST_F(PluginManagerTest, PickedPathLosesDoubledSlashesAndAnUnreadableFileGivesNoTexture) {
    std::vector<std::string> paths;
    std::vector<bool> textures;
    Hub().OnPickImageFromAlbum = [&](const std::string& p) { paths.push_back(p); };
    Hub().OnPickTextureFromAlbum = [&](std::unique_ptr<engine::Texture> t) { textures.push_back(t != nullptr); };
    Send("OnPickImageFinished", R"({"path": "a//b.png"})");
    // An empty payload skips the path handler but still calls the texture handler with null, hence
    // one path and two texture answers.
    Send("OnPickImageFinished", "");
    EXPECT_EQ(paths, std::vector<std::string>{"a/b.png"});
    EXPECT_EQ(textures, (std::vector<bool>{false, false}));
}

TEST_F(PluginManagerTest, APickedPictureIsDecodedIntoATexture) {
    // The sides differ so that a swapped width and height would be noticed.
    engine::Texture source("source", 3, 5);
    const auto png = source.EncodeToPNG();
    const auto file = temp / "picked.png";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::pair<int, int> size;
    Hub().OnPickTextureFromAlbum = [&](std::unique_ptr<engine::Texture> t) {
        // A failed assertion leaves only this lambda, not the test. The size then stays at 0 by 0,
        // and the comparison at the end fails as well.
        ASSERT_NE(t, nullptr);
        size = {t->Width(), t->Height()};
    };
    Send("OnPickImageFinished", R"({"path": ")" + file.string() + "\"}");
    EXPECT_EQ(size, (std::pair<int, int>{3, 5}));
}

TEST_F(PluginManagerTest, EventsFlagsAndUpgradeAnswersFollowTheirMessages) {
    std::vector<std::string> heard;
    Hub().OnShareDidSuccessed.Subscribe([&] { heard.push_back("shared"); });
    Hub().OnShareDidFailed.Subscribe([&] { heard.push_back("share failed"); });
    Hub().OnImageSaveSuccessed.Subscribe([&] { heard.push_back("saved"); });
    Hub().OnImageSaveFailed.Subscribe([&] { heard.push_back("save failed"); });
    Hub().OnUpgradeAction = [&](bool flag) { heard.push_back(flag ? "upgrade" : "no upgrade"); };
    // The payload is filler, since these four events pass no argument to their subscribers.
    for (const char* m : {"OnShareSuccessed", "OnShareFailed", "OnSaveImageSuccessed", "OnSaveImageFailed"}) Send(m, "x");
    Send("OnNeedUpgradeVersion", "true");
    // The comparison is case-sensitive: only "true" means yes, and "True" is answered as no.
    Send("OnNeedUpgradeVersion", "True");
    EXPECT_EQ(heard, (std::vector<std::string>{"shared", "share failed", "saved", "save failed", "upgrade", "no upgrade"}));

    const std::pair<const char*, bool> rate[] = {{"willShowStoreProductViewController", true}, {"dismissedStoreProductViewController", false}};
    for (const auto& [method, shown] : rate) {
        Send(method);
        EXPECT_EQ(Hub().isShowRate(), shown) << method;
    }
    // The show message is repeated before each kind of closing, so that every false is a real
    // change from true and not a leftover.
    const std::pair<const char*, bool> news[] = {{"NBViewDidShow", true}, {"NBViewDidNotShow", false}, {"NBViewDidShow", true},
                                                 {"NBViewDidClickCancel", false}, {"NBViewDidShow", true}, {"viewDidClickOK", false}};
    for (const auto& [method, shown] : news) {
        Send(method);
        EXPECT_EQ(Hub().newsblastIsShow(), shown) << method;
    }
}

TEST_F(PluginManagerTest, StoragePermissionAnswerReachesTheCallbackWithTheRequestCode) {
    for (const bool denied : {false, true}) {
        // 8388608 is the storage permission bit that the hub asks for, so this profile refuses it
        // and the empty one grants it. The request code 100 comes back as text in both cases.
        Use(denied ? R"({"permissions": {"denied": 8388608}})" : "{}");
        WithFreshHub([&](PluginManager& hub) {
            std::vector<std::pair<bool, std::string>> answers;
            hub.OnPermissionAction = [&](bool granted, const std::string& code) { answers.emplace_back(granted, code); };
            hub.RequestPermission();
            Frames(3);
            EXPECT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{!denied, "100"}}));
        });
    }
}

TEST_F(PluginManagerTest, RatingAndQuitReachTheDevice) {
    Hub().RateUs();
    // No frame has been stepped since RateUs, so the flag is set by the request itself and does
    // not wait for an answer.
    EXPECT_TRUE(Hub().HasRated());
    Hub().QuitGame();
    EXPECT_EQ(CallCount("rateUs"), 1u);
    EXPECT_EQ(CallCount("quitGame"), 1u);
}

TEST_F(PluginManagerTest, NetworkStateFollowsTheProfile) {
    // The first profile says nothing about wifi, yet isWifi must be false there: without a
    // reachable network the connection type does not count. The empty profile stands for a device
    // that is online over wifi.
    const std::tuple<const char*, bool, bool> cases[] = {{R"({"network": {"reachable": false}})", false, false},
                                                         {R"({"network": {"wifi": false}})", true, false},
                                                         {"{}", true, true}};
    for (const auto& [profile, available, wifi] : cases) {
        Use(profile);
        EXPECT_EQ(PluginManager::netAvailable(), available) << profile;
        EXPECT_EQ(PluginManager::isWifi(), wifi) << profile;
    }
}

TEST_F(PluginManagerTest, GameAudioPausesOnceAroundAFullScreenAdAndNotForTheBanner) {
    std::vector<bool> pauses;
    PluginManager::SetGameAudioPause([&](bool paused) { pauses.push_back(paused); });
    auto& hub = Hub();
    ASSERT_TRUE(hub.adsPlugin().ShowAd(hub::AdTypeBannerAds));
    Frames(3);
    // The banner counts as a shown ad but not as a full-screen one. It must leave the pause list
    // empty, or the comparison with a single pause further down would fail.
    EXPECT_TRUE(hub.CheckAdIsShowed(hub::AdTypeBannerAds));
    EXPECT_FALSE(hub.CheckScreenAdIsShowed());
    ASSERT_TRUE(hub.adsPlugin().ShowAd(hub::AdTypeInterstitialAds));
    EXPECT_TRUE(FramesUntil([&] { return hub.CheckScreenAdIsShowed(); }, 10));
    Send("OnAdsExpanded", R"({"ad_type": 2722})");  // told twice: still one pause
    EXPECT_EQ(pauses, std::vector<bool>{true});
    // The simulated ad closes by itself. Waiting for a condition with a frame limit keeps the test
    // independent of how long the ad runs, and still ends if it never closes.
    EXPECT_TRUE(FramesUntil([&] { return !hub.CheckScreenAdIsShowed(); }, 600));
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(Journal().Entries("callback").back()["method"], "OnAdsCollapsed");
}

using Reward = std::tuple<std::string, int, bool>;

TEST_F(PluginManagerTest, ARewardedVideoRewardsOnceThroughTheActionAndTheEvent) {
    auto& hub = Hub();
    std::vector<Reward> actions;
    std::vector<Reward> events;
    hub.OnAdsRewardHandler.Subscribe([&](const std::string& item, int amount, bool skipped) { events.emplace_back(item, amount, skipped); });
    EXPECT_TRUE(hub.ShowRewardAdOrShowCrossIfRewardNotReady(
        [&](const std::string& item, int amount, bool skipped) { actions.emplace_back(item, amount, skipped); }));
    // The status changes within the call, before any frame has passed, so a caller can read it
    // straight away.
    EXPECT_EQ(hub.RewardStatus(), PluginManager::RequestRewardAdStatusRewarding);
    EXPECT_FALSE(hub.ShowRewardAdOrShowCrossIfRewardNotReady());  // within the one-second block
    // Still one call: the blocked request was turned down before reaching the device.
    EXPECT_EQ(CallCount("showAd"), 1u);
    // Waits for the reward and the closing together, because the checks after it need the status
    // back at None and the one-second block over.
    EXPECT_TRUE(FramesUntil([&] { return !actions.empty() && !hub.CheckScreenAdIsShowed(); }, 600));
    EXPECT_EQ(actions, std::vector<Reward>{Reward("reward", 1, false)});
    EXPECT_EQ(events, actions);
    EXPECT_EQ(hub.RewardStatus(), PluginManager::RequestRewardAdStatusNone);
    EXPECT_TRUE(hub.ShowRewardAdOrShowCrossIfRewardNotReady());  // the block has passed
}

TEST_F(PluginManagerTest, ARewardedVideoClosedEarlyGivesNoReward) {
    // The device accepts the ad and then reports it as skipped. The action is still called, with
    // the last value true, and it is the caller who must look at that flag before granting
    // anything.
    Use(R"({"ads": {"rewarded": {"answers": [{"accept": true, "skipped": true}]}}})");
    auto& hub = Hub();
    std::vector<Reward> actions;
    ASSERT_TRUE(hub.ShowRewardAdOrShowCrossIfRewardNotReady(
        [&](const std::string& item, int amount, bool skipped) { actions.emplace_back(item, amount, skipped); }));
    EXPECT_TRUE(FramesUntil([&] { return !actions.empty(); }, 600));
    EXPECT_EQ(actions, std::vector<Reward>{Reward("reward", 1, true)});  // told as skipped: no reward to grant

    // Closed before the device sent any reward: nothing at all.
    actions.clear();
    // Opens and closes a rewarded ad by hand with no reward message in between. The handler stays
    // silent, and the status must still return to None so that later requests are not held up.
    Send("OnAdsExpanded", R"({"ad_type": 2724})");
    Send("OnAdsCollapsed", R"({"ad_type": 2724})");
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(hub.RewardStatus(), PluginManager::RequestRewardAdStatusNone);
}

TEST_F(PluginManagerTest, ARewardRequestWithoutNetworkOrAdShowsTheLocalisedAlert) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"network": {"reachable": false}})", "no network"},
        {R"({"ads": {"rewarded": {"available": false}}})", "loading problem"}};
    for (const auto& [profile, alert] : cases) {
        Use(profile);
        WithFreshHub([&](PluginManager& hub) {
            // Both texts are loaded in both cases, so an alert taken from the wrong key would show
            // the other text instead of passing as empty.
            hub.english = "Ad_Unlock_NoNetwork=no network\nAds_loading_problem=loading problem";
            EXPECT_FALSE(hub.ShowRewardAdOrShowCrossIfRewardNotReady());
            const auto alerts = Journal().Calls("popAlertDialog");
            // Counting exactly one alert in each round relies on Use leaving a journal without the
            // calls of the round before.
            ASSERT_EQ(alerts.size(), 1u) << profile;
            EXPECT_EQ(alerts[0]["args"][0], alert);
        });
    }
}

TEST_F(PluginManagerTest, ABrokenRewardedVideoFallsBackToAnInterstitialThatRewards) {
    auto& hub = Hub();
    std::vector<Reward> actions;
    std::vector<hub::AdType> timeouts;
    hub.OnAdsShowTimeoutHandler.Subscribe([&](hub::AdType type) { timeouts.push_back(type); });
    ASSERT_TRUE(hub.ShowRewardAdOrShowCrossIfRewardNotReady(
        [&](const std::string& item, int amount, bool skipped) { actions.emplace_back(item, amount, skipped); }));
    Send("OnAdsFailed", R"({"ad_type": 2724, "error_msg": ""})");  // no error text: nothing changes
    EXPECT_EQ(hub.RewardStatus(), PluginManager::RequestRewardAdStatusRewarding);
    // A non-empty error text is what sets off the fallback: the status moves from Rewarding to
    // Crossing, and the timeout event names the rewarded type, not the interstitial that replaces
    // it.
    Send("OnAdsFailed", R"({"ad_type": 2724, "error_msg": "VIDEO_PLAYBACK_ERROR"})");
    EXPECT_EQ(hub.RewardStatus(), PluginManager::RequestRewardAdStatusCrossing);
    EXPECT_EQ(timeouts, std::vector<hub::AdType>{hub::AdTypeRewardedAds});
    // Plays the replacement ad opening and closing. The reward then goes to the action given with
    // the first request, under the item name RewardCross, so a caller can tell it from a watched
    // video.
    Send("OnAdsExpanded", R"({"ad_type": 2722})");
    Send("OnAdsCollapsed", R"({"ad_type": 2722})");
    EXPECT_EQ(actions.front(), Reward("RewardCross", 1, false));
}

TEST_F(PluginManagerTest, AnInterstitialRewardAcceptedOnTheThirdRetryRewardsWhenClosed) {
    // Three refusals before the acceptance make four showAd calls: the first try and three
    // retries.
    Use(R"({"ads": {"interstitial": {"answers": [false, false, false, true]}}})");
    auto& hub = Hub();
    std::vector<bool> results;
    hub.ShowInterstitialRewardAd([&](bool shown) { results.push_back(shown); });
    hub.ShowInterstitialRewardAd([&](bool) { results.push_back(false); });  // blocked: never called
    EXPECT_EQ(CallCount("showLoadingView"), 1u);
    // This status appears once the device has accepted the ad. The result callback comes later,
    // when the ad closes, so it is waited for separately.
    EXPECT_TRUE(FramesUntil([&] { return hub.RewardStatus() == PluginManager::RequestInterstitialReward; }, 400));
    EXPECT_EQ(CallCount("showAd"), 4u);
    EXPECT_GE(CallCount("closeLoadingView"), 1u);
    EXPECT_TRUE(FramesUntil([&] { return !results.empty(); }, 600));
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(PluginManagerTest, TheBannerIsRequestedOnceTheFirstSceneAtTheIndexIsActive) {
    player->Scenes().Register("Launch", {});
    player->Scenes().Register("Hub", {});
    player->Scenes().LoadSceneNow("Launch");
    // Called only so that the hub is there before the frames are counted.
    Hub();
    // Almost twice the wait used after the second scene loads, so the missing request is due to
    // the scene and not to too little time.
    Frames(60);
    EXPECT_EQ(CallCount("showAd"), 0u);
    player->Scenes().LoadSceneNow("Hub");
    Frames(31);  // a little over half a second
    ASSERT_EQ(CallCount("showAd"), 1u);
    EXPECT_EQ(Journal().Calls("showAd")[0]["args"][0], hub::AdTypeBannerAds);
}

TEST_F(PluginManagerTest, BannerSizeAndPositionReachTheDeviceAndOffADeviceNothing) {
    Use(R"({"banner": {"width": 728, "height": 90}})");
    auto& ads = Hub().adsPlugin();
    EXPECT_EQ(ads.GetBannerSize(), (std::pair<float, float>{728.0f, 90.0f}));
    ads.SetPosition(hub::AdTypeBannerAds, hub::kLayoutTopCenter);
    const auto position = Journal().Calls("setBannerPosition");
    ASSERT_EQ(position.size(), 1u);
    // The first number is the ad type, the same 2720 that leads the removal list below, and the
    // second is the top-centre layout.
    EXPECT_EQ(position[0]["args"], nlohmann::json::array({2720, 161}));
    Hub().RemoveAllAds();
    std::vector<int> removed;
    for (const auto& call : Journal().Calls("removeAd")) removed.push_back(call["args"][0]);
    // The comparison is of ordered lists, so the five types must be removed in just this order,
    // banner first.
    EXPECT_EQ(removed, (std::vector<int>{2720, 2723, 2722, 2725, 2724}));

    engine::Application::SetPlatform(engine::Platform::Desktop);
    // Drops the calls made while on the device, so that the empty journal at the end speaks for
    // the desktop calls alone.
    Journal().Clear();
    EXPECT_EQ(ads.GetBannerSize(), (std::pair<float, float>{0.0f, 0.0f}));
    EXPECT_FALSE(ads.ShowAd(hub::AdTypeInterstitialAds));
    EXPECT_TRUE(Journal().Calls().empty());
}

}  // namespace
