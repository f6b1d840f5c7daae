/*
 * Gives bridge tests a player whose native side is a simulated device, plus a behaviour that
 * stores native callbacks for checking. A test picks a device profile through Use, acts on a
 * facade, then reads the calls from Journal or the messages from a CallbackRecorder. The suite
 * setup registers the recorder's methods by name first, so that messages can find them.
 * Process-wide settings are put back when the fixture is destroyed.
 */
#pragma once

#include "engine/core/Application.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/native/Journal.hpp"
#include "engine/native/sim/SimulatedDevice.hpp"
#include "nativebridge/InternalSDKManagerScript.hpp"
#include "nativebridge/QorInternalAdapter.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hub::test {

// Collects the callback messages a hub object would receive: (method, payload).
class CallbackRecorder : public engine::Behaviour {
public:
    std::vector<std::pair<std::string, std::string>> received;

    void OnSaveImageSuccessed(std::string text) { received.emplace_back("OnSaveImageSuccessed", std::move(text)); }
    void OnSaveImageFailed(std::string text) { received.emplace_back("OnSaveImageFailed", std::move(text)); }
    void OnNeedUpgradeVersion(std::string text) { received.emplace_back("OnNeedUpgradeVersion", std::move(text)); }
    void onPermissionGranted(std::string text) { received.emplace_back("onPermissionGranted", std::move(text)); }
    void onPermissionDenied(std::string text) { received.emplace_back("onPermissionDenied", std::move(text)); }

    static void Register() {
        engine::TypeRegistry::Register<CallbackRecorder>("NativeBridgeTestRecorder")
            .Method("OnSaveImageSuccessed", &CallbackRecorder::OnSaveImageSuccessed)
            .Method("OnSaveImageFailed", &CallbackRecorder::OnSaveImageFailed)
            .Method("OnNeedUpgradeVersion", &CallbackRecorder::OnNeedUpgradeVersion)
            .Method("onPermissionGranted", &CallbackRecorder::onPermissionGranted)
            .Method("onPermissionDenied", &CallbackRecorder::onPermissionDenied);
    }
};

// A player on Android with a simulated device built from a profile.
class BridgeFixture : public PlayerFixture {
protected:
    static void SetUpTestSuite() { CallbackRecorder::Register(); }

    // The clock, the screen size source and the platform outlive a test, so a test that changes
    // them would otherwise affect the next one.
    ~BridgeFixture() override {
        QorInternalAdapter::getInstance().SetClock({});
        InternalSDKManagerScript::SetScreenSizeSource({});
        engine::Application::SetPlatform(engine::Platform::Android);
    }

    void Use(std::string_view profileJson) {
        std::vector<std::string> problems;
        auto profile = engine::native::sim::DeviceProfile::Parse(profileJson, {}, &problems);
        // A failed assertion leaves only this function, so the test goes on with the earlier
        // device. The message reads problems.front() only on failure, when the list has an entry.
        ASSERT_TRUE(problems.empty()) << problems.front();
        // The old device goes before the new one is built, so the fixture never holds two at once.
        // References taken from Journal() before this point dangle.
        device.reset();
        device = std::make_unique<engine::native::sim::SimulatedDevice>(std::move(profile));
    }
    engine::native::Journal& Journal() { return device->GetJournal(); }
    CallbackRecorder& Recorder(const std::string& name) { return engine::SceneObject::Create(name).AddComponent<CallbackRecorder>(); }

    std::unique_ptr<engine::native::sim::SimulatedDevice> device = std::make_unique<engine::native::sim::SimulatedDevice>();
};

}  // namespace hub::test
