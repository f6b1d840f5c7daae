/*
 * Checks the journal of native calls that hub::Util leaves behind, and how hub::AppConst combines
 * its configuration with the device's test mode. The journal shows class, method, signature and
 * arguments of each call, so the tests can also prove that a platform made no call. The test-mode
 * cases switch device profile and platform before applying a configuration, and the last test
 * removes the device altogether.
 */
#include "engine/native/NativeNames.hpp"
#include "engine/native/sim/SimActivity.hpp"
#include "shell/AppConst.hpp"
#include "shell/Util.hpp"
#include "tests/nativebridge/BridgeFixture.hpp"

namespace {

class UtilDeviceTest : public hub::test::BridgeFixture {
protected:
    // The configuration is static state that outlives a fixture, so it is reset here to keep one
    // test's values out of the next.
    ~UtilDeviceTest() override { hub::AppConst::Reset(); }
};

TEST_F(UtilDeviceTest, TheActivityCallsGoToTheirActivitiesOnAndroidOnly) {
    hub::Util::SendCanShowInterstitialAd(false);
    hub::Util::HasVibrator();
    // 1LL << 33 is 8589934592, which does not fit in 32 bits, so a narrowing on the way to the
    // Java long would change the value checked below.
    hub::Util::Vibrate(1LL << 33);

    const auto calls = Journal().Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0]["method"], "setCanShowAd");
    EXPECT_EQ(calls[0]["args"], nlohmann::json::array({false}));
    EXPECT_EQ(calls[1]["signature"], "()V");
    EXPECT_EQ(calls[1]["method"], "GetHasVibrator");
    EXPECT_EQ(calls[2]["signature"], "(J)V");
    EXPECT_EQ(calls[2]["args"][0], 1LL << 33);
    for (const auto& call : calls) EXPECT_EQ(call["class"], std::string(engine::native::HostActivityClass()));
    std::vector<std::string> fields;
    for (const auto& read : Journal().Entries("static_field")) fields.push_back(read["field"]);
    // The reads follow the call order: the advertisement call looks up currentActivity, the two
    // vibrator calls m_instance.
    EXPECT_EQ(fields, (std::vector<std::string>{"currentActivity", "m_instance", "m_instance"}));
    EXPECT_FALSE(device->Activity().CanShowAd());
    EXPECT_EQ(device->Activity().Vibrations(), std::vector<std::int64_t>{1LL << 33});

    for (auto platform : {engine::Platform::IOS, engine::Platform::Editor, engine::Platform::Desktop}) {
        engine::Application::SetPlatform(platform);
        // Clearing for each platform drops the Android entries and those of the previous round, so
        // a size of zero speaks for this platform alone.
        Journal().Clear();
        hub::Util::SendCanShowInterstitialAd(true);
        hub::Util::HasVibrator();
        hub::Util::Vibrate(5);
        EXPECT_EQ(Journal().Size(), 0u);
    }
}

TEST_F(UtilDeviceTest, APrelaunchBuildInNativeTestModeStartsFromWrapVersionZero) {
    const std::string config = R"({"prelaunch": true, "wrapVersion": 12})";
    const struct {
        const char* profile;
        engine::Platform platform;
        int wrapVersion;
    } cases[] = {
        {R"({"test_mode": true})", engine::Platform::Android, 0},
        {R"({"test_mode": false})", engine::Platform::Android, 12},
        {R"({"test_mode": false})", engine::Platform::Desktop, 0},  // off a device test mode is the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        // Profile and platform are set before the configuration, so whichever later step asks for
        // test mode sees this row's values. With wrapVersion 12 in the text, test mode turns the
        // result into 0 and its absence leaves 12.
        Use(c.profile);
        engine::Application::SetPlatform(c.platform);
        hub::AppConst::SetConfig(config);
        EXPECT_EQ(hub::AppConst::wrapVersion(), c.wrapVersion);
    }
}

TEST_F(UtilDeviceTest, WithoutANativeRuntimeTheTestModeQueryIsLoggedAndCountsAsTestMode) {
    // Without the device the query fails, and the failure yields true as well as an error line.
    device.reset();
    EXPECT_TRUE(hub::AppConst::IsNativeTestMode());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "cannot ask the native side for test mode"));
}

}  // namespace
