/*
 * Runs a player frame by frame and checks when components are created, enabled, started, stepped,
 * disabled and destroyed. Most tests attach Recorder components that append a line per step to a
 * shared journal, call Frames to let the steps run, and then compare the journal's exact order.
 * Clearing the journal midway leaves only the lines from the action under test. A few helper
 * behaviours destroy objects or throw from inside a step, and the fixture's log shows how the
 * frame loop coped.
 */
#include "engine/core/Handle.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "tests/engine/core/Recorder.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gmock/gmock.h>

namespace {

using hub::test::Recorder;
using ::testing::ElementsAre;
using Journal = std::vector<std::string>;

class Lifecycle : public hub::test::PlayerFixture {
protected:
    // No fixed steps unless a test asks for them, so the journals stay short.
    Lifecycle() { player->Clock().fixedTimeStep = 1000.0; }
    // Recorders hold a pointer to this journal, so lines from several objects land in one sequence
    // and their relative order can be checked.
    Journal journal;
};

TEST_F(Lifecycle, StepsRunInOrderAndStartComesOnceBeforeTheFirstFrameStep) {
    auto& object = engine::SceneObject::Create("a");
    object.AddComponent<Recorder>(&journal);
    // Both lines are there before any frame has run: adding to an active object creates and
    // enables the component inside AddComponent. Only the start step waits for a frame.
    EXPECT_THAT(journal, ElementsAre("r:create", "r:enabled"));
    journal.clear();
    Frames(2);
    EXPECT_THAT(journal, ElementsAre("r:start", "r:frame", "r:late", "r:frame", "r:late"));
}

TEST_F(Lifecycle, InactiveObjectsDeferCreationUntilTheyBecomeActive) {
    auto& parent = engine::SceneObject::Create("parent");
    auto& child = engine::SceneObject::Create("child");
    child.GetTransform().SetParent(&parent.GetTransform());
    parent.SetActive(false);
    // The child's own flag is still on, but its parent is off, so the component is attached
    // without even its creation step running.
    child.AddComponent<Recorder>(&journal);
    Frames(1);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());

    // No frame runs after this call, so the postponed creation and enabling must happen inside
    // SetActive itself.
    parent.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("r:create", "r:enabled"));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesChildrenReactivatingEnablesThemWithoutStart) {
    auto& parent = engine::SceneObject::Create("parent");
    auto& child = engine::SceneObject::Create("child");
    child.GetTransform().SetParent(&parent.GetTransform());
    auto& recorder = child.AddComponent<Recorder>(&journal);
    Frames(1);
    journal.clear();

    parent.SetActive(false);
    Frames(1);
    parent.SetActive(true);
    Frames(1);
    // The frame spent inactive adds no lines. There is no second "r:start" because the start step
    // already ran in the frame before the journal was cleared.
    EXPECT_THAT(journal, ElementsAre("r:disabled", "r:enabled", "r:frame", "r:late"));

    // A child switched off itself stays off when its parent comes back.
    journal.clear();
    child.SetActive(false);
    parent.SetActive(false);
    parent.SetActive(true);
    // The single line comes from the child's own switch. Turning the parent off then finds the
    // child already off, and turning it on does not override the child's own flag.
    EXPECT_THAT(journal, ElementsAre("r:disabled"));
    EXPECT_FALSE(recorder.IsActiveAndEnabled());
}

TEST_F(Lifecycle, DisabledBehavioursGetNoStepsButKeepTheirObject) {
    auto& object = engine::SceneObject::Create("a");
    auto& recorder = object.AddComponent<Recorder>(&journal);
    // Disabling before the first frame also holds back the start step, which is why "r:start"
    // appears below only after the second "r:enabled".
    recorder.SetEnabled(false);
    Frames(2);
    EXPECT_EQ(recorder.frames, 0);
    recorder.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(recorder.frames, 1);
    EXPECT_THAT(journal, ElementsAre("r:create", "r:enabled", "r:disabled", "r:enabled", "r:start", "r:frame", "r:late"));
}

TEST_F(Lifecycle, FixedStepsFollowTheFixedTimeStep) {
    player->Clock().fixedTimeStep = 0.02;
    auto& recorder = engine::SceneObject::Create("a").AddComponent<Recorder>();
    // A zero-length frame gets the start step out of the way without adding time towards a fixed
    // step.
    Frames(1, 0.0);  // start step
    // 0.05 s frames with 0.02 s steps: 2, 3, 2, 3, ... steps (0.25 s gives 12 or 13 in total).
    Frames(5, 0.05);
    // Left-over time carries into the next frame: 0.05 s gives 2 steps and leaves 0.01 s, the next
    // 0.06 s gives 3 and leaves nothing. Five frames therefore give 2 + 3 + 2 + 3 + 2 = 12.
    EXPECT_EQ(recorder.physicsSteps, 12);
    EXPECT_EQ(player->Clock().fixedStepCount, 12u);

    // A huge frame is clamped so fixed steps cannot pile up.
    recorder.physicsSteps = 0;
    Frames(1, 10.0);
    // Without the clamp, 10 s at 0.02 s a step would be 500 steps. Seventeen steps cover at most
    // 0.34 s.
    EXPECT_LE(recorder.physicsSteps, 17);
}

TEST_F(Lifecycle, TimeScaleScalesFrameTimeButNotUnscaledTime) {
    player->Clock().timeScale = 0.5;
    Frames(4, 0.1);
    // Four frames of 0.1 s at half speed make 0.2 s of scaled time, while the unscaled clock gets
    // the full 0.4 s. The tolerance is needed because 0.1 has no exact binary form.
    EXPECT_NEAR(player->Clock().time, 0.2, 1e-9);
    EXPECT_NEAR(player->Clock().unscaledTime, 0.4, 1e-9);
    EXPECT_EQ(player->Clock().frameCount, 4u);
}

TEST_F(Lifecycle, DeferredDestroyWaitsForTheEndOfTheFrameAndTakesChildrenAlong) {
    auto& parent = engine::SceneObject::Create("parent");
    auto& child = engine::SceneObject::Create("child");
    child.GetTransform().SetParent(&parent.GetTransform());
    // The child's recorder is added before the parent's on purpose: the frame and late steps below
    // follow that order, while disabling and destroying go from parent to child.
    child.AddComponent<Recorder>(&journal, "child");
    parent.AddComponent<Recorder>(&journal, "parent");
    engine::Handle<engine::SceneObject> parentHandle(&parent);
    engine::Handle<engine::SceneObject> childHandle(&child);
    Frames(1);
    journal.clear();

    engine::Destroy(parent);
    engine::Destroy(parent);  // twice is harmless
    // Destroy only schedules the removal, so the handle still resolves until the frame has run.
    EXPECT_TRUE(parentHandle.IsAlive());
    Frames(1);
    EXPECT_FALSE(parentHandle.IsAlive());
    EXPECT_FALSE(childHandle.IsAlive());
    // The frame still ran for them; then everything was disabled before anything was destroyed.
    EXPECT_THAT(journal, ElementsAre("child:frame", "parent:frame", "child:late", "parent:late", "parent:disabled",
                                     "child:disabled", "parent:destroyed", "child:destroyed"));
}

// Destroys another object from inside its own frame step.
class Killer : public engine::Behaviour {
public:
    // A handle rather than a raw pointer, so that once the victim is gone Get returns null and
    // later frame steps do nothing.
    engine::Handle<engine::SceneObject> victim;
    bool immediate = false;
    void OnFrameStep() override {
        if (auto* object = victim.Get()) {
            if (immediate) {
                engine::DestroyImmediate(*object);
            } else {
                engine::Destroy(*object);
            }
        }
    }
};

TEST_F(Lifecycle, ImmediateDestroyDuringAStepSkipsTheVictimSafely) {
    auto& killer = engine::SceneObject::Create("killer").AddComponent<Killer>();
    // The victim comes second so that the killer's step runs first in the frame. The victim is
    // then removed while its own frame step is still due.
    auto& victim = engine::SceneObject::Create("victim");
    auto& recorder = victim.AddComponent<Recorder>(&journal);
    (void)recorder;
    Frames(1);  // both started; killer has no victim yet
    journal.clear();
    killer.victim = &victim;
    killer.immediate = true;
    Frames(1);
    EXPECT_FALSE(killer.victim.IsAlive());
    // Neither "r:frame" nor "r:late" appears: the loop must notice that a component it was about
    // to step has gone.
    EXPECT_THAT(journal, ElementsAre("r:disabled", "r:destroyed"));
    Frames(1);  // nothing dangles
    EXPECT_EQ(player->BehaviourCount(), 1u);
}

TEST_F(Lifecycle, ComponentsCanBeDestroyedAloneButTheTransformCannot) {
    auto& object = engine::SceneObject::Create("a");
    auto& recorder = object.AddComponent<Recorder>(&journal);
    engine::Handle<Recorder> handle(&recorder);
    // Destroying a component leaves its object in place, which is why the object can still be
    // asked for a Recorder afterwards.
    engine::Destroy(recorder);
    Frames(1);
    EXPECT_FALSE(handle.IsAlive());
    EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);

    engine::DestroyImmediate(object.GetTransform());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "cannot be removed"));
    // Reading back through the transform shows that the refused call left it attached to the same
    // object.
    EXPECT_EQ(&object.GetTransform().GetSceneObject(), &object);
}

class Thrower : public engine::Behaviour {
public:
    void OnFrameStep() override { throw std::runtime_error("boom"); }
};

TEST_F(Lifecycle, AFailingStepIsLoggedAndTheFrameGoesOn) {
    engine::SceneObject::Create("bad").AddComponent<Thrower>();
    auto& good = engine::SceneObject::Create("good").AddComponent<Recorder>();
    Frames(2);
    // The good object is created after the failing one, so its count shows that the loop carried
    // on past the exception.
    EXPECT_EQ(good.frames, 2);
    // Two lines for two frames: a component that throws is not switched off, and its step is
    // called again in the next frame.
    EXPECT_EQ(log.Count("boom"), 2u);
}

// Throws something that is not a standard exception, as foreign code may.
class OddThrower : public engine::Behaviour {
public:
    void OnFrameStep() override { throw 42; }
    void OnLateStep() override { GetSceneObject().SendMessage("Odd", engine::SendMessageOptions::DontRequireReceiver); }
    void Odd() { throw 7; }
};

TEST_F(Lifecycle, AnythingThrownByAStepOrAMessageIsLoggedAndTheFrameGoesOn) {
    // Registration makes "Odd" callable by name and supplies the type name that the log lines
    // below contain.
    engine::TypeRegistry::Register<OddThrower>("TestOddThrower").Method("Odd", &OddThrower::Odd);
    engine::SceneObject::Create("odd").AddComponent<OddThrower>();
    auto& good = engine::SceneObject::Create("good").AddComponent<Recorder>();
    // A third source of failure, outside any component: the hook throws an int from the frame
    // loop's own phase.
    auto hook = player->AddHook(engine::FramePhase::Tweens, engine::hook_order::kDefault, [] { throw 3; });
    ASSERT_NO_THROW(Frames(2));
    EXPECT_EQ(good.frames, 2);
    // The step, the message and the hook each fail once a frame, so every one of the three lines
    // is expected twice.
    EXPECT_EQ(log.Count("OnFrameStep of odd (TestOddThrower) failed: an unknown error"), 2u);
    EXPECT_EQ(log.Count("SendMessage Odd of odd (TestOddThrower) failed: an unknown error"), 2u);
    EXPECT_EQ(log.Count("Frame hook failed: an unknown error"), 2u);
}

// Throws from its creation step; `message` may be empty.
class CreateThrower : public engine::Behaviour {
public:
    void OnCreate() override { throw std::runtime_error(message); }
    // Static because OnCreate already runs inside AddComponent, before a caller has an instance to
    // set a message on.
    inline static std::string message;
};

TEST_F(Lifecycle, AFailedStepIsOneLineNamingTheObjectAndTheComponentType) {
    struct Case {
        const char* object;
        const char* message;
        const char* line;
    };
    // The rows cover the plain line and two fallbacks: an empty message is replaced by the
    // exception's type, and an empty object name by a description.
    const Case cases[] = {
        {"box", "boom", "OnCreate of box (CreateThrower) failed: boom"},
        {"box", "", "OnCreate of box (CreateThrower) failed: an exception without a message (std::runtime_error)"},
        {"", "boom", "OnCreate of an unnamed object (CreateThrower) failed: boom"},
    };
    engine::TypeRegistry::Register<CreateThrower>("CreateThrower");
    for (const Case& c : cases) {
        // Each round starts from an empty log, since the check below demands exactly one line for
        // the failure.
        log.Clear();
        CreateThrower::message = c.message;
        engine::SceneObject::Create(c.object).AddComponent<CreateThrower>();
        ASSERT_EQ(log.Lines().size(), 1u) << c.line;
        EXPECT_EQ(log.Lines().front().type, engine::LogType::Exception);
        EXPECT_EQ(log.Lines().front().text, c.line);
    }
}

TEST_F(Lifecycle, HandlesCompareByIdentityAndReadDeadAfterDestruction) {
    auto& a = engine::SceneObject::Create("a");
    engine::Handle<engine::SceneObject> one(&a), two(&a);
    EXPECT_EQ(one, two);
    EXPECT_EQ(one.Get(), &a);
    // The id belongs to a scene object, not a Recorder, so a handle of this type resolves to null
    // instead of a wrongly typed pointer.
    engine::Handle<Recorder> wrongType(a.GetInstanceId());
    EXPECT_EQ(wrongType.Get(), nullptr);
    engine::DestroyImmediate(a);
    EXPECT_EQ(one.Get(), nullptr);
    EXPECT_EQ(one, two);  // still the same (dead) identity
}

}  // namespace
