/*
 * Runs whole player frames against a FrameDriver component and checks which global Lua functions
 * it calls, how often and with which times. SetUp fixes the physics step at 0.02 and hands the
 * driver its state, and the tests then define the functions in Lua and advance time with Frames.
 */
#include "tests/engine/lua/LuaFixture.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/lua/FrameDriver.hpp"

namespace {

class Driver : public hub::test::LuaFixture {
protected:
    void SetUp() override {
        player->Clock().fixedTimeStep = 0.02;
        driver = &engine::SceneObject::Create("driver").AddComponent<engine::lua::FrameDriver>();
        driver->SetState(*lua);
    }
    engine::lua::FrameDriver* driver = nullptr;
};

TEST_F(Driver, CallsTheGlobalFrameFunctionsThatExist) {
    Frames(2, 0.04);  // nothing defined yet: nothing to call, nothing logged
    EXPECT_FALSE(log.Contains(engine::LogType::Error, ""));
    ASSERT_TRUE(Run(R"(
        updates, lates, fixeds, lastDt = 0, 0, 0, 0
        function Update(dt, unscaled) updates = updates + 1; lastDt = unscaled end
        function LateUpdate() lates = lates + 1 end
        function FixedUpdate(step) fixeds = fixeds + 1; fixedStep = step end
    )"));
    Frames(3, 0.04);
    EXPECT_EQ(Global<int>("updates"), 3);
    EXPECT_EQ(Global<int>("lates"), 3);
    // A frame of 0.04 holds two fixed steps of 0.02, so three frames give six calls.
    EXPECT_EQ(Global<int>("fixeds"), 6);
    EXPECT_DOUBLE_EQ(Global<double>("lastDt"), 0.04);
    EXPECT_DOUBLE_EQ(Global<double>("fixedStep"), 0.02);
}

TEST_F(Driver, AFailingUpdateIsLoggedEveryFrameAndTheLoopGoesOn) {
    // n goes up before the error, so it counts attempts. Three frames must give three calls and
    // three log lines: an error neither disables Update nor hides its repeats.
    ASSERT_TRUE(Run("n = 0; function Update() n = n + 1; error('update failed ' .. n) end"));
    Frames(3);
    EXPECT_EQ(Global<int>("n"), 3);
    EXPECT_EQ(log.Count("update failed"), 3u);
}

TEST_F(Driver, AClosedStateIsNotCalled) {
    ASSERT_TRUE(Run("function Update() end"));
    // The driver has to notice the closed state and skip it; a call would leave the warning
    // searched for below.
    lua->Dispose();
    Frames(2);
    EXPECT_FALSE(log.Contains("after its Lua state was closed"));
}

}  // namespace
