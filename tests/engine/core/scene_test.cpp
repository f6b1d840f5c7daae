/*
 * Tests scene loading, which objects live through a load, and manager singletons, all against a
 * live player. The fixture registers two scenes whose callbacks create one object apiece, and logs
 * every sceneLoaded event in a list that tests compare. LoadScene only requests a change, so a
 * frame has to run before its result shows, while LoadSceneNow is checked straight after the call.
 * Objects expected to die are watched through handles, which can still be asked once the object is
 * gone.
 */
#include "engine/core/Handle.hpp"
#include "engine/core/ManagerSingleton.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gmock/gmock.h>

namespace {

using engine::LoadSceneMode;

class SceneTest : public hub::test::PlayerFixture {
protected:
    // Registration order fixes the build index: "first" gets 0 and "second" gets 1. LoadScene(1)
    // relies on that order, and LoadScene(7) relies on there being no more scenes than these.
    SceneTest() {
        scenes().Register("first", [](engine::Scene& s) { s.CreateObject("in-first"); });
        scenes().Register("second", [](engine::Scene& s) { s.CreateObject("in-second"); });
        scenes().sceneLoaded.Subscribe(
            [this](engine::Scene& s, LoadSceneMode mode) { loads.push_back(s.Name() + (mode == LoadSceneMode::Single ? ":single" : ":additive")); });
    }
    engine::SceneManager& scenes() { return player->Scenes(); }
    std::vector<std::string> loads;
};

TEST_F(SceneTest, SingleLoadsReplaceScenesButKeepPersistentObjects) {
    auto& kept = engine::SceneObject::Create("kept");
    auto& keptChild = engine::SceneObject::Create("kept-child");
    // Parented before the root is kept, so KeepAcrossScenes has to carry the whole hierarchy
    // along; only the root is passed to it.
    keptChild.GetTransform().SetParent(&kept.GetTransform());
    engine::KeepAcrossScenes(kept);
    engine::Handle<engine::SceneObject> lost(&engine::SceneObject::Create("lost"));

    ASSERT_TRUE(scenes().LoadScene("first"));
    EXPECT_EQ(scenes().ActiveScene().Name(), "Untitled");  // deferred to the end of the frame
    Frames(1);
    EXPECT_EQ(scenes().ActiveScene().Name(), "first");
    EXPECT_EQ(scenes().ActiveScene().BuildIndex(), 0);
    EXPECT_FALSE(lost.IsAlive());
    EXPECT_EQ(kept.GetTransform().Find("kept-child"), &keptChild.GetTransform());
    EXPECT_EQ(keptChild.GetScene(), &scenes().PersistentScene());

    // Additive leaves "first" loaded and active. The count of 2 is "first" plus "second"; the
    // persistent scene is not in LoadedScenes, though it holds objects by now.
    scenes().LoadScene(1, LoadSceneMode::Additive);
    Frames(1);
    EXPECT_EQ(scenes().LoadedScenes().size(), 2u);
    EXPECT_EQ(scenes().ActiveScene().Name(), "first");
    EXPECT_THAT(loads, ::testing::ElementsAre("first:single", "second:additive"));
}

// An unregistered name and an index past the end are both refused at once with false. The frame
// run afterwards shows that no load was left pending.
TEST_F(SceneTest, UnknownScenesAreReportedAndNothingChanges) {
    EXPECT_FALSE(scenes().LoadScene("nope"));
    EXPECT_FALSE(scenes().LoadScene(7));
    Frames(1);
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "'nope'"));
}

// The child starts out in the active scene while its new parent is already persistent. Unless
// SetParent also moved it to the parent's scene, the load would destroy it and the child count
// would drop to 0.
TEST_F(SceneTest, ReparentingUnderAPersistentObjectMovesTheChildAlong) {
    auto& kept = engine::SceneObject::Create("kept");
    engine::KeepAcrossScenes(kept);
    auto& child = engine::SceneObject::Create("child");
    child.GetTransform().SetParent(&kept.GetTransform());
    scenes().LoadSceneNow("first");
    EXPECT_EQ(kept.GetTransform().ChildCount(), 1u);
}

// Takes another root object with it when it goes.
class TakesAnotherAlong : public engine::Behaviour {
public:
    engine::Handle<engine::SceneObject> other;
    // The handle gives null once the other object is gone, so this works whichever of the two
    // roots is destroyed first.
    void OnDestroyed() override {
        if (auto* object = other.Get()) engine::DestroyImmediate(*object);
    }
};

// Destroying first-root removes second-root in the middle of the unload, so the unload cannot
// count on its set of roots staying the same while it works through them. The one object left is
// "in-first".
TEST_F(SceneTest, ARootThatDestroysAnotherRootOnItsWayOutUnloadsCleanly) {
    auto& first = engine::SceneObject::Create("first-root");
    auto& second = engine::SceneObject::Create("second-root");
    first.AddComponent<TakesAnotherAlong>().other = &second;
    engine::Handle<engine::SceneObject> firstHandle(&first), secondHandle(&second);
    scenes().LoadSceneNow("first");
    EXPECT_FALSE(firstHandle.IsAlive());
    EXPECT_FALSE(secondHandle.IsAlive());
    EXPECT_EQ(scenes().ActiveScene().Name(), "first");
    EXPECT_EQ(scenes().ActiveScene().ObjectCount(), 1u);
}

class TestManager : public engine::ManagerSingleton<TestManager> {
public:
    static constexpr std::string_view kClassName = "TestManager";
    // Counts creation callbacks, so the test can tell that repeated Instance() calls reuse one
    // manager.
    int created = 0;
    void OnManagerCreate() override { ++created; }
};

TEST_F(SceneTest, ManagersAreCreatedOnFirstUseNamedAndKept) {
    EXPECT_FALSE(TestManager::IsInited());
    auto* manager = TestManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(TestManager::IsInited());
    EXPECT_EQ(TestManager::Instance(), manager);
    EXPECT_EQ(manager->GetSceneObject().Name(), "[TestManager]");
    EXPECT_EQ(manager->created, 1);

    // A second one destroys its own object; the first stays the instance.
    auto& intruder = engine::SceneObject::Create("intruder");
    intruder.AddComponent<TestManager>();
    // Taken while the intruder still exists; its removal is only expected after a frame has run.
    engine::Handle<engine::SceneObject> intruderHandle(&intruder);
    Frames(1);
    EXPECT_FALSE(intruderHandle.IsAlive());
    EXPECT_EQ(TestManager::Instance(), manager);

    scenes().LoadSceneNow("first");
    EXPECT_EQ(TestManager::Instance(), manager);
}

TEST_F(SceneTest, ManagersDoNotOutliveThePlayer) {
    TestManager::Instance();
    // Reset first, because assigning make_unique directly would construct the second player while
    // the old one was still alive.
    player.reset();
    player = std::make_unique<engine::Player>();
    EXPECT_FALSE(TestManager::IsInited());
}

}  // namespace
