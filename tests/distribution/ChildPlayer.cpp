/*
 * Sets up the process-wide folders, platform and config first, then builds the player, request
 * engine and device on top of them and steps frames until the started work reports its end.
 */
#include "tests/distribution/ChildPlayer.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/native/sim/SimulatedDevice.hpp"
#include "engine/net/RequestEngine.hpp"
#include "shell/AppConst.hpp"

#include <cstdio>
#include <string>

namespace hub::test {

int RunChildPlayer(const char* dataFolder, const char* server, const std::function<void(bool& done)>& start) {
    engine::Log::SetEcho(false);
    auto folders = engine::Application::DefaultFolders();
    folders.persistentData = dataFolder;
    engine::Application::SetFolders(folders);
    engine::Application::SetPlatform(engine::Platform::Android);
    AppConst::SetConfig(R"({"wrapVersion": 12})");
    AppConst::UpdateMode = true;
    AppConst::DebugMode = false;

    engine::Player player;
    engine::net::RequestEngine requests;
    auto pump = player.AddHook(engine::FramePhase::Messages, engine::hook_order::kTransfers, [&] { requests.Pump(); });
    auto profile = engine::native::sim::DeviceProfile::Default();
    profile.serverList = std::string(R"({"urls":[{"url":")") + server + R"("}],"test_urls":[]})";
    engine::native::sim::SimulatedDevice device(profile);

    // The work keeps a reference to this local, which stays valid because the loop does not end
    // before the flag is set. Each turn waits at most 2 ms for network activity, then advances a
    // sixtieth of a second of game time. Work that finishes inside start runs no frame.
    bool done = false;
    start(done);
    while (!done) {
        requests.WaitForActivity(std::chrono::milliseconds(2));
        player.Step(1.0 / 60.0);
    }
    std::puts("done");
    return 0;
}

}  // namespace hub::test
