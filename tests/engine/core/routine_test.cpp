/*
 * Checks routines, which are coroutines owned by a behaviour and resumed by the player's frame
 * loop. StartRoutine runs the body at once up to its first wait, and later frames resume it when
 * that wait is over. The tests record progress in a journal or a tick counter and compare it with
 * the number of frames run. They also cover the ways a routine ends: running out, being stopped,
 * losing its owner or player, or throwing. The last tests check the static Time functions with and
 * without a player.
 */
#include "engine/core/Behaviour.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using ::testing::ElementsAre;
using Journal = std::vector<std::string>;

// Has no steps of its own; it exists to own the routines.
class Host : public engine::Behaviour {};

// Counts down its remaining frames; keeps a routine waiting while above zero.
class Countdown : public engine::WaitObject {
public:
    explicit Countdown(int frames) : frames_(frames) {}
    // Counts down before comparing, so Countdown(2) keeps waiting on the first poll (1 left) and
    // finishes on the second (0 left).
    bool KeepWaiting() override { return --frames_ > 0; }

private:
    int frames_;
};

// Both parameters are references that the suspended routine goes on using, so the journal and the
// clock must outlive it.
engine::Routine Waits(Journal& j, const engine::FrameClock& clock) {
    j.push_back("begin@" + std::to_string(clock.frameCount));
    co_await engine::WaitNextFrame();
    j.push_back("next@" + std::to_string(clock.frameCount));
    co_await engine::WaitSeconds(0.5);
    j.push_back("seconds@" + std::to_string(clock.frameCount));
    co_await engine::WaitEndOfFrame();
    j.push_back("end@" + std::to_string(clock.frameCount));
    co_await engine::WaitFixedStep();
    j.push_back("fixed@" + std::to_string(clock.frameCount));
    int polls = 0;
    // Capturing polls by reference works across suspensions because the routine's locals live in
    // the coroutine frame, not on the stack.
    co_await engine::WaitUntil([&polls] { return ++polls == 3; });
    j.push_back("until@" + std::to_string(clock.frameCount));
    Countdown countdown(2);
    co_await engine::WaitFor(countdown);
    j.push_back("object@" + std::to_string(clock.frameCount));
}

class RoutineTest : public hub::test::PlayerFixture {
protected:
    Host& host = engine::SceneObject::Create("host").AddComponent<Host>();
    Journal journal;
};

TEST_F(RoutineTest, EveryWaitResumesWhereItShould) {
    // An ordinary frame first, so that the numbering below starts at 1. The 0.125 s length is
    // exact in binary, so four frames add up to 0.5 s with no rounding.
    Frames(1, 0.125);  // frame 1
    host.StartRoutine(Waits(journal, player->Clock()));
    Frames(12, 0.125);
    // Runs at once to its first wait; the next frame resumes it; 0.5 s at 0.125 s frames take
    // four frames; end of frame is the same frame; the fixed step comes early in the next one;
    // the condition holds on its third poll; the wait object answers "done" on its second.
    EXPECT_THAT(journal, ElementsAre("begin@1", "next@2", "seconds@6", "end@6", "fixed@7", "until@10", "object@12"));
    EXPECT_EQ(player->Routines().Count(), 0u);
}

TEST_F(RoutineTest, UnscaledWaitsIgnoreTheTimeScale) {
    player->Clock().timeScale = 0.0;
    // The journal is a parameter, not a capture: a coroutine keeps its parameters in its frame,
    // whereas captures stay in the lambda object and would dangle if that went away first.
    auto routine = [](Journal& j) -> engine::Routine {
        co_await engine::WaitSecondsUnscaled(0.25);
        j.push_back("unscaled");
        co_await engine::WaitSeconds(0.25);
        j.push_back("scaled");
    };
    host.StartRoutine(routine(journal));
    Frames(10, 0.1);
    // At scale zero the unscaled wait ends after about three frames, while the scaled one gains no
    // time in the rest and never finishes.
    EXPECT_THAT(journal, ElementsAre("unscaled"));
}

engine::Routine Inner(Journal& j) {
    j.push_back("inner-a");
    co_await engine::WaitNextFrame();
    j.push_back("inner-b");
}

engine::Routine Outer(Journal& j) {
    j.push_back("outer-a");
    co_await Inner(j);
    j.push_back("outer-b");
}

TEST_F(RoutineTest, AnAwaitedRoutineRunsToItsEndInsideTheAwaitingOne) {
    host.StartRoutine(Outer(journal));
    // Awaiting Inner runs it straight away, so both first entries are there before any frame.
    EXPECT_THAT(journal, ElementsAre("outer-a", "inner-a"));
    Frames(1);
    // Outer goes on in the same frame in which Inner ends; nesting costs no extra frame.
    EXPECT_THAT(journal, ElementsAre("outer-a", "inner-a", "inner-b", "outer-b"));
}

engine::Routine Forever(int& ticks) {
    for (;;) {
        // Counts before waiting, so starting the routine gives one tick at once and every frame
        // after that adds another.
        ++ticks;
        co_await engine::WaitNextFrame();
    }
}

TEST_F(RoutineTest, StopOneStopAllAndTheOwnersEndStopRoutines) {
    int a = 0, b = 0;
    auto first = host.StartRoutine(Forever(a));
    host.StartRoutine(Forever(b));
    Frames(2);
    host.StopRoutine(first);
    Frames(2);
    // One tick at the start plus two frames makes 3, then the stop. The other routine got all four
    // frames: 1 + 4 = 5.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    host.StopAllRoutines();
    Frames(1);
    EXPECT_EQ(b, 5);

    // Deactivating the object stops them; so does destroying it.
    host.StartRoutine(Forever(a));
    host.GetSceneObject().SetActive(false);
    Frames(2);
    // The restart added one tick to the earlier 3, and deactivation stopped the routine before a
    // frame could add more.
    EXPECT_EQ(a, 4);
    host.GetSceneObject().SetActive(true);
    host.StartRoutine(Forever(b));
    engine::DestroyImmediate(host.GetSceneObject());
    Frames(2);
    // Again just the tick from starting, 5 + 1; the destroyed owner took its routine along.
    EXPECT_EQ(b, 6);
    EXPECT_EQ(player->Routines().Count(), 0u);
}

TEST_F(RoutineTest, ManyRoutinesStopTogether) {
    std::vector<int> ticks(50, 0);
    for (auto& t : ticks) host.StartRoutine(Forever(t));
    EXPECT_EQ(player->Routines().Count(), 50u);
    host.StopAllRoutines();
    EXPECT_EQ(player->Routines().Count(), 0u);
    for (auto& t : ticks) host.StartRoutine(Forever(t));
    // Resetting first matters: assigning a new player directly would construct it while the old
    // one still existed.
    player.reset();  // the player's end stops them all too
    player = std::make_unique<engine::Player>();
    // One tick from each of the two starts; no frame ran in between.
    for (int t : ticks) EXPECT_EQ(t, 2);
}

TEST_F(RoutineTest, ARoutineMayDestroyItsOwnObject) {
    auto selfDestruct = [](Host& owner, Journal& j) -> engine::Routine {
        co_await engine::WaitNextFrame();
        j.push_back("before");
        // Removes the owner, and with it the routine's right to be resumed, while the routine
        // itself is still executing.
        engine::DestroyImmediate(owner.GetSceneObject());
        j.push_back("after");  // the frame is still alive until the routine suspends
        co_await engine::WaitNextFrame();
        j.push_back("never");
    };
    host.StartRoutine(selfDestruct(host, journal));
    Frames(3);
    EXPECT_THAT(journal, ElementsAre("before", "after"));
}

TEST_F(RoutineTest, AnInactiveObjectCannotStartRoutinesAndFailuresAreLogged) {
    int ticks = 0;
    host.GetSceneObject().SetActive(false);
    EXPECT_EQ(host.StartRoutine(Forever(ticks)), engine::kNoRoutine);
    // Zero ticks shows that the refused routine did not even run to its first wait.
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "inactive"));

    host.GetSceneObject().SetActive(true);
    // Throws only after a wait, so the exception arises inside the frame loop and not in
    // StartRoutine.
    auto failing = []() -> engine::Routine {
        co_await engine::WaitNextFrame();
        throw std::runtime_error("routine broke");
    };
    host.StartRoutine(failing());
    Frames(2);
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "routine broke"));
    EXPECT_EQ(player->Routines().Count(), 0u);
}

class ThrowingWait : public engine::WaitObject {
public:
    bool KeepWaiting() override { throw std::runtime_error("wait object broke"); }
};

TEST_F(RoutineTest, AConditionOrWaitObjectThatThrowsEndsOnlyItsRoutine) {
    int others = 0;
    host.StartRoutine(Forever(others));
    auto badCondition = [](Journal& j) -> engine::Routine {
        engine::WaitUntil broken([]() -> bool { throw std::runtime_error("condition broke"); });
        co_await broken;
        j.push_back("never");
    };
    auto badObject = [](Journal& j) -> engine::Routine {
        ThrowingWait wait;
        co_await engine::WaitFor(wait);
        j.push_back("never");
    };
    host.StartRoutine(badCondition(journal));
    host.StartRoutine(badObject(journal));
    ASSERT_NO_THROW(Frames(3));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "condition broke"));
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "wait object broke"));
    // One tick at the start plus three frames: the two failing routines did not cost their
    // neighbour a single resume.
    EXPECT_EQ(others, 4);
    EXPECT_EQ(player->Routines().Count(), 1u);
    // The scheduler still tidies up afterwards.
    host.StopAllRoutines();
    EXPECT_EQ(player->Routines().Count(), 0u);
}

// Switches its own object back on from OnDisabled; OnEnabled starts a routine each time.
class Rebound : public engine::Behaviour {
public:
    int ticks = 0;
    // Limits the comeback to one time; without it, every deactivation would be undone from
    // OnDisabled.
    bool rebound = false;
    void OnEnabled() override { StartRoutine(Forever(ticks)); }
    void OnDisabled() override {
        if (rebound) return;
        rebound = true;
        // Runs nested inside the SetActive(false) call that is still in progress, so enabling and
        // starting a new routine happen before that outer call has finished.
        GetSceneObject().SetActive(true);
    }
};

TEST_F(RoutineTest, AnObjectSwitchedBackOnWhileGoingOffKeepsItsNewRoutine) {
    auto& rebound = engine::SceneObject::Create("rebound").AddComponent<Rebound>();
    Frames(1);
    // One tick when the component was enabled, one from the frame.
    ASSERT_EQ(rebound.ticks, 2);
    rebound.GetSceneObject().SetActive(false);
    // The outer call asked for inactive, but the nested request came later and wins.
    EXPECT_TRUE(rebound.GetSceneObject().ActiveInHierarchy());
    EXPECT_TRUE(rebound.IsActiveAndEnabled());
    // The old routine ended with the deactivation; the one started on the way back runs on.
    EXPECT_EQ(player->Routines().Count(), 1u);
    const int before = rebound.ticks;
    Frames(2);
    // Exactly one tick a frame; if the old routine had survived as well, the counter would rise by
    // four.
    EXPECT_EQ(rebound.ticks, before + 2);
}

TEST_F(RoutineTest, WithoutAPlayerStoppingRoutinesIsHarmlessAndTimeReadsAnIdleClock) {
    player.reset();
    Host detached;  // a behaviour outliving the player, as a component's own clean-up may
    EXPECT_NO_THROW(detached.StopAllRoutines());
    EXPECT_NO_THROW(detached.StopRoutine(5));
    EXPECT_EQ(engine::Time::FrameCount(), 0u);
    EXPECT_EQ(engine::Time::DeltaTime(), 0.0);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0);
    EXPECT_EQ(engine::Time::FixedTimeStep(), 0.02);
    EXPECT_GE(engine::Time::RealTimeSinceStart(), 0.0);
    // With no player there is no clock to change: the call logs an error and the idle scale stays
    // 1.
    engine::Time::SetTimeScale(2.0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "no player is running"));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0);
}

TEST_F(RoutineTest, TimeRefusesScalesAndStepsThatWouldStallTheFrameLoop) {
    engine::Time::SetTimeScale(0.5);
    engine::Time::SetFixedTimeStep(0.05);
    const double badScales[] = {std::numeric_limits<double>::infinity(), std::nan("")};
    for (double scale : badScales) engine::Time::SetTimeScale(scale);
    // A step of zero or less would never use up the frame's time, so the loop running fixed steps
    // could not end.
    const double badSteps[] = {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")};
    for (double step : badSteps) engine::Time::SetFixedTimeStep(step);
    // The counts match the two bad scales and four bad steps, so each refusal logs its own line
    // and names the value kept.
    EXPECT_EQ(log.Count("is not a finite number; it stays 0.5"), 2u);
    EXPECT_EQ(log.Count("is not a positive number of seconds; it stays 0.05"), 4u);
    EXPECT_EQ(engine::Time::TimeScale(), 0.5);
    EXPECT_EQ(engine::Time::FixedTimeStep(), 0.05);
    Frames(1, 0.2);  // 0.1 s of scaled time: two fixed steps, and the frame ends
    EXPECT_EQ(player->Clock().fixedStepCount, 2u);
}

}  // namespace
