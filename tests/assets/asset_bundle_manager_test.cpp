/*
 * Drives the pack manager through real frames against small packs written to a temporary folder,
 * and checks what it loads, keeps, logs and releases. The fixture writes packs and manifests
 * first; a test then starts loads, pumps frames until the callbacks have answered, and compares
 * the manager's table, counters and captured log with what it expects. Loads finish as frames run,
 * so a result has to be waited for unless the pack is already in the table. A folder's manifest is
 * the file in it that bears the folder's own name.
 */
#include "assets/AssetBundleManager.hpp"
#include "assets/PathUtil.hpp"
#include "distribution/ZipUtility.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Transform.hpp"
#include "engine/packs/AssetPackRequest.hpp"
#include "engine/packs/AudioAsset.hpp"
#include "engine/packs/SceneTemplate.hpp"
#include "engine/packs/TextAsset.hpp"
#include "engine/ui/UiTypes.hpp"
#include "engine/ui/widgets/UiWidgetTypes.hpp"
#include "scripthost/ScriptHostTypes.hpp"
#include "shell/LoadingAni.hpp"
#include "shell/MainAppLaunchController.hpp"
#include "tests/engine/packs/PackFixtures.hpp"
#include "tests/support/NetworkFixture.hpp"

#include <gtest/gtest.h>

namespace hub::test {
namespace {

using engine::AssetPack;

// GoogleTest builds a fresh fixture for each TEST_F, so the packs are written anew and a test may
// overwrite or add files freely.
class AssetBundleManagerTest : public NetworkFixture {
protected:
    AssetBundleManagerTest() {
        // mainapp: comm <- a <- b, and c on its own; sub: x -> comm.kbnd, with its own comm.
        AddPack("mainapp", "comm", {}, "hub common");
        AddPack("mainapp", "a", {"comm.kbnd"}, "a");
        AddPack("mainapp", "b", {"a.kbnd"}, "b");
        AddPack("mainapp", "c", {}, "c");
        // For b the manifest lists comm before a, and that is the order in which the dependencies
        // are expected to load.
        AddManifest("mainapp", {{"comm.kbnd", {}}, {"a.kbnd", {"comm.kbnd"}}, {"b.kbnd", {"comm.kbnd", "a.kbnd"}}, {"c.kbnd", {}}});
        AddPack("sub", "comm", {}, "sub common");
        AddPack("sub", "x", {}, "x");
        // Names in a manifest are relative to its folder, so comm.kbnd here means sub/comm.kbnd
        // and not the hub's pack.
        AddManifest("sub", {{"x.kbnd", {"comm.kbnd"}}, {"comm.kbnd", {}}});
        // This folder gets no manifest on purpose; the tests of a missing or unusable one rely on
        // that.
        AddPack("lonely", "y", {}, "y");
        AddPack("lonely", "z", {}, "z");
        manager = AssetBundleManager::Instance();
        // The expected "AssetBundleManager>>" lines are written while this is on, so tests that
        // read the log depend on it.
        manager->debug = true;
    }

    // A pack with one text asset "note" in the packaged folder.
    void AddPack(const std::string& folder, const std::string& name, const std::vector<std::string>& deps,
                 const std::string& note, const std::filesystem::path& base = {}) {
        // Folder and name both go into the source path, which keeps mainapp/comm and sub/comm
        // apart. Adding the same pack again rewrites its note.txt, but the file built earlier
        // keeps the old note.
        const auto source = temp / "src" / folder / name;
        std::string depsJson;
        for (const auto& dep : deps) depsJson += (depsJson.empty() ? "\"" : ",\"") + dep + "\"";
        WriteTree(source, {{"note.txt", note}});
        PackCatalog catalog;  // notes only: no references to check
        auto bytes = BuildPack(source, name + ".kbnd", folder, catalog);
        // Without a base the pack lands among the packaged content; passing temp / "data" makes it
        // a downloaded copy instead.
        WriteFile((base.empty() ? temp / "content" : base) / folder / (name + ".kbnd"), AsString(bytes));
    }
    void AddManifest(const std::string& folder, const engine::FolderManifest::DependencyMap& deps) {
        // The folder name appears twice because the manifest has no extension: "mainapp" gives
        // content/mainapp/mainapp.
        WriteFile(temp / "content" / folder / folder, AsString(BuildManifestPack(folder, deps)));
    }

    // Loads and runs frames until the answer; the pack's note, or "failed".
    std::string LoadNote(const std::string& url) {
        // Empty means "still waiting", so a pack loaded this way needs a note that is not empty.
        std::string answer;
        manager->LoadAsset(
            url, [&](AssetPack* pack) { answer = pack->LoadAsset<engine::TextAsset>("note")->Text(); },
            [&] { answer = "failed"; });
        // ASSERT_TRUE cannot stand here, since it returns without a value and this method returns
        // a string.
        EXPECT_TRUE(PumpUntil([&] { return !answer.empty(); })) << url;
        return answer;
    }
    std::vector<std::string> Loaded() const { return manager->LoadedUrls(); }
    bool Logged(const std::string& text) const { return log.Contains(text); }

    // Points to the shared instance and does not own it; after a test destroys the manager's
    // object it must not be used.
    AssetBundleManager* manager = nullptr;
};

TEST(AssetBundleManagerUrls, ManifestUrlIsTheFolderFollowedByItsOwnName) {
    // The file name is cut off and the last folder repeated: a/b/c.kbnd leaves a/b, which gives
    // a/b/b. A doubled slash inside the path collapses. A URL without a folder, or one that starts
    // with a slash, falls back to StreamingAssets, even where a folder follows as in //a/x.kbnd.
    const std::pair<const char*, const char*> cases[] = {
        {"mainapp/comm.kbnd", "mainapp/mainapp"},
        {"a/b/c.kbnd", "a/b/b"},
        {"a//b/c.kbnd", "a/b/b"},
        {"x.kbnd", "StreamingAssets"},
        {"/x.kbnd", "StreamingAssets"},
        {"//a/x.kbnd", "StreamingAssets"},
    };
    for (const auto& [url, manifest] : cases) EXPECT_EQ(AssetBundleManager::GetManifestUrlByBundleUrl(url), manifest) << url;
}

TEST_F(AssetBundleManagerTest, PackComesWithItsDependenciesInManifestOrder) {
    EXPECT_EQ(LoadNote("mainapp/b.kbnd"), "b");
    // The URLs are expected in alphabetical order, not in load order, which was comm, a, b.
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"mainapp/a.kbnd", "mainapp/b.kbnd", "mainapp/comm.kbnd"}));
    EXPECT_TRUE(manager->HasManifest("mainapp/mainapp"));
    EXPECT_EQ(manager->CurrentCount(), 0);
    EXPECT_EQ(manager->WaitingCount(), 0u);

    const auto lines = log.Texts();
    // Gives the index of the first line equal to the text, or lines.size() if there is none. A
    // line missing on the left of EXPECT_LT therefore fails the check.
    auto at = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) - lines.begin();
    };
    EXPECT_LT(at("AssetBundleManager>>>>> Load CurrentCount :1"), at("AssetBundleManager>>>>> 加载Manifest成功 :mainapp/mainapp"));
    EXPECT_LT(at("AssetBundleManager>>> 加载依赖:mainapp/comm.kbnd"), at("AssetBundleManager>>> 加载依赖:mainapp/a.kbnd"));
    EXPECT_LT(at("AssetBundleManager>>> 加载依赖成功:mainapp/a.kbnd"), at("AssetBundleManager>>> 加载成功:mainapp/b.kbnd"));
    // Because the first match counts, this also shows that the count did not drop to 0 while the
    // manifest and the dependencies were loading.
    EXPECT_LT(at("AssetBundleManager>>> 加载成功:mainapp/b.kbnd"), at("AssetBundleManager>>>>> Load CurrentCount :0"));
    // An absent line would have passed as the latest one in the check above, so its presence is
    // checked here.
    EXPECT_LT(at("AssetBundleManager>>>>> Load CurrentCount :0"), static_cast<std::ptrdiff_t>(lines.size()));
    // The manifest pack is not one of the table's packs.
    for (const auto& url : Loaded()) EXPECT_NE(url, "mainapp/mainapp");
}

TEST_F(AssetBundleManagerTest, PersistentCopyIsPreferredToThePackagedOne) {
    // Now comm exists in both folders and c in the packaged one alone, which gives one case for
    // each branch of the lookup.
    AddPack("mainapp", "comm", {}, "downloaded common", temp / "data");
    EXPECT_EQ(manager->GetRealUrl("mainapp/comm.kbnd"), PathUtil::persistentDataPath() + "mainapp/comm.kbnd");
    EXPECT_EQ(manager->GetRealUrl("mainapp/c.kbnd"), PathUtil::streamingAssetPath() + "mainapp/c.kbnd");
    EXPECT_TRUE(Logged("从persistent 加载mainapp/comm.kbnd"));
    EXPECT_EQ(LoadNote("mainapp/comm.kbnd"), "downloaded common");
}

TEST_F(AssetBundleManagerTest, LoadedPackIsHandedOverBeforeLoadAssetReturns) {
    ASSERT_EQ(LoadNote("mainapp/c.kbnd"), "c");
    // The counter is static and includes the load just made, so the test compares it with this
    // starting value.
    const auto started = engine::AssetPackRequest::StartedCount();
    AssetPack* given = nullptr;
    // No frame runs between this call and the checks, so the callback must have been called from
    // inside LoadAsset.
    manager->LoadAsset("mainapp/c.kbnd", [&](AssetPack* pack) { given = pack; });
    EXPECT_EQ(given, manager->GetAssetBundle("mainapp/c.kbnd"));
    // Two null pointers would also pass the comparison above; this rules them out.
    EXPECT_NE(given, nullptr);
    EXPECT_EQ(engine::AssetPackRequest::StartedCount(), started);
}

TEST_F(AssetBundleManagerTest, RequestsForAPackUnderWayShareOneDownloadLatestAnsweredFirst) {
    ASSERT_EQ(LoadNote("mainapp/comm.kbnd"), "hub common");  // manifest and dependency in place
    const auto started = engine::AssetPackRequest::StartedCount();
    std::vector<std::string> order;
    manager->LoadAsset("mainapp/c.kbnd", [&](AssetPack*) { order.push_back("first"); });
    manager->LoadAsset("mainapp/c.kbnd", [&](AssetPack*) { order.push_back("second"); });
    manager->LoadAsset("mainapp/c.kbnd", [&](AssetPack*) { order.push_back("third"); });
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 3; }));
    // Waiting requests are answered from the last to the first, which other tests here build on.
    EXPECT_EQ(order, (std::vector<std::string>{"third", "second", "first"}));
    // The folder's manifest came with comm, so the one new request is for c itself. Without that
    // first load the manifest's request would be counted too.
    EXPECT_EQ(engine::AssetPackRequest::StartedCount(), started + 1);
}

TEST_F(AssetBundleManagerTest, FolderCommonPackIsServedByTheHubsOnceThatIsLoaded) {
    EXPECT_EQ(LoadNote("sub/x.kbnd"), "x");
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"sub/comm.kbnd", "sub/x.kbnd"})) << "no hub common pack yet";

    // Clears sub/comm.kbnd from the table. Left there, it would still show up in the list below
    // and hide whether the hub's pack took its place.
    manager->DisposeAll();
    // This has to come before sub/x.kbnd: the replacement depends on the hub's common pack being
    // loaded when the dependency is wanted.
    EXPECT_EQ(LoadNote("mainapp/comm.kbnd"), "hub common");
    EXPECT_EQ(LoadNote("sub/x.kbnd"), "x");
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"mainapp/comm.kbnd", "sub/x.kbnd"}));
    // The listing still names the folder's own common pack.
    EXPECT_EQ(manager->GetDependBundles("sub/x.kbnd"), (std::vector<std::string>{"sub/comm.kbnd"}));
}

TEST_F(AssetBundleManagerTest, MissingOrDamagedManifestLeavesThePackLoadableAlone) {
    // The manifest cannot be found, yet the pack is delivered; it merely loads without
    // dependencies.
    EXPECT_EQ(LoadNote("lonely/y.kbnd"), "y");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "AssetBundleManager>>>>> 加载Manifest失败 :lonely/lonely"));
    EXPECT_FALSE(manager->HasManifest("lonely/lonely"));
    EXPECT_FALSE(manager->IsLoadingManifest());

    // The next request of the folder tries again; a damaged manifest is no manifest.
    WriteFile(temp / "content" / "lonely" / "lonely", "not a pack at all");
    // Asks for z because y is already loaded and would be answered at once, without another try at
    // the manifest.
    EXPECT_EQ(LoadNote("lonely/z.kbnd"), "z");
    EXPECT_FALSE(manager->HasManifest("lonely/lonely"));

    AddManifest("lonely", {{"y.kbnd", {}}, {"z.kbnd", {"y.kbnd"}}});
    // Empties the table, so that y can be in it afterwards only as a dependency of z.
    manager->DisposeAll();
    EXPECT_EQ(LoadNote("lonely/z.kbnd"), "z");
    EXPECT_TRUE(manager->HasManifest("lonely/lonely"));
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"lonely/y.kbnd", "lonely/z.kbnd"}));
}

TEST_F(AssetBundleManagerTest, FailedLoadAnswersEveryWaitingRequestAndChangesNothing) {
    int failures = 0;
    manager->LoadAsset("mainapp/none.kbnd", [](AssetPack*) { FAIL() << "no such pack"; }, [&] { ++failures; });
    manager->LoadAsset("mainapp/none.kbnd", [](AssetPack*) { FAIL() << "no such pack"; });  // no failure callback
    manager->LoadAsset("mainapp/none.kbnd", [](AssetPack*) { FAIL() << "no such pack"; }, [&] { ++failures; });
    // Three requests wait but two have a failure callback, so 2 is the full count. The one without
    // must not keep its neighbours from being answered.
    ASSERT_TRUE(PumpUntil([&] { return failures == 2; }));
    EXPECT_TRUE(Loaded().empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "AssetBundleManager>>> 加载失败:mainapp/none.kbnd"));
    EXPECT_EQ(manager->WaitingCount(), 0u);
    EXPECT_EQ(manager->CurrentCount(), 0);
}

TEST_F(AssetBundleManagerTest, WithoutDebugNothingIsLogged) {
    // The loads below take the paths that log otherwise: a manifest with dependencies, a missing
    // pack, a missing manifest and a disposal.
    manager->debug = false;
    EXPECT_EQ(LoadNote("mainapp/b.kbnd"), "b");
    EXPECT_EQ(LoadNote("mainapp/none.kbnd"), "failed");
    EXPECT_EQ(LoadNote("lonely/y.kbnd"), "y");
    manager->DisposeAsset("mainapp/b.kbnd");
    for (const auto& line : log.Texts()) EXPECT_EQ(line.find("AssetBundleManager>>"), std::string::npos) << line;
}

TEST_F(AssetBundleManagerTest, AtMostMaxLoadingCountLoadsRunAtOnce) {
    // Puts the mainapp manifest and the common pack in place before the limit is lowered.
    ASSERT_EQ(LoadNote("mainapp/comm.kbnd"), "hub common");
    manager->maxLoadingCount = 2;
    int answered = 0;
    for (const char* url : {"mainapp/a.kbnd", "mainapp/b.kbnd", "mainapp/c.kbnd", "sub/x.kbnd", "lonely/y.kbnd", "lonely/z.kbnd"}) {
        // Success and failure both count as an answer, so the wait ends at six whichever way a
        // load goes.
        manager->LoadAsset(url, [&](AssetPack*) { ++answered; }, [&] { ++answered; });
    }
    int peak = 0;
    ASSERT_TRUE(PumpUntil([&] {
        // Sampled each time the condition is checked, since the count is back at 0 by the end.
        peak = std::max(peak, manager->CurrentCount());
        return answered == 6;
    }));
    // Equality checks two things: more than 2 would break the limit, and less would mean that
    // loads do not overlap.
    EXPECT_EQ(peak, 2);
    EXPECT_EQ(manager->CurrentCount(), 0);
}

TEST_F(AssetBundleManagerTest, DisposeAllKeepsExactlyTheExcludedKeysAndEveryManifest) {
    EXPECT_EQ(LoadNote("mainapp/b.kbnd"), "b");
    EXPECT_EQ(LoadNote("sub/x.kbnd"), "x");
    // Handles can still be asked whether their pack is alive after it has been destroyed, which a
    // plain pointer cannot.
    engine::Handle<AssetPack> kept(manager->GetAssetBundle("mainapp/comm.kbnd"));
    engine::Handle<AssetPack> dropped(manager->GetAssetBundle("mainapp/a.kbnd"));
    const std::vector<std::string> excludes{"mainapp/comm.kbnd"};
    manager->DisposeAll(excludes);
    // The excluded URL stays and everything else goes, including a.kbnd, although b had needed it.
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"mainapp/comm.kbnd"}));
    EXPECT_TRUE(kept.IsAlive());
    EXPECT_FALSE(dropped.IsAlive());
    EXPECT_TRUE(manager->HasManifest("mainapp/mainapp"));
    EXPECT_TRUE(manager->HasManifest("sub/sub"));

    // An empty list excludes nothing, so comm goes as well, while the manifests stay.
    manager->DisposeAll(std::vector<std::string>{});
    EXPECT_TRUE(Loaded().empty());
    EXPECT_FALSE(kept.IsAlive());
    EXPECT_TRUE(manager->HasManifest("mainapp/mainapp"));

    EXPECT_EQ(LoadNote("mainapp/c.kbnd"), "c");
    engine::Handle<AssetPack> c(manager->GetAssetBundle("mainapp/c.kbnd"));
    manager->DisposeAsset("mainapp/c.kbnd");
    EXPECT_FALSE(c.IsAlive());
    EXPECT_TRUE(Logged("AssetBundleManager>>> Dispose:mainapp/c.kbnd"));
}

TEST_F(AssetBundleManagerTest, DisposeAllDropsLoadsUnderWayWithoutAnswering) {
    int answers = 0;
    manager->LoadAsset("mainapp/b.kbnd", [&](AssetPack*) { ++answers; }, [&] { ++answers; });
    manager->LoadAsset("mainapp/c.kbnd", [&](AssetPack*) { ++answers; }, [&] { ++answers; });
    // One frame sets the loads going; the final check of answers also requires that none of them
    // has finished by then.
    Frames(1);
    manager->DisposeAll();
    // Checked without running a frame, so DisposeAll itself must reset the counters.
    EXPECT_EQ(manager->CurrentCount(), 0);
    EXPECT_FALSE(manager->IsLoadingManifest());
    // Keeps frames running long enough for downloads already started to come in; an answer given
    // late would show in the count.
    for (int i = 0; i < 60; ++i) {
        requests->WaitForActivity(std::chrono::milliseconds(1));
        Frames(1);
    }
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(LoadNote("mainapp/c.kbnd"), "c") << "the manager works on afterwards";
}

TEST_F(AssetBundleManagerTest, DisposeAllFromACallbackEndsTheLoadCleanly) {
    bool later = false;
    // Requests are answered last to first, so this callback runs second and empties the table
    // while the manager is still handing out the pack.
    manager->LoadAsset("mainapp/c.kbnd", [&](AssetPack*) { manager->DisposeAll(); });
    manager->LoadAsset("mainapp/c.kbnd", [&](AssetPack*) { later = true; });  // answered first
    // The flag alone is not enough: it is set before the callback that disposes has run.
    ASSERT_TRUE(PumpUntil([&] { return later && manager->WaitingCount() == 0; }));
    Frames(2);
    EXPECT_EQ(manager->CurrentCount(), 0);
    // The pack must not return to the table once the callback has thrown it out.
    EXPECT_TRUE(Loaded().empty());
}

TEST_F(AssetBundleManagerTest, DependenciesAreListedOnceTheFoldersManifestIsLoaded) {
    // Without a manifest the answer is an empty list; asking does not start a load.
    EXPECT_TRUE(manager->GetDependBundles("mainapp/b.kbnd").empty());
    bool loaded = false;
    // Takes the manifest's own URL, not that of a pack in the folder.
    manager->LoadAssetBundleManifest("mainapp/mainapp", [&] { loaded = true; });
    ASSERT_TRUE(PumpUntil([&] { return loaded; }));
    EXPECT_TRUE(log.Contains("AssetBundleManager>>>>> 加载Manifest成功 :mainapp/mainapp"));
    // The manifest stores comm.kbnd and a.kbnd; the manager puts the folder in front and keeps the
    // order.
    EXPECT_EQ(manager->GetDependBundles("mainapp/b.kbnd"), (std::vector<std::string>{"mainapp/comm.kbnd", "mainapp/a.kbnd"}));
    EXPECT_TRUE(manager->GetDependBundles("mainapp/comm.kbnd").empty());
    EXPECT_TRUE(Loaded().empty()) << "loading a manifest loads no pack";
    for (auto* pack : AssetPack::GetAllLoadedAssetPacks()) EXPECT_NE(pack->PackName(), "mainapp") << "its pack was let go";

    bool again = false;
    manager->LoadAssetBundleManifest("mainapp/mainapp", [&] { again = true; });
    // A manifest that is already loaded is answered inside the call, so no frame is pumped here.
    EXPECT_TRUE(again);
}

TEST_F(AssetBundleManagerTest, LoadedManifestsOutliveAnUnusedAssetSweepAndLeaveNoPackBehind) {
    // Looks through all loaded packs of the engine, because the manager's table does not list
    // manifest packs.
    auto manifestPacks = [](const std::string& name) {
        int count = 0;
        // The comparison is evaluated first and adds 1 for each pack of that name.
        for (auto* pack : AssetPack::GetAllLoadedAssetPacks()) count += pack->PackName() == name;
        return count;
    };
    // Two requests in one frame: two downloads, one of which finds every request answered.
    int loaded = 0;
    manager->LoadAssetBundleManifest("mainapp/mainapp", [&] { ++loaded; });
    manager->LoadAssetBundleManifest("mainapp/mainapp", [&] { ++loaded; });
    // One download can answer both requests while the other still runs, so the wait also needs the
    // count at 0.
    ASSERT_TRUE(PumpUntil([&] { return loaded == 2 && manager->CurrentCount() == 0; }));
    EXPECT_EQ(manifestPacks("mainapp"), 0) << "the second download is let go of too";

    engine::AssetStore::UnloadUnusedAssets();
    // The packs are gone by now, so the sweep would take the manifest if the manager did not hold
    // on to it.
    EXPECT_TRUE(manager->HasManifest("mainapp/mainapp"));
    EXPECT_EQ(manager->GetDependBundles("mainapp/a.kbnd"), (std::vector<std::string>{"mainapp/comm.kbnd"}));

    // A pack that stands where a manifest belongs but holds none is released again, both ways.
    const auto source = temp / "src" / "notmanifest";
    WriteTree(source, {{"note.txt", "no manifest here"}});
    PackCatalog catalog;
    // This file is a valid pack, unlike the damaged text in the earlier test, so it opens and must
    // be released afterwards.
    WriteFile(temp / "content" / "lonely" / "lonely", AsString(BuildPack(source, "lonely", "lonely", catalog)));
    EXPECT_EQ(LoadNote("lonely/y.kbnd"), "y");
    EXPECT_FALSE(manager->HasManifest("lonely/lonely"));
    EXPECT_EQ(manifestPacks("lonely"), 0);
    bool called = false;
    manager->LoadAssetBundleManifest("lonely/lonely", [&] { called = true; });
    // No failure callback is given and the success callback is not expected, so the counters are
    // the sign that the attempt is over.
    ASSERT_TRUE(PumpUntil([&] { return manager->CurrentCount() == 0 && manager->WaitingCount() == 0; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(manifestPacks("lonely"), 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "AssetBundleManager>>>>> 加载Manifest失败 :lonely/lonely"));
}

TEST_F(AssetBundleManagerTest, ReleasedPackOutsideTheManagerIsLoadedAgain) {
    EXPECT_EQ(LoadNote("mainapp/c.kbnd"), "c");
    // Unloads the pack without telling the manager, whose table still has an entry for it.
    manager->GetAssetBundle("mainapp/c.kbnd")->Unload(true);
    // The lookup must notice that the pack is gone and answer null instead of a dead pointer; the
    // next load then starts afresh.
    EXPECT_EQ(manager->GetAssetBundle("mainapp/c.kbnd"), nullptr);
    EXPECT_EQ(LoadNote("mainapp/c.kbnd"), "c");
}

TEST_F(AssetBundleManagerTest, OnlyOneManagerExists) {
    auto& second = engine::SceneObject::Create("second");
    second.AddComponent<AssetBundleManager>();
    engine::Handle<engine::SceneObject> handle(&second);
    // The surplus object is gone after this frame, so the test holds a handle and does not touch
    // the reference again.
    Frames(1);
    EXPECT_FALSE(handle.IsAlive());
    EXPECT_EQ(AssetBundleManager::Instance(), manager);
    EXPECT_EQ(manager->GetSceneObject().Name(), "[AssetBundleManager]");
    EXPECT_TRUE(AssetBundleManager::IsInited());
}

TEST_F(AssetBundleManagerTest, ReplacingSceneReleasesEverythingWhenAsked) {
    // The scenes are empty; only the act of loading them matters.
    player->Scenes().Register("First", [](engine::Scene&) {});
    player->Scenes().Register("Second", [](engine::Scene&) {});
    EXPECT_EQ(LoadNote("mainapp/c.kbnd"), "c");

    player->Scenes().LoadScene("First");  // the flag is off
    Frames(1);
    EXPECT_EQ(Loaded().size(), 1u);

    manager->disposeAssetsOnSceneLoad = true;
    // An additive load leaves the current scene in place, so nothing is released even with the
    // flag on.
    player->Scenes().LoadScene("Second", engine::LoadSceneMode::Additive);
    Frames(1);
    EXPECT_EQ(Loaded().size(), 1u) << "additive loads keep the packs";
    // The default mode replaces the current scene, which is what triggers the release.
    player->Scenes().LoadScene("First");
    Frames(1);
    EXPECT_TRUE(Loaded().empty());
    EXPECT_TRUE(AssetBundleManager::IsInited()) << "the manager lives across scenes";
}

TEST_F(AssetBundleManagerTest, MaxLoadingCountIsClampedOnceAtCreation) {
    // The existing manager has to go first, or each new one would be removed as a second instance.
    // The fixture's pointer is not used after this.
    engine::DestroyImmediate(manager->GetSceneObject());
    // The limit is held between 1 and 20: 50 becomes 20, 0 becomes 1, and 7 stays.
    for (const auto& [set, clamped] : {std::pair{50, 20}, std::pair{0, 1}, std::pair{7, 7}}) {
        auto& object = engine::SceneObject::Create("manager");
        // While the object is inactive the component does not start up, which leaves time to set
        // the limit before it is clamped on activation.
        object.SetActive(false);
        auto& fresh = object.AddComponent<AssetBundleManager>();
        fresh.maxLoadingCount = set;
        object.SetActive(true);
        EXPECT_EQ(fresh.maxLoadingCount, clamped);
        fresh.maxLoadingCount = 99;
        EXPECT_EQ(fresh.maxLoadingCount, 99) << "later changes are not clamped";
        // Makes room for the next round, since one manager may exist at a time.
        engine::DestroyImmediate(object);
    }
}

// The release that the build makes from content/demo, installed as the first start would.
TEST_F(AssetBundleManagerTest, DemoReleaseLaunchPacksLoadFromThePersistentFolder) {
    const std::filesystem::path content = std::filesystem::path(HUB_DEMO_CONTENT) / "android" / "content";
    ASSERT_TRUE(std::filesystem::exists(content / "mainapp.zip")) << content;
    // The archive is unpacked into the persistent folder, where the manager looks before it turns
    // to the packaged content.
    ASSERT_TRUE(ZipUtility::UnzipFile((content / "mainapp.zip").string(), (temp / "data").string()));
    // The launch page's template names the UI, script and launch components.
    engine::RegisterUiTypes();
    engine::RegisterUiWidgetTypes();
    RegisterScriptHostTypes();
    MainAppLaunchController::RegisterType();
    LoadingAni::RegisterType();
    std::string bgm;
    manager->LoadAsset("mainapp/commonbgm.kbnd", [&](AssetPack* pack) {
        auto* clip = pack->LoadAsset<engine::AudioAsset>("French Guitar Jazz V2 Verse Loop");
        // "missing" ends the wait too, so an absent clip fails at the comparison below and not by
        // running out of time.
        bgm = clip ? clip->Format() : "missing";
    });
    ASSERT_TRUE(PumpUntil([&] { return !bgm.empty(); }));
    EXPECT_EQ(bgm, "wav");

    engine::SceneObject* launch = nullptr;
    manager->LoadAsset("mainapp/mainapp_launchpage_assets.kbnd", [&](AssetPack* pack) {
        if (auto* prefab = pack->LoadAsset<engine::SceneTemplate>("Launch")) launch = prefab->Instantiate();
        // With false the pack is released but the objects made from it stay, so the launch page
        // remains usable below.
        pack->Unload(false);
    });
    ASSERT_TRUE(PumpUntil([&] { return launch != nullptr; }));
    auto* luaCom = launch->GetTransform().Find("LuaCom");
    ASSERT_NE(luaCom, nullptr);
    EXPECT_FALSE(luaCom->GetSceneObject().ActiveSelf());
    // The test did not ask for this pack or the next one; they are here as dependencies, and stay
    // after the launch pack is released.
    EXPECT_NE(manager->GetAssetBundle("mainapp/comm.kbnd"), nullptr);
    EXPECT_NE(manager->GetAssetBundle("mainapp/mainapp_comm.kbnd"), nullptr);
    EXPECT_EQ(manager->GetAssetBundle("mainapp/mainapp_launchpage_assets.kbnd"), nullptr) << "released by its user";
}

}  // namespace
}  // namespace hub::test
