// Many small files from the loopback server: through the download queue, through a whole
// update, and through curl with the same parallelism, in one run.
//   bench_downloads [files-for-queue] [files-for-update]
#include "distribution/AppUpdateAndDownloader.hpp"
#include "distribution/DownloadSingleFiles.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/native/sim/SimulatedDevice.hpp"
#include "engine/net/RequestEngine.hpp"
#include "shell/AppConst.hpp"
#include "shell/Util.hpp"
#include "tests/support/ContentServer.hpp"
#include "tests/support/TempDir.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

struct Run {
    double seconds;
    std::uint64_t frames;
};

// Pumps unpaced frames until done.
template <class Done>
Run Pump(engine::Player& player, engine::net::RequestEngine& requests, Done done) {
    const auto start = Clock::now();
    const auto firstFrame = player.Clock().frameCount;
    while (!done()) {
        requests.Pump();
        player.Step(1.0 / 60.0);
    }
    return {Seconds(start), player.Clock().frameCount - firstFrame};
}

double CurlParallel(const hub::test::ContentServer& server, const std::vector<std::string>& paths, const fs::path& out) {
    fs::create_directories(out);
    const fs::path config = out / "curl.cfg";
    {
        std::ofstream file(config);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            file << "url = \"" << server.Url(paths[i]) << "\"\noutput = \"" << (out / std::to_string(i)).string() << "\"\n";
        }
    }
    const std::string command = "curl -s --no-progress-meter --parallel --parallel-max 10 -K " + config.string();
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "curl failed\n");
    return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    const int queueFiles = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int updateFiles = argc > 2 ? std::atoi(argv[2]) : 1000;
    engine::Log::SetEcho(false);
    hub::test::TempDir temp;
    auto folders = engine::Application::DefaultFolders();
    folders.persistentData = (temp / "data").string();
    folders.content = (temp / "content").string();
    engine::Application::SetFolders(folders);
    engine::Application::SetPlatform(engine::Platform::Android);
    fs::create_directories(temp / "server");
    hub::test::ContentServer server(temp / "server");

    // (a) the queue: 4 KiB files, 10 at once.
    std::vector<std::string> small;
    for (int i = 0; i < queueFiles; ++i) {
        small.push_back("/q/" + std::to_string(i) + ".bin");
        hub::test::WriteFile(temp / "server" / "q" / (std::to_string(i) + ".bin"), std::string(4096, char('a' + i % 26)));
    }
    {
        engine::Player player;
        engine::net::RequestEngine requests;
        hub::DownloadSingleFiles::Group group;
        for (const auto& path : small) {
            group.push_back(std::make_shared<hub::DownloadSingleFiles::Asset>(server.Url(path), (temp / "out" / path.substr(1)).string()));
        }
        bool loaded = false;
        hub::DownloadSingleFiles::Instance()->LoadGroup(group, [&](const auto&) { loaded = true; }, {}, {});
        const Run run = Pump(player, requests, [&] { return loaded; });
        const double curl = CurlParallel(server, small, temp / "curl-a");
        std::printf("queue: %d files of 4 KiB: %.3f s, %.0f files/s, %llu frames; curl --parallel-max 10: %.3f s (%.0f files/s)\n",
                    queueFiles, run.seconds, queueFiles / run.seconds, static_cast<unsigned long long>(run.frames), curl,
                    queueFiles / curl);
    }

    // (b) an update of changed 8 KiB files.
    hub::AppConst::SetConfig(R"({"wrapVersion": 3})");
    hub::AppConst::UpdateMode = true;
    hub::AppConst::DebugMode = false;
    const fs::path root = temp / "server" / "android" / "production" / "3";
    std::string list;
    std::vector<std::string> changed;
    for (int i = 0; i < updateFiles; ++i) {
        const std::string name = "mainapp/f" + std::to_string(i) + ".kbnd";
        const std::string content(8192, char('A' + i % 26));
        hub::test::WriteFile(root / name, content);
        list += name + "|" + hub::Util::md5(content) + "\n";
        changed.push_back("/android/production/3/" + name);
    }
    hub::test::WriteFile(root / "mainapp.txt", list);
    hub::test::WriteFile(root / "mainapp.zip.txt", "0|0");
    {
        engine::Player player;
        engine::net::RequestEngine requests;
        auto profile = engine::native::sim::DeviceProfile::Default();
        profile.serverList = R"({"urls":[{"url":")" + server.BaseUrl() + R"(/"}],"test_urls":[]})";
        engine::native::sim::SimulatedDevice device(profile);
        bool done = false;
        auto& controller = *hub::AppUpdateAndDownloader::Instance();
        controller.OnComplete = [&](const std::string&) { done = true; };
        controller.OnFail = [&](const std::string&) { std::fprintf(stderr, "update failed\n"); };
        controller.UpdateGame("mainapp", -1);
        const Run run = Pump(player, requests, [&] { return done; });
        const double curl = CurlParallel(server, changed, temp / "curl-b");
        std::printf("update: %d changed files of 8 KiB: %.3f s, %llu frames; curl --parallel-max 10: %.3f s\n",
                    updateFiles, run.seconds, static_cast<unsigned long long>(run.frames), curl);
    }
    return 0;
}
