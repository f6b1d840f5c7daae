#pragma once

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/StoredSettings.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

namespace hub::test {

// A fresh player on a virtual clock, with all four folders inside a temporary folder. Its end
// is the one reset every test gets: the player takes its scenes and every process-wide store
// (asset packs, built-in resources, the asset store) with it, and afterwards no object that
// the test made may still be alive.
class PlayerFixture : public ::testing::Test {
protected:
    PlayerFixture() {
        engine::Log::SetEcho(false);
        engine::AppFolders folders{
            .content = (temp / "content").string(),
            .persistentData = (temp / "data").string(),
            .temporaryCache = (temp / "cache").string(),
            .applicationData = (temp / "app").string(),
            .androidPackage = {},
        };
        for (const auto* dir : {&folders.content, &folders.persistentData, &folders.temporaryCache, &folders.applicationData}) {
            std::filesystem::create_directories(*dir);
        }
        engine::Application::SetFolders(folders);
        engine::Application::SetPlatform(engine::Platform::Android);
        engine::StoredSettings::Reload();
        player = std::make_unique<engine::Player>();
    }
    // The player goes first, while the test's own members (journals, counters) still live.
    void TearDown() override {
        player.reset();
        engine::StoredSettings::Reload();
    }
    // The derived fixture's members are gone by now too: what the test made and still lives leaked.
    ~PlayerFixture() override {
        player.reset();
        for (const engine::Object* object : engine::ObjectRegistry::LiveObjects()) {
            if (!aliveBefore_.contains(object->GetInstanceId())) ADD_FAILURE() << "left alive: " << Describe(*object);
        }
    }

    // Runs frames of dt seconds.
    void Frames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) player->Step(dt);
    }

    // Runs frames until the condition holds or the frame budget is used up.
    template <class Condition>
    bool FramesUntil(Condition condition, int maxFrames = 600, double dt = 1.0 / 60.0) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            player->Step(dt);
        }
        return condition();
    }

private:
    static std::set<engine::InstanceId> LiveIds() {
        std::set<engine::InstanceId> ids;
        for (const engine::Object* object : engine::ObjectRegistry::LiveObjects()) ids.insert(object->GetInstanceId());
        return ids;
    }
    static std::string Describe(const engine::Object& object) {
        int status = 0;
        char* type = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
        std::string text = (status == 0 && type ? type : typeid(object).name()) + std::string(" \"") + object.Name() +
                           "\" (id " + std::to_string(object.GetInstanceId()) + ")";
        std::free(type);
        return text;
    }

    // Objects from before the test (another fixture's, in a run of the whole executable) are
    // not this test's to answer for. First member: taken before anything else is made.
    std::set<engine::InstanceId> aliveBefore_ = LiveIds();

protected:
    TempDir temp;
    engine::LogCapture log;
    std::unique_ptr<engine::Player> player;
};

}  // namespace hub::test
