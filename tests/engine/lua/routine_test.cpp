/*
 * Checks how script routines wait, resume, fail and stop while a test steps the player frame by
 * frame. Set-up gives the Lua state a behaviour as its routine driver and defines the script
 * function `mark`, which appends a tag and the current frame number to a shared table. A test
 * starts routines in a chunk, advances with `Frames` and compares the joined marks, so a resume on
 * the wrong frame shows as a different number. Routine counts and log entries cover the routines
 * that must end without a mark.
 */
#include "tests/engine/lua/LuaFixture.hpp"

#include "engine/core/Behaviour.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/lua/ScriptRoutines.hpp"

namespace {

using engine::LogType;

class Routines : public hub::test::LuaFixture {
protected:
    void SetUp() override {
        // Far above the quarter second that the longest test here simulates, 14 frames at 60 per
        // second.
        player->Clock().fixedTimeStep = 1000.0;
        driverObject = &engine::SceneObject::Create("driver");
        driver = &driverObject->AddComponent<engine::Behaviour>();
        // Has to come before a script waits: without a driver a routine runs to its first wait and
        // cannot go on.
        lua->SetRoutineDriver(driver);
        ASSERT_TRUE(Run("marks = {}; function mark(tag) marks[#marks + 1] = tag .. '@' .. Engine.Time.FrameCount() end"));
    }
    std::string Marks() {
        // Joins inside Lua so that one string crosses into C++. The table is not emptied, so a
        // later call returns the earlier marks too.
        EXPECT_TRUE(Run("joined = table.concat(marks, ' ')"));
        return Global<std::string>("joined");
    }
    engine::SceneObject* driverObject = nullptr;
    engine::Behaviour* driver = nullptr;
};

TEST_F(Routines, RoutinesRunToTheirFirstWaitAtOnceAndResumeWhenTheWaitIsOver) {
    ASSERT_TRUE(Run(R"(
        Routine.Start(function(tag)
            mark(tag)
            Routine.WaitFrames(2)
            mark('frames')
            Routine.WaitSeconds(0.1)
            mark('seconds')
            Routine.WaitUntil(function() return go end)
            mark('until')
            Routine.WaitWhile(function() return go end)
            mark('while')
            coroutine.yield()
            mark('plain')
        end, 'start')
    )")) << LastError();
    EXPECT_EQ(Marks(), "start@0");
    Frames(2);
    EXPECT_EQ(Marks(), "start@0 frames@2");
    Frames(6);  // 0.1 s at 60 frames per second
    EXPECT_EQ(Marks(), "start@0 frames@2 seconds@8");
    // `go` is still nil, so frames 9 to 11 leave the routine in WaitUntil, and it passes on frame
    // 12. WaitWhile then holds until `go` is false on frame 13, and the bare yield costs one more
    // frame, to 14.
    Frames(3);
    ASSERT_TRUE(Run("go = true"));
    Frames(1);
    ASSERT_TRUE(Run("go = false"));
    Frames(1);
    Frames(1);
    EXPECT_EQ(Marks(), "start@0 frames@2 seconds@8 until@12 while@13 plain@14");
    EXPECT_EQ(lua->Routines().Count(), 0u);
}

TEST_F(Routines, AFailingRoutineIsLoggedAndTheOthersGoOn) {
    ASSERT_TRUE(Run(R"(
        Routine.Start(function() Routine.WaitFrames(1); error('routine broke') end)
        Routine.Start(function() Routine.WaitFrames(2); mark('survivor') end)
    )"));
    // The error is raised on frame 1, before the survivor is due, so the survivor's mark proves
    // that resuming went on afterwards.
    Frames(2);
    EXPECT_TRUE(log.Contains(LogType::Error, "routine broke"));
    EXPECT_TRUE(log.Contains("stack traceback"));
    EXPECT_EQ(Marks(), "survivor@2");
}

TEST_F(Routines, AConditionThatFailsEndsItsRoutineWithTheTracebackInTheLog) {
    ASSERT_TRUE(Run(R"(
        local function failing() error('broken condition') end
        Routine.Start(function()
            Routine.WaitUntil(failing)
            mark('after until')
        end)
        Routine.Start(function()
            Routine.WaitWhile(failing)
            mark('after while')
        end)
        Routine.Start(function()
            Routine.WaitFrames(3)
            mark('other')
        end)
    )")) << LastError();
    Frames(4);
    EXPECT_EQ(Marks(), "other@3");
    EXPECT_TRUE(log.Contains(LogType::Error, "broken condition"));
    EXPECT_TRUE(log.Contains("stack traceback:"));
    EXPECT_EQ(lua->Routines().Count(), 0u);
}

TEST_F(Routines, StoppedRoutinesDoNotResume) {
    // The second routine stops itself while it is running, so the stop has to hold at its next
    // wait. `running` is read before `r` is stopped, to show that it was waiting and had not
    // already ended.
    ASSERT_TRUE(Run(R"(
        r = Routine.Start(function() Routine.WaitFrames(1); mark('never') end)
        Routine.Start(function() Routine.Stop(coroutine.running()); Routine.WaitFrames(1); mark('never either') end)
        running = Routine.IsRunning(r)
        Routine.Stop(r)
        stopped = not Routine.IsRunning(r)
    )")) << LastError();
    EXPECT_TRUE(Global<bool>("running"));
    EXPECT_TRUE(Global<bool>("stopped"));
    Frames(3);
    EXPECT_EQ(Marks(), "");
    EXPECT_EQ(player->Routines().Count(), 0u);
}

TEST_F(Routines, WaitsOutsideARoutineAreRefused) {
    ASSERT_TRUE(Run("ok, err = pcall(Routine.WaitFrames, 1)"));
    EXPECT_FALSE(Global<bool>("ok"));
    EXPECT_EQ(Global<std::string>("err"), "Routine.WaitFrames can only be called inside a routine started with Routine.Start");
    // A coroutine made by hand could yield, yet the wait is refused: being started by
    // Routine.Start is what counts.
    ASSERT_TRUE(Run("co = coroutine.create(function() Routine.WaitSeconds(1) end); ok2, err2 = coroutine.resume(co)"));
    EXPECT_FALSE(Global<bool>("ok2"));
}

TEST_F(Routines, WithoutADriverARoutineCannotGoOnAfterItsFirstWait) {
    lua->SetRoutineDriver(nullptr);
    ASSERT_TRUE(Run("Routine.Start(function() mark('first'); Routine.WaitFrames(1); mark('second') end)"));
    Frames(2);
    EXPECT_EQ(Marks(), "first@0");
    EXPECT_TRUE(log.Contains(LogType::Error, "no routine driver is running"));
}

TEST_F(Routines, ClosingTheStateStopsWaitingRoutines) {
    ASSERT_TRUE(Run(R"(
        Routine.Start(function() Routine.WaitSeconds(100) end)
        Routine.Start(function() Routine.WaitUntil(function() return false end) end)
    )"));
    Frames(1);
    EXPECT_EQ(player->Routines().Count(), 2u);
    // Neither wait can end within this test, so the count of zero comes from the disposal.
    lua->Dispose();
    Frames(1);
    EXPECT_EQ(player->Routines().Count(), 0u);
}

TEST_F(Routines, ARoutineMayCloseItsOwnState) {
    // Dispose is called from inside a resumed routine, while Lua frames are still on the stack.
    hub::test::hook = [this] { lua->Dispose(); };
    ASSERT_TRUE(Run("Routine.Start(function() Routine.WaitFrames(1); Test.Hook(); mark('after close') end)"));
    Frames(3);
    // The lambda holds `this`, so the shared hook is cleared before the fixture is destroyed.
    hub::test::hook = nullptr;
    EXPECT_FALSE(lua->IsOpen());
    EXPECT_EQ(player->Routines().Count(), 0u);
}

}  // namespace
