/*
 * Checks the process-wide side of the player: whether it counts as playing, and the notices for
 * unhandled exceptions and low memory. A notice raised on another thread is queued and reaches its
 * listeners on the main thread in the next frame, while one raised on the main thread is delivered
 * at once. Queue and listeners both end with the player.
 */
#include "engine/core/Application.hpp"
#include "engine/core/ApplicationNotices.hpp"
#include "engine/core/SceneObject.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gmock/gmock.h>

#include <thread>

namespace {

class DeviceStateTest : public hub::test::PlayerFixture {
protected:
    // This state is static and outlives the player, so a play mode switched off here would carry
    // over into later tests.
    ~DeviceStateTest() override { engine::Application::ResetDeviceState(); }
};

TEST_F(DeviceStateTest, PlayModeNeedsARunningPlayerAndTheHostsConsent) {
    EXPECT_TRUE(engine::Application::IsPlaying());
    engine::Application::SetPlayMode(false);
    EXPECT_FALSE(engine::Application::IsPlaying());
    engine::Application::ResetDeviceState();
    EXPECT_TRUE(engine::Application::IsPlaying());
    EXPECT_EQ(engine::Application::TargetFrameRate(), -1);
}

TEST_F(DeviceStateTest, AnExceptionFromAnotherThreadIsHeardOnTheMainThreadNextFrame) {
    std::vector<std::pair<std::string, std::thread::id>> heard;
    // The thread's id is kept with the text, to show where the listener ran and not just that it
    // ran.
    engine::ApplicationNotices::UnhandledException().Subscribe(
        [&](const std::string& message, const std::string& trace) { heard.emplace_back(message + "|" + trace, std::this_thread::get_id()); });
    std::thread worker([] { engine::ApplicationNotices::RaiseUnhandledException("IOException: disk", "at Worker.Run"); });
    // Joining first makes sure the notice has been raised, so the empty list below means queued
    // and not merely late.
    worker.join();
    EXPECT_TRUE(heard.empty());  // not on the worker's thread
    Frames(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, "IOException: disk|at Worker.Run");
    EXPECT_EQ(heard[0].second, std::this_thread::get_id());

    // Raised on the main thread it is heard at once; a throwing listener does not stop the others.
    engine::ApplicationNotices::UnhandledException().Subscribe([](const std::string&, const std::string&) {
        throw std::runtime_error("listener broke");
    });
    int lowMemory = 0;
    engine::ApplicationNotices::LowMemory().Subscribe([&] { ++lowMemory; });
    engine::ApplicationNotices::RaiseUnhandledException("Exception: now");
    // No frame has run since the call, so the second entry can only come from direct delivery.
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "listener broke"));
    std::thread([] { engine::ApplicationNotices::RaiseLowMemory(); }).join();
    EXPECT_EQ(lowMemory, 0);
    Frames(1);
    EXPECT_EQ(lowMemory, 1);
}

TEST_F(DeviceStateTest, NoticesStillQueuedWhenThePlayerEndsAreDroppedWithItsListeners) {
    int heard = 0;
    engine::ApplicationNotices::LowMemory().Subscribe([&] { ++heard; });
    std::thread([] { engine::ApplicationNotices::RaiseLowMemory(); }).join();
    // Reset first, so the old player is gone before the new one is built; a plain assignment would
    // build the new one while the old still lived.
    player.reset();
    player = std::make_unique<engine::Player>();
    EXPECT_EQ(engine::ApplicationNotices::LowMemory().Count(), 0u);
    Frames(1);
    EXPECT_EQ(heard, 0);
}

}  // namespace
