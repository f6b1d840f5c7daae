/*
 * Checks that copying an object brings its whole subtree, its components and their registered
 * fields along, and that references are redirected only where their target was copied too. The
 * fixture registers small behaviours with the type registry, which is how copying and messages get
 * at their fields and methods, and builds a tree plus one object outside it. Tests copy from that
 * tree and compare both sides. The last two cover neighbouring features that also work through
 * object references: messages carrying lists of objects, and delayed destruction.
 */
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/HandleField.hpp"
#include "engine/core/ObjectCopy.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gmock/gmock.h>

namespace {

using engine::Handle;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

// Points at other objects: its copy must point into the copy where the target was copied too.
class Linker : public engine::Behaviour {
public:
    float speed = 1.0f;
    std::string label;
    Handle<SceneObject> target;
    Handle<Transform> anchor;
    std::vector<Handle<Linker>> peers;
    std::string speedAtCreate;  // what OnCreate saw
    // Freezes the speed as it was at creation. If a copy's fields were filled in after OnCreate,
    // this would read "1", the default, and not the original's value.
    void OnCreate() override { speedAtCreate = std::to_string(static_cast<int>(speed)); }
};

// State reflection does not see, copied by its own hook.
class Counter : public engine::Behaviour {
public:
    int hidden = 0;
    // Adding 100 tells the hook's work apart from a plain copy: 5 has to arrive as 105. The cast
    // relies on the original being of the same type as the copy.
    void OnCopied(const engine::Component& original, const engine::CopyMap&) override {
        hidden = static_cast<const Counter&>(original).hidden + 100;
    }
};

// Registered without a factory below, so it can be added by type in C++ but not made by its name.
class NotMadeByName : public engine::Component {};

// Hears about several objects at once.
class Hover : public engine::Behaviour {
public:
    std::vector<Handle<SceneObject>> heard;
    // Reached by name through SendMessage, which has to turn the references in the message into
    // typed handles first.
    void OnHover(std::vector<Handle<SceneObject>> objects) { heard = std::move(objects); }
};

class CopyTest : public hub::test::PlayerFixture {
protected:
    // Runs once, before the first test copies anything. Counter's hidden is left out of the
    // registration on purpose, so only OnCopied can carry it over.
    static void SetUpTestSuite() {
        engine::TypeRegistry::Register<Linker, engine::Behaviour>("TestLinker")
            .Field("speed", &Linker::speed)
            .Field("label", &Linker::label)
            .Field("target", &Linker::target)
            .Field("anchor", &Linker::anchor)
            .Field("peers", &Linker::peers);
        engine::TypeRegistry::Register<Counter, engine::Behaviour>("TestCounter");
        engine::TypeRegistry::Register<NotMadeByName, engine::Component>("TestNotMadeByName").NoFactory();
        engine::TypeRegistry::Register<Hover, engine::Behaviour>("TestHover").Method("OnHover", &Hover::OnHover);
    }

    // root { a { leaf }, b }, and an object outside the tree.
    CopyTest()
        : root(SceneObject::Create("root")),
          a(SceneObject::Create("a")),
          leaf(SceneObject::Create("leaf")),
          b(SceneObject::Create("b")),
          outside(SceneObject::Create("outside")) {
        a.GetTransform().SetParent(&root.GetTransform());
        leaf.GetTransform().SetParent(&a.GetTransform());
        b.GetTransform().SetParent(&root.GetTransform());
    }

    // Plain references that do not keep the objects alive: a test that destroys one must follow it
    // through a Handle and leave the member alone afterwards.
    SceneObject& root;
    SceneObject& a;
    SceneObject& leaf;
    SceneObject& b;
    SceneObject& outside;
};

TEST_F(CopyTest, ReferencesInsideTheSubtreeGoToTheCopiesAndOutsideOnesStay) {
    auto& linker = root.AddComponent<Linker>();
    linker.speed = 7.0f;
    linker.label = "hello";
    // One reference into the subtree and one out of it: the first must be redirected to the copied
    // leaf, the second must stay as it is.
    linker.target = &leaf;
    linker.anchor = &outside.GetTransform();
    auto& peerInside = b.AddComponent<Linker>();
    auto& peerOutside = outside.AddComponent<Linker>();
    // A mixed list: the first entry moves to the copy of b, the second stays, and the null keeps
    // its place so the size remains 3.
    linker.peers = {&peerInside, &peerOutside, nullptr};
    root.SetTag("Player");
    root.SetLayer(5);
    // An inactive child has to be copied as well, with its own flag still off.
    leaf.SetActive(false);

    SceneObject& copy = engine::Instantiate(root);

    EXPECT_EQ(copy.Name(), "root (copy)");
    EXPECT_EQ(copy.Tag(), "Player");
    EXPECT_EQ(copy.Layer(), 5);
    Transform* copyLeaf = copy.GetTransform().Find("a/leaf");
    ASSERT_NE(copyLeaf, nullptr);
    EXPECT_NE(copyLeaf, &leaf.GetTransform());
    EXPECT_FALSE(copyLeaf->GetSceneObject().ActiveSelf());
    auto* copied = copy.GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->speed, 7.0f);
    EXPECT_EQ(copied->speedAtCreate, "7");  // fields were in place before it was created
    EXPECT_EQ(copied->label, "hello");
    EXPECT_EQ(copied->target.Get(), &copyLeaf->GetSceneObject());
    EXPECT_EQ(copied->anchor.Get(), &outside.GetTransform());
    ASSERT_EQ(copied->peers.size(), 3u);
    EXPECT_EQ(copied->peers[0].Get(), copy.GetTransform().Find("b")->GetSceneObject().GetComponent<Linker>());
    EXPECT_EQ(copied->peers[1].Get(), &peerOutside);
    EXPECT_EQ(copied->peers[2].Get(), nullptr);
    // The original is untouched.
    EXPECT_EQ(linker.target.Get(), &leaf);
    EXPECT_EQ(linker.peers[0].Get(), &peerInside);
}

TEST_F(CopyTest, HooksCopyHiddenStateAndUncopyableComponentsAreLeftOutWithAnErrorLine) {
    root.AddComponent<Counter>().hidden = 5;
    // A component that cannot be made must not stop the copy; it is skipped with an error line
    // while the object it sits on is still copied.
    a.AddComponent<NotMadeByName>();
    auto& disabled = b.AddComponent<Counter>();
    // Whether a component is enabled is not one of the registered fields, yet the copy has to keep
    // it.
    disabled.SetEnabled(false);

    SceneObject& copy = engine::Instantiate(root);

    EXPECT_EQ(copy.GetComponent<Counter>()->hidden, 105);
    EXPECT_EQ(copy.GetTransform().Find("a")->GetSceneObject().GetComponent<NotMadeByName>(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "TestNotMadeByName is not made by name"));
    EXPECT_FALSE(copy.GetTransform().Find("b")->GetSceneObject().GetComponent<Counter>()->Enabled());
}

TEST_F(CopyTest, CopiesLandAtAPoseOrUnderAParent) {
    root.GetTransform().SetPosition({1, 2, 3});
    a.GetTransform().SetLocalPosition({0, 1, 0});
    auto& holder = SceneObject::Create("holder");
    holder.GetTransform().SetPosition({10, 0, 0});

    // The pose applies to the copy's root and the children follow. Child a sits 1 above the root,
    // and a turn about the vertical axis leaves it there, so it lands at (5, 6, 5).
    SceneObject& atPose = engine::Instantiate(root, Vector3{5, 5, 5}, engine::Quaternion::Euler({0, 90, 0}));
    EXPECT_TRUE(engine::Vector3::Distance(atPose.GetTransform().Position(), {5, 5, 5}) < 1e-4f);
    EXPECT_TRUE(engine::Vector3::Distance(atPose.GetTransform().Find("a")->Position(), {5, 6, 5}) < 1e-4f);

    // Without the third argument the pose is taken as local to the new parent: (10, 0, 0) + (1, 2,
    // 3) = (11, 2, 3). With true, below, the world pose is kept and the copy stays at (1, 2, 3).
    SceneObject& local = engine::Instantiate(root, &holder.GetTransform());
    EXPECT_EQ(local.GetTransform().Parent(), &holder.GetTransform());
    EXPECT_TRUE(engine::Vector3::Distance(local.GetTransform().Position(), {11, 2, 3}) < 1e-4f);

    SceneObject& world = engine::Instantiate(root, &holder.GetTransform(), true);
    EXPECT_TRUE(engine::Vector3::Distance(world.GetTransform().Position(), {1, 2, 3}) < 1e-4f);

    auto& linker = a.AddComponent<Linker>();
    // Copying a component copies the object it sits on and gives back the matching component of
    // the copy, already typed.
    Linker& typed = engine::ObjectCopy::Instantiate(linker, &holder.GetTransform());
    EXPECT_NE(&typed, &linker);
    EXPECT_EQ(typed.GetSceneObject().Name(), "a (copy)");
    EXPECT_EQ(typed.GetTransform().Parent(), &holder.GetTransform());
}

TEST_F(CopyTest, AnInactiveOriginalGivesAnInactiveCopyWhoseBehavioursWaitForActivation) {
    root.SetActive(false);
    auto& linker = root.AddComponent<Linker>();
    linker.speed = 3.0f;
    SceneObject& copy = engine::Instantiate(root);
    EXPECT_FALSE(copy.ActiveSelf());
    // An empty string means OnCreate has not run. It runs on activation, and by then the speed of
    // 3 has been copied.
    EXPECT_EQ(copy.GetComponent<Linker>()->speedAtCreate, "");
    copy.SetActive(true);
    EXPECT_EQ(copy.GetComponent<Linker>()->speedAtCreate, "3");
}

TEST_F(CopyTest, MessagesCarryListsOfObjectsAndRefuseListsThatDoNotFit) {
    auto& hover = root.AddComponent<Hover>();
    // The empty reference in the middle must not be dropped, or b would move from index 2 to index
    // 1. As text it shows as object#0.
    const engine::ObjectRefList refs{{a.GetInstanceId()}, {engine::kNoInstance}, {b.GetInstanceId()}};
    EXPECT_EQ(root.SendMessage("OnHover", engine::Value(refs)), 1);
    ASSERT_EQ(hover.heard.size(), 3u);
    EXPECT_EQ(hover.heard[0].Get(), &a);
    EXPECT_EQ(hover.heard[2].Get(), &b);
    EXPECT_EQ(engine::Value(refs).ToText(), "[object#" + std::to_string(a.GetInstanceId()) + ", object#0, object#" +
                                                std::to_string(b.GetInstanceId()) + "]");
    // A component where an object is expected does not fit; the method is not called.
    hover.heard.clear();
    root.SendMessage("OnHover", engine::Value(engine::ObjectRefList{{hover.GetInstanceId()}}));
    EXPECT_TRUE(hover.heard.empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "does not fit the method"));
}

TEST_F(CopyTest, DestroyAfterADelayWaitsForScaledTime) {
    // Handles, because each of these is asked about after its target has gone.
    Handle<SceneObject> doomed(&a);
    Handle<SceneObject> leafHandle(&leaf);
    Handle<engine::Component> part(&b.AddComponent<Counter>());
    engine::Destroy(a, 0.5);
    // Only the component is due at 0.25 s; the object b it sits on is not part of this.
    engine::Destroy(*part, 0.25);
    Frames(14);  // 0.233 s
    EXPECT_TRUE(doomed.IsAlive());
    EXPECT_TRUE(part.IsAlive());
    Frames(1);  // 0.25 s
    EXPECT_FALSE(part.IsAlive());
    player->Clock().timeScale = 0.5;
    // At half speed a frame adds 1/120 s. After the first 0.25 s, 29 frames reach about 0.492 s
    // and the 30th reaches 0.5 s.
    Frames(29);  // another 0.242 s of scaled time
    EXPECT_TRUE(doomed.IsAlive());
    Frames(1);  // 0.5 s
    EXPECT_FALSE(doomed.IsAlive());
    EXPECT_FALSE(leafHandle.IsAlive());  // the subtree goes with it
    // An object destroyed before its time, and a delay of zero, are both fine.
    auto& early = SceneObject::Create("early");
    engine::Destroy(early, 1.0);
    // Destroyed while its one-second delay is still pending.
    engine::DestroyImmediate(early);
    auto& now = SceneObject::Create("now");
    Handle<SceneObject> nowHandle(&now);
    engine::Destroy(now, 0.0);
    Frames(1);
    EXPECT_FALSE(nowHandle.IsAlive());
    Frames(70);
}

}  // namespace
