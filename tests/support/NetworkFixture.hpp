#pragma once

#include "engine/core/Player.hpp"
#include "engine/net/RequestEngine.hpp"
#include "tests/support/ContentServer.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <filesystem>
#include <memory>

namespace hub::test {

// A player whose frames pump a request engine, and a loopback server serving temp/"server".
class NetworkFixture : public PlayerFixture {
protected:
    NetworkFixture()
        : serverRoot((std::filesystem::create_directories(temp / "server"), temp / "server")),
          server(std::make_unique<ContentServer>(serverRoot)),
          requests(std::make_unique<engine::net::RequestEngine>()) {
        pumpHook = player->AddHook(engine::FramePhase::Messages, engine::hook_order::kTransfers,
                                   [this] { requests->Pump(); });
    }

    void TearDown() override {
        PlayerFixture::TearDown();
        requests.reset();
        server.reset();
    }

    // Real transfers need real time: frames are paced by the request engine's own waiting.
    template <class Condition>
    bool PumpUntil(Condition condition, int maxFrames = 20000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            requests->WaitForActivity(std::chrono::milliseconds(5));
            player->Step(1.0 / 60.0);
        }
        return condition();
    }

    std::filesystem::path serverRoot;
    std::unique_ptr<ContentServer> server;
    std::unique_ptr<engine::net::RequestEngine> requests;
    engine::HookSlot pumpHook;
};

}  // namespace hub::test
