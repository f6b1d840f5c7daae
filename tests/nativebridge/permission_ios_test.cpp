/*
 * Runs the permission and iOS bridge scripts against a simulated device. A test loads a JSON
 * profile with Use where it needs one, calls the scripts, and steps frames when an answer is
 * delayed. It then checks both ends: what the receiving object or caller got, and what the journal
 * recorded as native calls. The iOS tests begin on another platform and call SetPlatform part way,
 * so the same operations are seen with and without a native side.
 */
#include "engine/native/sim/SimIosNative.hpp"
#include "engine/native/sim/SimIosServices.hpp"
#include "nativebridge/IOSNative.hpp"
#include "nativebridge/InternalSDKManagerScript.hpp"
#include "nativebridge/RuntimePermissionScript.hpp"
#include "tests/nativebridge/BridgeFixture.hpp"

namespace {

using hub::PERMISSION;

class PermissionIosTest : public hub::test::BridgeFixture {};

TEST_F(PermissionIosTest, RequestsTravelAsIntAndLongAndComeBackToTheRegisteredName) {
    // The denied mask is tested against the requested bits. 260 & 4 is 4, so request 7 is denied
    // although only one of its two bits matches; 8388608 & 4 is 0, so request 100 is granted.
    Use(R"({"permissions": {"denied": 4, "delay": {"frames": 1}}})");
    // The recorder carries the same name that is given to the script below, because answers are
    // delivered to an object found by that name.
    auto& recorder = Recorder("[PluginManager]");
    auto& permissions = hub::RuntimePermissionScript::getInstance();
    permissions.setGameObjectName("[PluginManager]");
    permissions.requestRuntimePermissions(100, PERMISSION::kWriteExternalStorage);
    permissions.requestRuntimePermissions(7, PERMISSION::kCamera | PERMISSION::kRecordAudio);
    // The profile delays answers by one frame, so nothing would have been received without this
    // step.
    Frames(1);

    const auto calls = Journal().Calls("requestRuntimePermissionsForVexa3D");
    ASSERT_EQ(calls.size(), 2u);
    // In JNI notation this is an int, then a long, returning void: the request code and the
    // permission mask.
    EXPECT_EQ(calls[0]["signature"], "(IJ)V");
    EXPECT_EQ(calls[0]["args"], nlohmann::json::array({100, 8388608}));
    EXPECT_EQ(calls[1]["args"][1], 260);
    using Received = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(recorder.received, (Received{{"onPermissionGranted", "100"}, {"onPermissionDenied", "7"}}));

    // Another instance (the hub's own) keeps its own name; the process-wide one is not touched.
    hub::RuntimePermissionScript own;
    EXPECT_EQ(own.GameObjectName(), "");
    own.setGameObjectName("[Own]");
    EXPECT_EQ(own.GameObjectName(), "[Own]");
    EXPECT_EQ(hub::RuntimePermissionScript::getInstance().GameObjectName(), "[PluginManager]");
    EXPECT_EQ(&hub::RuntimePermissionScript::getInstance(), &hub::RuntimePermissionScript::getInstance());
}

TEST_F(PermissionIosTest, IosOperationsGiveFixedResultsOnAndroidAndReachIosClassesOnIos) {
    Use(R"({"ios": {"signed_in": 1, "finished_sign_in": true, "installed_apps": ["kids.cake"], "greater_ios_14": true, "is_phone": true}})");
    hub::InternalSDKManagerScript internal;
    // The same calls run once per platform, so any difference in the journal comes from the
    // platform alone.
    auto runIos = [&] {
        internal.startToCheckNetwork();
        internal.registerNotification();
        internal.setLanguage("zh");
        internal.SignInWithApple();
        internal.SignInWithFacebook();
        internal.SignInWithWeChat();
        internal.OpenStore("1234", true, "ct", "pt", 12.5f);
    };

    runIos();
    EXPECT_EQ(internal.IsSignedIn(), -1);
    EXPECT_FALSE(internal.IsFinishedSignIn());
    EXPECT_FALSE(internal.HasInstalledApp("kids.cake"));
    EXPECT_FALSE(internal.OpenApp("kids.cake"));
    EXPECT_FALSE(hub::IOSNative::GreaterIOS_14());
    EXPECT_FALSE(hub::IOSNative::DeviceIsPhone());
    // Covers the whole Android half: neither the seven calls in runIos nor the queries after it
    // left a native call behind.
    EXPECT_EQ(Journal().Size(), 0u);

    // The script object was built before this switch, so the platform has to be looked up at call
    // time and not kept from construction.
    engine::Application::SetPlatform(engine::Platform::IOS);
    runIos();
    EXPECT_EQ(internal.IsSignedIn(), 1);
    EXPECT_TRUE(internal.IsFinishedSignIn());
    EXPECT_TRUE(internal.HasInstalledApp("kids.cake"));
    EXPECT_FALSE(internal.HasInstalledApp("other"));
    EXPECT_TRUE(internal.OpenApp("kids.cake"));
    EXPECT_TRUE(hub::IOSNative::GreaterIOS_14());
    EXPECT_TRUE(hub::IOSNative::DeviceIsPhone());
    EXPECT_EQ(device->IosServices().Language(), "zh");
    // Entry 0 belongs to the iOS run, since the Android run recorded nothing. The price 12.5 is
    // exact in binary, so the float compares equal to the JSON number.
    const auto store = Journal().Calls("openStore").at(0);
    EXPECT_EQ(store["class"], "ios.InternalServices");
    EXPECT_EQ(store["args"], nlohmann::json::parse(R"(["1234", true, "ct", "pt", 12.5])"));
    // The shared services keep working through the same bridge on iOS.
    EXPECT_EQ(internal.getAppStoreName(), "GooglePlay");
}

TEST_F(PermissionIosTest, HapticsPrintShakeOffIosAndReachTheNativeSideOnIos) {
    ::testing::internal::CaptureStdout();
    hub::IOSNative::StartHapticFeedback(hub::HapticFeedbackTypes::MEDIUM);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "shake\n");
    EXPECT_EQ(Journal().Size(), 0u);

    engine::Application::SetPlatform(engine::Platform::IOS);
    ::testing::internal::CaptureStdout();
    hub::IOSNative::StartHapticFeedback(hub::HapticFeedbackTypes::HEAVY);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // HEAVY reaches the device as 2, and the list holds nothing from the earlier MEDIUM call,
    // which only printed.
    EXPECT_EQ(device->IosNative().Haptics(), std::vector<int>{2});
}

}  // namespace
