/*
 * Checks the pool that hands out copies of a template object and takes them back for reuse. Pools
 * are lists kept under a string key, and the tests compare list sizes, parents and active states
 * before and after each call. Get fills an empty list and takes from its front; BackToPool
 * switches the instance off, puts it under the manager again and adds it at the end.
 */
#include "assets/PoolManager.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gmock/gmock.h>

namespace {

using engine::SceneObject;
using engine::Transform;
using hub::PoolManager;

// An empty component whose type can be told apart from Behaviour, for the typed calls.
class Toy : public engine::Behaviour {};

class PoolTest : public hub::test::PlayerFixture {
protected:
    static void SetUpTestSuite() { engine::TypeRegistry::Register<Toy, engine::Behaviour>("TestToy"); }

    PoolTest() : pool(SceneObject::Create("Pools").AddComponent<PoolManager>()), ball(SceneObject::Create("Ball")) {
        ball.AddComponent<Toy>();
    }
    // An unknown key and an empty list both count as 0 here; tests that care about the difference
    // ask Contents() directly.
    std::size_t Pooled(const std::string& key) const {
        auto it = pool.Contents().find(key);
        return it == pool.Contents().end() ? 0 : it->second.size();
    }
    // Declared before ball, so the manager exists first, in the order of the initialiser list.
    PoolManager& pool;
    SceneObject& ball;
};

TEST_F(PoolTest, GetOnAFreshManagerMakesFiveAndHandsOutTheFirstSwitchedOn) {
    EXPECT_EQ(PoolManager::Instance(), &pool);
    Transform* first = pool.Get(&ball.GetTransform());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, &ball.GetTransform());
    EXPECT_EQ(first->GetSceneObject().Name(), "Ball");  // the key, no copy suffix
    EXPECT_TRUE(first->GetSceneObject().ActiveSelf());
    EXPECT_EQ(first->Parent(), &pool.GetTransform());
    EXPECT_EQ(Pooled("Ball"), 4u);
    for (const auto& pooled : pool.Contents().at("Ball")) {
        EXPECT_FALSE(pooled->GetSceneObject().ActiveSelf());
        EXPECT_EQ(pooled->Parent(), &pool.GetTransform());
    }
    // Four are pooled and one is handed out. Taking an instance does not move it, so all five are
    // still children of the manager.
    EXPECT_EQ(pool.GetTransform().ChildCount(), 5u);
}

// The size is compared with the list, then added in full: 2 is less than 3, so 3 more make 5,
// while 5 already covers 3 and nothing is added.
TEST_F(PoolTest, InitAddsTheWholeSizeUnlessTheListAlreadyHoldsThatMany) {
    pool.Init(&ball.GetTransform(), 2);
    EXPECT_EQ(Pooled("Ball"), 2u);
    pool.Init(&ball.GetTransform(), 3);
    EXPECT_EQ(Pooled("Ball"), 5u);
    pool.Init(&ball.GetTransform(), 3);
    EXPECT_EQ(Pooled("Ball"), 5u);
}

TEST_F(PoolTest, InstancesComeBackOnceUnderTheirCurrentNameAndAreReused) {
    Transform* taken = pool.Get(&ball.GetTransform());
    // Moved away so that the return has to put it back under the manager.
    taken->SetParent(nullptr);
    pool.BackToPool(taken);
    // A second return of the same instance must not enter it twice, or two callers could be given
    // the same object.
    pool.BackToPool(taken);
    EXPECT_EQ(Pooled("Ball"), 5u);
    EXPECT_FALSE(taken->GetSceneObject().ActiveSelf());
    EXPECT_EQ(taken->Parent(), &pool.GetTransform());
    // Front first: the four left behind come before the one just returned.
    for (int i = 0; i < 4; ++i) EXPECT_NE(pool.Get(&ball.GetTransform()), taken);
    EXPECT_EQ(pool.Get(&ball.GetTransform()), taken);

    taken->GetSceneObject().SetName("Renamed");
    // The key is read from the object's name at this moment, so a renamed instance goes to a new
    // list and not back to "Ball".
    pool.BackToPool(taken);
    EXPECT_EQ(Pooled("Renamed"), 1u);
    Transform* other = pool.Get(&ball.GetTransform());  // "Ball" is empty again: five more
    // With an explicit key the instance takes that key as its name.
    pool.BackToPool("Named", other);
    EXPECT_EQ(other->GetSceneObject().Name(), "Named");
    EXPECT_EQ(Pooled("Named"), 1u);
}

TEST_F(PoolTest, ClearListDestroysOnlyPooledInstancesAndWarnsOfUnknownKeys) {
    Transform* out = pool.Get(&ball.GetTransform());
    engine::Handle<Transform> outHandle(out);
    engine::Handle<Transform> pooledHandle(pool.Contents().at("Ball").front());
    pool.ClearList("Ball");
    // The objects go with the frame, so the handles are read after it.
    Frames(1);
    EXPECT_FALSE(pooledHandle.IsAlive());
    EXPECT_TRUE(outHandle.IsAlive());
    EXPECT_EQ(pool.Contents().count("Ball"), 0u);

    pool.ClearList("Nope");
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "PoolManager不存在这个KEY Nope"));

    // A key whose list is empty stays.
    pool.Init(&ball.GetTransform(), 1);
    pool.Get(&ball.GetTransform());
    pool.ClearList("Ball");
    EXPECT_EQ(pool.Contents().count("Ball"), 1u);
}

TEST_F(PoolTest, TypedFormsShareOneKeyPerTypeAndDestroyedInstancesAreNeverHandedOut) {
    // Scripts pass the general behaviour type: every template pooled that way shares its key.
    engine::Behaviour& behaviour = *ball.GetComponent<Toy>();
    // The key comes from the static type of the pointer, "Behaviour", although the copy is still a
    // Toy, as the cast below shows.
    engine::Behaviour* first = pool.Get(&behaviour);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, &behaviour);
    EXPECT_NE(dynamic_cast<Toy*>(first), nullptr);
    EXPECT_EQ(first->GetSceneObject().Name(), "Behaviour");
    EXPECT_EQ(Pooled("Behaviour"), 4u);
    pool.BackToPool(first);
    EXPECT_EQ(Pooled("Behaviour"), 5u);

    // Destroyed while pooled: skipped.
    for (const auto& pooled : pool.Contents().at("Behaviour")) engine::DestroyImmediate(pooled->GetSceneObject());
    // The one handed out was returned, so all five entries are dead and Get has to make new
    // instances.
    engine::Behaviour* fresh = pool.Get(&behaviour);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->GetSceneObject().ActiveSelf());

    // The cast picks the Transform form, since a bare nullptr names no type.
    EXPECT_EQ(pool.Get(static_cast<Transform*>(nullptr)), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "PoolManager Get: no object was given"));
}

TEST_F(PoolTest, DestroyingTheManagerTakesItsPoolAndClearsTheInstance) {
    pool.Init(&ball.GetTransform(), 3);
    engine::Handle<Transform> pooled(pool.Contents().at("Ball").front());
    // The pooled instances are its children and go with it.
    engine::DestroyImmediate(pool.GetSceneObject());
    EXPECT_EQ(PoolManager::Instance(), nullptr);
    EXPECT_FALSE(pooled.IsAlive());
}

}  // namespace
