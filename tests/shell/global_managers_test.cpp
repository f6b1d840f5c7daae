/*
 * Checks the manager singletons on a simulated device: their creation, the interstitials requested
 * on return to the foreground or on entering a module, and the screens reported. A test enters a
 * scene, triggers the manager and counts the outcome in the device's journal and analytics. The
 * managers and the engine settings they change outlast a single step, so tests clear the journal,
 * subscriptions and clock scale between cases.
 */
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/ObjectLookup.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/native/Journal.hpp"
#include "engine/native/NativeCalls.hpp"
#include "engine/native/sim/SimAnalytics.hpp"
#include "engine/native/sim/SimulatedDevice.hpp"
#include "nativebridge/PluginManager.hpp"
#include "shell/GlobalManager.hpp"
#include "shell/GlobalMessageManager.hpp"
#include "shell/ModuleManager.hpp"
#include "tests/support/PlayerFixture.hpp"

namespace {

using hub::GlobalManager;
using hub::ModuleManager;

class GlobalManagersTest : public hub::test::PlayerFixture {
protected:
    // The scenes are registered empty; the tests depend on their names only, since "Launch"
    // suppresses interstitials.
    GlobalManagersTest() {
        player->Scenes().Register("Launch", {});
        player->Scenes().Register("Hub", {});
    }
    // The frame rate and multi-touch are process-wide settings that GlobalManager changes, so they
    // are put back for the tests that follow.
    ~GlobalManagersTest() override {
        engine::Application::SetTargetFrameRate(-1);
        engine::Input::SetMultiTouchEnabled(false);
    }
    void EnterScene(const char* name) { player->Scenes().LoadSceneNow(name); }
    // Counts requests, not ads shown: a showAd call that was refused is in the journal too. Each
    // comparison adds 0 or 1.
    std::size_t InterstitialRequests() {
        std::size_t count = 0;
        for (const auto& call : device.GetJournal().Calls("showAd")) count += call["args"][0] == hub::AdTypeInterstitialAds;
        return count;
    }
    // Names are kept in order and with repeats, so a module reported twice would show up.
    std::vector<std::string> Screens() {
        std::vector<std::string> names;
        for (const auto& e : device.Analytics().Events()) {
            if (e.form == "screen") names.push_back(e.name);
        }
        return names;
    }

    engine::native::sim::SimulatedDevice device;
};

TEST_F(GlobalManagersTest, ManagersAreSingleAndApplyTheirSettings) {
    auto* global = GlobalManager::Instance();
    EXPECT_EQ(GlobalManager::Instance(), global);
    EXPECT_EQ(global->GetSceneObject().Name(), "[GlobalManager]");
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
    EXPECT_FALSE(engine::Input::MultiTouchEnabled());
    // A second GlobalManager placed in the scene has to remove itself along with its object, which
    // is gone after the next frame.
    engine::SceneObject::Create("Placed").AddComponent<GlobalManager>();
    Frames(1);
    EXPECT_EQ(engine::ObjectLookup::FindByName("Placed"), nullptr);
    EXPECT_EQ(hub::GlobalMessageManager::Instance()->GetSceneObject().Name(), "[GlobalMessageManager]");
    EXPECT_EQ(ModuleManager::Instance()->GetSceneObject().Name(), "[ModuleManager]");
}

TEST_F(GlobalManagersTest, ForegroundReturnRaisesTheEventAndShowsAnInterstitialWhenAllowed) {
    struct Case {
        const char* scene;
        bool resumeShowAd;
        bool fullScreenUp;
        std::size_t requests;
    };
    // An interstitial needs all three conditions: a scene other than Launch, resumeShowAd on and
    // no full-screen ad up. Each later case breaks exactly one of them. The resume event is raised
    // in all four.
    const Case cases[] = {{"Hub", true, false, 1}, {"Hub", false, false, 0}, {"Launch", true, false, 0}, {"Hub", true, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.resumeShowAd) + " " + std::to_string(c.fullScreenUp));
        EnterScene(c.scene);
        auto* global = GlobalManager::Instance();
        auto* hub = hub::PluginManager::Instance();
        // Reports a full-screen ad as open; the matching OnAdsCollapsed below closes it, so the
        // state does not outlast the case.
        if (c.fullScreenUp) hub->OnAdsExpanded(R"({"ad_type": 2724})");
        global->resumeShowAd = c.resumeShowAd;
        int resumed = 0;
        int willShow = 0;
        global->onAppResume.Subscribe([&] { ++resumed; });
        global->onInterstitialWillShow.Subscribe([&] { ++willShow; });
        device.GetJournal().Clear();
        global->GetSceneObject().SendMessage("OnApplicationWillEnterForeground");
        EXPECT_EQ(resumed, 1);
        EXPECT_EQ(InterstitialRequests(), c.requests);
        EXPECT_EQ(willShow, static_cast<int>(c.requests));
        if (c.fullScreenUp) hub->OnAdsCollapsed(R"({"ad_type": 2724})");
        // The subscribed lambdas refer to counters local to this pass, so they must be gone before
        // the pass ends.
        global->onAppResume.Clear();
        global->onInterstitialWillShow.Clear();
        Frames(300);  // the simulated interstitial closes again
    }
}

TEST_F(GlobalManagersTest, ResumeInterstitialsKeepAnIntervalOnTheUnscaledClockFromTheLastShown) {
    struct Resume {
        double secondsBefore;
        bool adsRefused;
        std::size_t requestsSoFar;
    };
    struct Case {
        float interval;
        double timeScale;
        std::vector<Resume> resumes;
    };
    // In the first case the return 10 seconds after the first ad is too early, and 21 more make
    // 31, which is past the interval of 30. An interval of 0 lets each return ask again.
    const Case cases[] = {
        {30.0f, 1.0, {{0, false, 1}, {10, false, 1}, {21, false, 2}}},
        {30.0f, 0.0, {{0, false, 1}, {31, false, 2}}},  // a paused game still counts the time
        {30.0f, 1.0, {{0, true, 1}, {5, false, 2}}},    // a refused request starts no interval
        {0.0f, 1.0, {{0, false, 1}, {5, false, 2}}},
    };
    EnterScene("Hub");
    auto* global = GlobalManager::Instance();
    auto ads = engine::native::GetStaticObject("com.common.android.ads.AdsManager", "instance");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.interval) + " x" + std::to_string(c.timeScale));
        // 160 frames of 0.25 seconds are 40 seconds, more than the longest interval of 30, so one
        // case cannot hold back the next.
        Frames(160, 0.25);  // well past every interval and the last interstitial
        device.GetJournal().Clear();
        global->resumeAdInterval = c.interval;
        engine::Time::SetTimeScale(c.timeScale);
        for (const auto& r : c.resumes) {
            // Four frames make a second, so 21 seconds take 84 frames and 0 runs none. Values that
            // are not multiples of 0.25 would be cut short.
            Frames(static_cast<int>(r.secondsBefore * 4), 0.25);
            // Ads are interrupted just for this one return. The request still lands in the journal
            // and counts, though nothing is shown.
            if (r.adsRefused) engine::native::CallVoid(ads.Get(), "interruptAds");
            global->GetSceneObject().SendMessage("OnApplicationWillEnterForeground");
            if (r.adsRefused) engine::native::CallVoid(ads.Get(), "recoveryAds");
            EXPECT_EQ(InterstitialRequests(), r.requestsSoFar) << r.secondsBefore;
        }
        // The scale is global to the engine, so it goes back to 1 before the next case and the
        // next test.
        engine::Time::SetTimeScale(1.0);
    }
}

TEST_F(GlobalManagersTest, EnteringAModuleReportsItOnceAndRequestsTwoInterstitials) {
    EnterScene("Hub");
    auto* modules = ModuleManager::Instance();
    EXPECT_TRUE(modules->EnterModule("Puzzle", true));
    EXPECT_EQ(InterstitialRequests(), 2u);
    std::vector<nlohmann::json> calls;
    for (const auto& call : device.GetJournal().Calls("showAd")) {
        if (call["args"][0] == hub::AdTypeInterstitialAds) calls.push_back(call);
    }
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["result"], true);
    EXPECT_EQ(calls[1]["result"], false);  // refused while the first is coming up
    // Entering the same module again asks for no ad and reports no second screen. Colouring is
    // entered with the flag off and Home from the Launch scene: neither asks for an ad, but both
    // are reported.
    EXPECT_FALSE(modules->EnterModule("Puzzle", true));
    EXPECT_FALSE(modules->EnterModule("Colouring", false));
    EXPECT_EQ(InterstitialRequests(), 2u);
    EnterScene("Launch");
    EXPECT_FALSE(modules->EnterModule("Home", true));
    EXPECT_EQ(InterstitialRequests(), 2u);
    EXPECT_EQ(Screens(), (std::vector<std::string>{"Puzzle", "Colouring", "Home"}));
}

}  // namespace
