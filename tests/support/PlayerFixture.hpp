#pragma once

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/StoredSettings.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace hub::test {

// A fresh player on a virtual clock, with all four folders inside a temporary folder.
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

    TempDir temp;
    engine::LogCapture log;
    std::unique_ptr<engine::Player> player;
};

}  // namespace hub::test
