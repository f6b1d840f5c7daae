// A player process that installs one sub-app and reports its end, for the test that kills a
// player in the middle of an install. Usage: install_child <data folder> <server url> <id>
#include "distribution/AppUpdateAndDownloader.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/native/sim/SimulatedDevice.hpp"
#include "engine/net/RequestEngine.hpp"
#include "shell/AppConst.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: install_child <data folder> <server url> <id>\n");
        return 2;
    }
    engine::Log::SetEcho(false);
    auto folders = engine::Application::DefaultFolders();
    folders.persistentData = argv[1];
    engine::Application::SetFolders(folders);
    engine::Application::SetPlatform(engine::Platform::Android);
    hub::AppConst::SetConfig(R"({"wrapVersion": 12})");
    hub::AppConst::UpdateMode = true;
    hub::AppConst::DebugMode = false;

    engine::Player player;
    engine::net::RequestEngine requests;
    auto pump = player.AddHook(engine::FramePhase::Messages, engine::hook_order::kTransfers, [&] { requests.Pump(); });
    auto profile = engine::native::sim::DeviceProfile::Default();
    profile.serverList = std::string(R"({"urls":[{"url":")") + argv[2] + R"("}],"test_urls":[]})";
    engine::native::sim::SimulatedDevice device(profile);

    bool done = false;
    auto& controller = *hub::AppUpdateAndDownloader::Instance();
    controller.OnComplete = [&](const std::string&) { done = true; };
    controller.OnFail = [&](const std::string&) { done = true; };
    controller.DownloadSonApp(argv[3], 12);
    while (!done) {
        requests.WaitForActivity(std::chrono::milliseconds(2));
        player.Step(1.0 / 60.0);
    }
    std::puts("done");
    return 0;
}
