/*
 * Drives the hub's start in this process: the launch controller alone, the loading bar's marker,
 * the page manager on the demo release, and the loading page. The tests build scene objects, step
 * the player's clock frame by frame and read the outcome from component fields, the log, the
 * simulated device's journal and the test server's request list. AppConst and the updater are
 * shared by the whole process, so the launch fixtures reset AppConst at both ends and the tests
 * check that a finished page leaves no callback in the updater.
 */
#include "assets/AssetBundleManager.hpp"
#include "assets/AudioManager.hpp"
#include "distribution/AppUpdateAndDownloader.hpp"
#include "distribution/ZipUtility.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/ObjectLookup.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/native/Journal.hpp"
#include "engine/native/sim/SimulatedDevice.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTypes.hpp"
#include "engine/ui/widgets/UiWidgetTypes.hpp"
#include "engine/ui/widgets/Slider.hpp"
#include "messaging/SQLite.hpp"
#include "scripthost/LuaManager.hpp"
#include "scripthost/ScriptHostTypes.hpp"
#include "shell/AppConst.hpp"
#include "shell/GlobalManager.hpp"
#include "shell/GlobalMessageManager.hpp"
#include "shell/LoadingAni.hpp"
#include "shell/MainAppLaunchController.hpp"
#include "shell/MainAppLaunchPageManager.hpp"
#include "shell/MainAppLoadingPage.hpp"
#include "shell/Util.hpp"
#include "tests/support/ContentServer.hpp"
#include "tests/support/NetworkFixture.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace hub::test {
namespace {

namespace fs = std::filesystem;

// Makes missing parent folders and replaces an existing file. Binary mode keeps the bytes as
// given, which matters because Publish lists the md5 of the same text.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A launch page put together by hand: the controller on the root, the bar with its group and
// the script start object, inactive, below it.
class LaunchControllerTest : public NetworkFixture {
protected:
    LaunchControllerTest() {
        AppConst::Reset();
        // The 12 has to agree with the "12" folder that Publish fills and with the request paths
        // the tests count.
        AppConst::SetConfig(R"({"wrapVersion": 12, "resVersion": 1})");
    }
    // The base class tears down first, while the device still stands; the device goes after it.
    void TearDown() override {
        NetworkFixture::TearDown();
        device.reset();
        AppConst::Reset();
    }

    // Points the device's server list at the test server, so an update started by the page ends up
    // there. Call it before MakePage, since it replaces the device.
    void UseDevice(bool reachable) {
        auto profile = engine::native::sim::DeviceProfile::Default();
        profile.networkReachable = reachable;
        const std::string url = server->BaseUrl() + "/";
        profile.serverList = R"({"urls":[{"url":")" + url + R"(","slash":"/","suffix":""}],"test_urls":[]})";
        // Let go first on purpose: a plain assignment would construct the new device while the old
        // one was still alive.
        device.reset();
        device = std::make_unique<engine::native::sim::SimulatedDevice>(std::move(profile));
    }

    // The server's hub at version 12: the list, the probe target and the files.
    void Publish(const std::map<std::string, std::string>& files) {
        const fs::path root = serverRoot / "android" / "production" / "12";
        std::string list;
        for (const auto& [path, content] : files) {
            Write(root / path, content);
            // One line per file, path and md5 with a bar between them, taken from the content just
            // written, so list and file agree.
            list += path + "|" + Util::md5(content) + "\n";
        }
        Write(root / "mainapp.txt", list);
        Write(root / "mainapp.zip.txt", "00000000000000000000000000000000|0");
    }

    // The argument moves the launch time into the past: 0 leaves the whole budget, 30000 makes a
    // page whose application started 30 seconds ago.
    MainAppLaunchController& MakePage(long long millisecondsSinceLaunch) {
        auto& root = engine::SceneObject::Create("Launch");
        // Kept inactive while the page is put together, so that the controller does not start
        // before its fields are set; the last step switches the root on.
        root.SetActive(false);
        auto& bar = engine::SceneObject::Create("Bar");
        bar.GetTransform().SetParent(&root.GetTransform(), false);
        bar.AddComponent<engine::RectTransform>();
        auto& group = bar.AddComponent<engine::CanvasGroup>();
        group.alpha = 0.0f;
        auto& slider = bar.AddComponent<engine::Slider>();
        auto& start = engine::SceneObject::Create("LuaCom");
        start.GetTransform().SetParent(&root.GetTransform(), false);
        // Off from the outset, so finding it on later proves that the controller switched it on.
        start.SetActive(false);
        auto& controller = root.AddComponent<MainAppLaunchController>();
        controller.luaCom = &start;
        controller.loadingBarGroup = &group;
        controller.loadingslider = &slider;
        // The launch time is passed as text in milliseconds, the same form Util gives the current
        // time in.
        controller._markTime = std::to_string(std::stoll(Util::GetTimeString()) - millisecondsSinceLaunch);
        root.SetActive(true);
        return controller;
    }

    // Each round waits up to 5 ms of real time for the network and then moves the player's clock
    // by dt, so the two run apart. The defaults allow 3000 / 60 = 50 seconds of player time, twice
    // the page's budget of 25. A page that has already finished is not stepped at all.
    bool RunUntilFinished(const MainAppLaunchController& controller, int maxFrames = 3000, double dt = 1.0 / 60.0) {
        for (int i = 0; i < maxFrames && !controller.FinishReason(); ++i) {
            requests->WaitForActivity(std::chrono::milliseconds(5));
            player->Step(dt);
        }
        return controller.FinishReason().has_value();
    }

    // The parameters of every "home_loading_finish" event sent so far.
    std::vector<nlohmann::json> Finishes() const {
        std::vector<nlohmann::json> found;
        // The first argument of the recorded call is the event's name; the second holds the
        // parameters under "value".
        for (const auto& call : device->GetJournal().Calls("sendEventByMap")) {
            if (call["args"][0] == "home_loading_finish") found.push_back(call["args"][1]["value"]);
        }
        return found;
    }

    // The updater outlives the page, so a callback left in it could still call into a controller
    // that has been destroyed.
    static bool UpdateCallbacksCleared() {
        const auto& updater = *AppUpdateAndDownloader::Instance();
        return !updater.OnProgress && !updater.OnComplete && !updater.OnNoUpdate && !updater.OnFail;
    }

    static bool ScriptStartIsOn(const MainAppLaunchController& controller) {
        return controller.luaCom && controller.luaCom->ActiveSelf();
    }

    // A default device stands before any test body runs, for the tests that never call UseDevice.
    std::unique_ptr<engine::native::sim::SimulatedDevice> device = std::make_unique<engine::native::sim::SimulatedDevice>();
};

TEST_F(LaunchControllerTest, ASpentBudgetFinishesTimeoutAndALateNetworkCallbackOnlyLogs) {
    UseDevice(true);
    Publish({{"mainapp/comm.kbnd", "comm"}});
    // Planted so that the check for cleared callbacks has something to find: the finish must
    // remove even a callback this page did not set.
    AppUpdateAndDownloader::Instance()->OnFail = [](const std::string&) {};  // left by an earlier flow
    // 30 seconds spent of a budget of 25 leave -5, the number in the "CountDown:-5" line, so the
    // first frame already finishes the page.
    auto& controller = MakePage(30000);
    Frames(1);
    ASSERT_EQ(controller.FinishReason(), "timeout");
    EXPECT_LT(controller._waitTimeOut, 0.0f);
    EXPECT_TRUE(controller._isOverUpdateStep);
    EXPECT_FALSE(controller._updateTimeOut);
    EXPECT_TRUE(UpdateCallbacksCleared());
    EXPECT_TRUE(ScriptStartIsOn(controller));
    EXPECT_TRUE(log.Contains("AddNetworkCheckCallBack"));
    EXPECT_TRUE(log.Contains("CountDown:-5"));
    const auto finishes = Finishes();
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["reason"], "timeout");
    // Sent as text in whole seconds, 30000 ms becoming "30".
    EXPECT_EQ(finishes[0]["time_spent"], "30");

    // The device's network check answers after the finish: logged, and nothing else.
    EXPECT_FALSE(log.Contains("Network is OK"));
    // The finish came before the network check had answered, so the answer has to be waited for;
    // only then does the count below mean anything.
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("Network is OK"); }));
    // Gives a second answer or a wrongly started update time to show up before the counts are
    // taken.
    Frames(30);
    EXPECT_EQ(log.Count("Network is OK"), 1u);
    EXPECT_EQ(Finishes().size(), 1u);
    EXPECT_TRUE(UpdateCallbacksCleared());
    EXPECT_EQ(server->Requests().size(), 0u) << "no update after the finish";
}

TEST_F(LaunchControllerTest, NoNetworkFinishesFailAndStillSwitchesTheScriptStartOn) {
    UseDevice(false);
    auto& controller = MakePage(0);
    ASSERT_TRUE(RunUntilFinished(controller));
    EXPECT_EQ(controller.FinishReason(), "fail");
    EXPECT_TRUE(ScriptStartIsOn(controller));
    // Exactly one event: the failure path must not report the finish twice.
    ASSERT_EQ(Finishes().size(), 1u);
    EXPECT_EQ(Finishes()[0]["reason"], "fail");
    EXPECT_EQ(server->Requests().size(), 0u) << "no update without the network";

}

TEST_F(LaunchControllerTest, UpToDateAndUpdatedHubsBothFinishNormal) {
    const std::map<std::string, std::string> files{{"mainapp/comm.kbnd", "comm"}, {"lua/lua.kbnd", "scripts"}};
    struct Case {
        const char* name;
        bool installedBefore;
        std::size_t fileRequests;
    };
    // The order matters. Both passes share one data folder, so the first downloads the two files
    // and the second finds them there and requests neither.
    const Case cases[] = {{"updated", false, 2}, {"up to date", true, 0}};
    UseDevice(true);
    Publish(files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists(temp / "data" / "mainapp" / "comm.kbnd"), c.installedBefore);
        // The request list and the log are emptied for each pass, so the counts and messages below
        // belong to this page alone.
        server->ClearLog();
        log.Clear();
        auto& controller = MakePage(0);
        ASSERT_TRUE(RunUntilFinished(controller));
        EXPECT_EQ(controller.FinishReason(), "normal");
        EXPECT_TRUE(log.Contains("MainAppLauch 更新完成"));
        EXPECT_TRUE(ScriptStartIsOn(controller));
        EXPECT_TRUE(UpdateCallbacksCleared());
        // Only the two packs are counted; requests for the list do not enter the sum.
        EXPECT_EQ(server->CountFor("/android/production/12/mainapp/comm.kbnd") +
                      server->CountFor("/android/production/12/lua/lua.kbnd"),
                  c.fileRequests);
        // The device is kept across both passes and its journal grows, so the newest event is the
        // one to look at.
        EXPECT_EQ(Finishes().back()["reason"], "normal");
        // The frame after it lets the destruction take effect before the next page is made.
        engine::Destroy(controller.GetSceneObject());
        Frames(1);
    }
}

TEST_F(LaunchControllerTest, AStalledServerFinishesTimeoutWhenTheBudgetRunsOutOnThePlayersClock) {
    UseDevice(true);
    Publish({{"mainapp/comm.kbnd", "comm"}});
    // The list never arrives, so the update is under way but can neither complete nor find itself
    // up to date; only the budget can end it.
    server->SetFault("/android/production/12/mainapp.txt", Fault{.stallAfter = 0});
    auto& controller = MakePage(0);
    const double started = engine::Time::TimeSinceStart();
    // Quarter-second steps reach 25 seconds in about 100 frames, and 400 frames allow four times
    // that.
    ASSERT_TRUE(RunUntilFinished(controller, 400, 0.25));
    EXPECT_EQ(controller.FinishReason(), "timeout");
    // The tolerance of half a second is two of these frames.
    EXPECT_NEAR(engine::Time::TimeSinceStart() - started, 25.0, 0.5);
    EXPECT_TRUE(UpdateCallbacksCleared());
    EXPECT_TRUE(ScriptStartIsOn(controller));
    EXPECT_FALSE(log.Contains("MainAppLauch 更新"));
}

// The development environment finishes at once; a player that emulates a device turns that off.
TEST_F(LaunchControllerTest, TheDevelopmentEnvironmentFinishesAtOnceUnlessTheShortcutIsOff) {
    engine::Application::SetPlatform(engine::Platform::Editor);
    const struct {
        bool shortcut;
        // An empty reason means the page is still unfinished after its one frame.
        std::optional<std::string> reason;
    } cases[] = {{true, "editor test"}, {false, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortcut);
        // A static member read by the page, so it has to be set before the page is made.
        MainAppLaunchController::developmentShortcut = c.shortcut;
        log.Clear();
        auto& controller = MakePage(0);
        Frames(1);
        EXPECT_EQ(controller.FinishReason(), c.reason);
        EXPECT_EQ(ScriptStartIsOn(controller), c.reason.has_value());
        // With the shortcut on, the page finishes without asking for the network; with it off, the
        // check is registered and the countdown keeps running.
        EXPECT_EQ(log.Contains("AddNetworkCheckCallBack"), !c.shortcut);
        EXPECT_EQ(controller._updateTimeOut, !c.shortcut);
        engine::Destroy(controller.GetSceneObject());
        Frames(1);
    }
    // The setting is shared by all controllers, so it is put back for the tests that follow.
    MainAppLaunchController::developmentShortcut = true;
}

// The marker follows the bar along its parent's scaled width and shrinks away at the end.
TEST_F(LaunchControllerTest, TheLoadingBarMarkerSitsAtTheValueTimesTheParentsScaledWidth) {
    auto& track = engine::SceneObject::Create("Track");
    auto& trackRect = track.AddComponent<engine::RectTransform>();
    trackRect.SetSizeDelta({400.0f, 20.0f});
    trackRect.SetLocalScale({2.0f, 1.0f, 1.0f});
    auto& marker = engine::SceneObject::Create("Crystal");
    marker.GetTransform().SetParent(&trackRect, false);
    auto& markerRect = marker.AddComponent<engine::RectTransform>();
    auto& bar = engine::SceneObject::Create("Bar");
    bar.AddComponent<engine::RectTransform>();
    auto& slider = bar.AddComponent<engine::Slider>();
    auto& ani = track.AddComponent<LoadingAni>();
    // Both references are filled in before the first frame, by the end of which the track's width
    // has to be worked out.
    ani.crystal = &markerRect;
    ani.slider = &slider;
    Frames(1);
    // A width of 400 at a horizontal scale of 2 gives 800, the length the slider's value is
    // multiplied with.
    EXPECT_FLOAT_EQ(ani.endPosY, 800.0f);
    EXPECT_TRUE(log.Contains("endPosY800"));

    // Each x is the value times 800, and 0.1 shows that the marker also moves back. 0.99 gives 792
    // and counts as the end, so the last 0.5 must leave the marker at 792 instead of 400.
    const struct {
        float value;
        float x;
    } steps[] = {{0.25f, 200.0f}, {0.5f, 400.0f}, {0.1f, 80.0f}, {0.99f, 792.0f}, {0.5f, 792.0f}};
    for (const auto& step : steps) {
        slider.SetValue(step.value);
        // Read with no frame in between, so the marker has to move during SetValue itself.
        EXPECT_FLOAT_EQ(markerRect.AnchoredPosition().x, step.x) << step.value;
        EXPECT_FLOAT_EQ(markerRect.AnchoredPosition().y, 0.0f);
    }
    EXPECT_TRUE(log.Contains("Crystal:0.25"));
    // The value 0.5 is set twice, but only the first time is anyone still listening.
    EXPECT_EQ(log.Count("Crystal:0.5"), 1u) << "the listener goes at the end";
    Frames(30);
    EXPECT_FLOAT_EQ(markerRect.LocalScale().x, 0.0f);
}

// The whole sequence on the demo release, read from its content folder as a first start does,
// on a device without network: installed, music on, the launch page up with the launch start's
// time, the scripts started by the page.
class LaunchPageManagerTest : public NetworkFixture {
protected:
    // The page is built from packs whose templates name their components by type, so the types are
    // registered before anything is loaded.
    LaunchPageManagerTest() {
        engine::RegisterUiTypes();
        engine::RegisterUiWidgetTypes();
        RegisterScriptHostTypes();
        // Changes only the content folder and writes the others back as they were, so the
        // installation still goes to the test's temporary data folder.
        engine::AppFolders folders = engine::Application::Folders();
        folders.content = (fs::path(HUB_DEMO_CONTENT) / "android" / "content").string();
        engine::Application::SetFolders(folders);
        // No configuration is set here, unlike in the controller's fixture: the test expects
        // version 1 to be read from the content folder.
        AppConst::Reset();
    }
    void TearDown() override {
        NetworkFixture::TearDown();
        device.reset();
        AppConst::Reset();
    }

    // Initialised as a member and therefore present before the constructor's body runs. Without a
    // network the launch page ends in "fail" and no update alters the installed files.
    std::unique_ptr<engine::native::sim::SimulatedDevice> device = [] {
        auto profile = engine::native::sim::DeviceProfile::Default();
        profile.networkReachable = false;
        return std::make_unique<engine::native::sim::SimulatedDevice>(std::move(profile));
    }();
};

TEST_F(LaunchPageManagerTest, AFirstStartInstallsPutsUpTheLaunchPageAndStartsTheScripts) {
    auto& first = engine::SceneObject::Create("First");
    auto& manager = first.AddComponent<MainAppLaunchPageManager>();
    // Read before any frame, so adding the component must already have taken the time. 13 digits
    // is the length of a present-day time in milliseconds.
    const std::string markIn = manager._markInTime;
    EXPECT_EQ(markIn.size(), 13u);
    EXPECT_TRUE(GlobalMessageManager::IsInited());

    MainAppLaunchController* controller = nullptr;
    // The manager creates the page some frames later, so the search is repeated and the pointer
    // stays null until then.
    ASSERT_TRUE(PumpUntil([&] {
        controller = engine::ObjectLookup::FirstInScenes<MainAppLaunchController>();
        return controller && controller->FinishReason();
    }));
    EXPECT_EQ(AppConst::wrapVersion(), 1) << "read from the content folder's config.json";
    EXPECT_TRUE(log.Contains("======Enter Game========AllSubApp"));
    // Handed on unchanged, which makes the page's budget count from the start of the application
    // and not from the moment the page appears.
    EXPECT_EQ(controller->_markTime, markIn);
    EXPECT_EQ(controller->FinishReason(), "fail");
    EXPECT_TRUE(fs::is_regular_file(temp / "data" / "mainapp" / "mainapp_launchpage_assets.kbnd"));
    EXPECT_EQ(AssetBundleManager::Instance()->GetAssetBundle("mainapp/mainapp_launchpage_assets.kbnd"), nullptr)
        << "its file data let go once the page stands";
    EXPECT_NE(AssetBundleManager::Instance()->GetAssetBundle("mainapp/mainapp_loadingpage_assets.kbnd"), nullptr);
    const engine::AudioSource* music = AudioManager::Instance()->BgmAudioSource();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsPlaying());
    ASSERT_NE(music->clip.Get(), nullptr);
    EXPECT_EQ(music->clip->Name(), "French Guitar Jazz V2 Verse Loop");
    EXPECT_TRUE(LuaManager::RuntimeExists());
    // The runtime exists before its entry script has spoken, so the line is waited for over
    // further frames.
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("demo hub: Main started"); }));

    // The resume listener moves the update controller's start time and goes with the manager.
    auto& updater = *AppUpdateAndDownloader::Instance();
    // Set to the clock's epoch, so any time written by the listener shows as a difference.
    updater.startTime = {};
    GlobalManager::Instance()->onAppResume.Invoke();
    EXPECT_NE(updater.startTime, std::chrono::system_clock::time_point{});
    const std::size_t listeners = GlobalManager::Instance()->onAppResume.ListenerIds().size();
    // Destroyed at once, so the listener count can be compared without a frame. One fewer means
    // that the manager took away its own listener and left the others.
    engine::DestroyImmediate(first);
    EXPECT_EQ(GlobalManager::Instance()->onAppResume.ListenerIds().size(), listeners - 1);
}

// The demo release's hub packs, installed into the data folder, and the loading page placed in
// a scene after the hub's packs were loaded.
class LoadingPageTest : public NetworkFixture {
protected:
    LoadingPageTest() {
        engine::RegisterUiTypes();
        const fs::path content = fs::path(HUB_DEMO_CONTENT) / "android" / "content";
        // The archive carries its own "mainapp" folder, so the packs land where the urls used
        // below look for them, such as data/mainapp/comm.kbnd.
        ZipUtility::UnzipFile((content / "mainapp.zip").string(), (temp / "data").string());
    }

    // Turns the callback-style load into a plain call by stepping the player until either callback
    // has run. A failed load ends the wait too and gives null.
    engine::AssetPack* Load(const std::string& url) {
        engine::AssetPack* loaded = nullptr;
        bool done = false;
        AssetBundleManager::Instance()->LoadAsset(
            url,
            [&](engine::AssetPack* pack) {
                loaded = pack;
                done = true;
            },
            [&] { done = true; });
        PumpUntil([&] { return done; });
        return loaded;
    }

    engine::native::sim::SimulatedDevice device;
};

TEST_F(LoadingPageTest, ThePagesPackAndItsDependenciesStayLoadedOnlyWhenTheNextSceneIsPlayScene) {
    const std::string pagePack = "mainapp/mainapp_loadingpage_assets.kbnd";
    const struct {
        const char* next;
        bool kept;
    } cases[] = {{"PlayScene", true}, {"HubScene", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        // The page learns the next scene from this stored value, so it is written before the page
        // is placed. An empty name counts as a scene other than PlayScene.
        SQLiteExtension::SQLite::Instance().SetValue("mainapp", "NextSceneName", std::string(c.next));
        // Handles instead of plain pointers, because the page may destroy these packs and the test
        // must still be able to ask whether they live.
        engine::Handle<engine::AssetPack> page = Load(pagePack);
        engine::Handle<engine::AssetPack> bgm = Load("mainapp/commonbgm.kbnd");
        engine::Handle<engine::AssetPack> shared = Load("mainapp/comm.kbnd");
        // A dependency of the page's pack outside the fixed keep-list: the page's templates need it.
        engine::Handle<engine::AssetPack> art = Load("mainapp/mainapp_hubart.kbnd");
        ASSERT_TRUE(page && bgm && shared && art);
        // Loading the packs above may log as well; from here on the lines come from the page.
        log.Clear();

        auto& placed = engine::SceneObject::Create("Page");
        placed.AddComponent<MainAppLoadingPage>();
        EXPECT_EQ(placed.Name(), "[MainAppLoadingPage]");
        // Polled from the first frame on, when neither the loading object nor its child need
        // exist, hence the null checks. The active "Script" child is the sign that the page has
        // done its work.
        const auto started = [] {
            engine::SceneObject* loading = engine::ObjectLookup::FindByName("[MainAppLoading]");
            engine::Transform* script = loading ? loading->GetTransform().Find("Script") : nullptr;
            return script && script->GetSceneObject().ActiveSelf();
        };
        ASSERT_TRUE(PumpUntil(started, 600));
        // The page's pack and the art it depends on share one fate, decided by the next scene; the
        // music goes and the common pack stays in all three cases.
        EXPECT_EQ(page.IsAlive(), c.kept);
        EXPECT_EQ(art.IsAlive(), c.kept);
        EXPECT_FALSE(bgm.IsAlive()) << "not on the keep-list";
        EXPECT_TRUE(shared.IsAlive());
        EXPECT_TRUE(log.Contains("LoadingAssets Depend Assets :mainapp/comm.kbnd"));

        engine::SceneObject* loading = engine::ObjectLookup::FindByName("[MainAppLoading]");
        auto* block = loading->GetTransform().Find("Block")->GetSceneObject().GetComponent<engine::Image>();
        EXPECT_TRUE(block->GetSceneObject().ActiveSelf());
        // The block is active but fully transparent and takes no touches, so it neither hides nor
        // blocks what lies beneath it.
        EXPECT_FLOAT_EQ(block->GetColor().a, 0.0f);
        EXPECT_FALSE(block->raycastTarget);
        // Removed at once, or the next case's search by name could find this object and take its
        // page for finished.
        engine::DestroyImmediate(*loading);
        engine::DestroyImmediate(placed);
    }
}

}  // namespace
}  // namespace hub::test
