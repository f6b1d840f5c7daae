// Many small files from the loopback server: through the download queue and through a whole
// update, each against curl with the same parallelism, in alternating runs of one process.
//   bench_downloads [files-for-queue] [files-for-update] [runs]
//
// The frame loop is unpaced: frames run back to back, so the figures show the cost per file.
// At 60 frames a second the rule of one new download per frame dominates instead (at least
// files / 60 seconds).
#include "bench/support/Median.hpp"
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

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

using hub::bench::Median;

// The outcome of one measured run. Pump fills every field, and UpdateRun then replaces ok with its
// own check of the files on disk.
struct Run {
    double seconds = 0;
    double cpu = 0;  // of the frame loop's thread
    std::uint64_t frames = 0;
    bool ok = false;
};

// Pumps unpaced frames until done, the way the player's frame loop pumps the request engine.
// Processor time of the calling thread (the frame loop's), user and system.
double ThreadCpu() {
    rusage usage{};
    // RUSAGE_THREAD limits the figure to the calling thread, so work done on other threads, such
    // as the loopback server's, stays out of it. The two microsecond parts are added first and
    // scaled once: 300000 + 200000 gives 0.5 s on top of the whole seconds.
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs until done() is true, testing it before each frame, so a condition that already holds costs
// no frame at all. Completion callbacks set the flag that done reads, and these loops are what
// drive the player and the request engine until then. The returned ok only says that the loop
// ended; a caller with a stronger test must overwrite it.
template <class Done>
Run Pump(engine::Player& player, engine::net::RequestEngine& requests, Done done) {
    const auto start = Clock::now();
    const double cpuStart = ThreadCpu();
    const auto firstFrame = player.Clock().frameCount;
    while (!done()) {
        requests.Pump();
        // Each step advances the player by a sixtieth of a second of its own time, however little
        // real time has passed.
        player.Step(1.0 / 60.0);
    }
    // The wall time is read first, then the processor time, because a braced list is evaluated
    // from left to right.
    return {Seconds(start), ThreadCpu() - cpuStart, player.Clock().frameCount - firstFrame, true};
}

// The anchor: one curl process fetches all the paths. The output folder is emptied and created
// again first, since the config file is written into it and curl's -K reads the list from there.
// Only the curl command is timed, its process start included, not the preparation.
double CurlParallel(const hub::test::ContentServer& server, const std::vector<std::string>& paths, const fs::path& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path config = out / "curl.cfg";
    {
        // The inner scope closes the stream, which flushes the whole list to disk before curl
        // opens it.
        std::ofstream file(config);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // Outputs are named by position, so paths[7] lands in a file called 7 and curl needs
            // no subfolders.
            file << "url = \"" << server.Url(paths[i]) << "\"\noutput = \"" << (out / std::to_string(i)).string() << "\"\n";
        }
    }
    const std::string command = "curl -s --no-progress-meter --parallel --parallel-max 10 -K " + config.string();
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "curl failed\n");
    return Seconds(start);
}

// Each run gets its own player and request engine and an empty output folder. The group is queued
// before Pump starts its clock, so the measured time begins with the first frame and not with
// LoadGroup.
Run QueueRun(const hub::test::ContentServer& server, const std::vector<std::string>& paths, const fs::path& out) {
    fs::remove_all(out);
    engine::Player player;
    engine::net::RequestEngine requests;
    hub::DownloadSingleFiles::Group group;
    for (const auto& path : paths) {
        // substr(1) drops the leading slash, because joining an absolute path with the / operator
        // would discard out. With it, "/q/7.bin" becomes out/q/7.bin.
        group.push_back(std::make_shared<hub::DownloadSingleFiles::Asset>(server.Url(path), (out / path.substr(1)).string()));
    }
    // The callback holds this flag by reference, so it must stay alive until Pump has returned.
    bool loaded = false;
    hub::DownloadSingleFiles::Instance()->LoadGroup(group, [&](const auto&) { loaded = true; }, {}, {});
    return Pump(player, requests, [&] { return loaded; });
}

Run UpdateRun(const hub::test::ContentServer& server, const fs::path& data) {
    fs::remove_all(data);  // every file is new again
    fs::create_directories(data);
    engine::Player player;
    engine::net::RequestEngine requests;
    auto profile = engine::native::sim::DeviceProfile::Default();
    // The raw strings join around the server's address to form JSON with one entry in urls and an
    // empty test_urls. The slash that opens the second piece ends the URL.
    profile.serverList = R"({"urls":[{"url":")" + server.BaseUrl() + R"(/"}],"test_urls":[]})";
    engine::native::sim::SimulatedDevice device(profile);
    bool done = false, ok = false;
    // The controller is shared by all runs, and its callbacks refer to this call's locals. They
    // are therefore assigned anew before each UpdateGame, so that none from an earlier run is
    // called.
    auto& controller = *hub::AppUpdateAndDownloader::Instance();
    controller.OnComplete = [&](const std::string&) { done = true; };
    controller.OnFail = [&](const std::string&) { std::fprintf(stderr, "update failed\n"); };
    controller.OnNoUpdate = [&] { done = true; };
    controller.UpdateGame("mainapp", -1);
    Run run = Pump(player, requests, [&] { return done; });
    // The data folder was emptied at the start, so a list found here was written by this run. This
    // also tells a real update from OnNoUpdate, which ends the loop as well.
    ok = fs::exists(data / "mainapp.txt");
    run.ok = ok;
    return run;
}

// Runs ours and curl's `runs` times, alternating which goes first; prints medians.
void Compare(const char* title, int files, int runs, const std::function<Run()>& ours, const std::function<double()>& curl) {
    std::vector<double> oursSeconds, curlSeconds, ratios;
    std::vector<double> frames, cpu;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        Run mine;
        double theirs = 0;
        // Alternating spreads warm caches and drift over both sides. With the default 7 runs, ours
        // goes first in runs 0, 2, 4 and 6, and curl in the other three.
        if (run % 2 == 0) {
            mine = ours();
            theirs = curl();
        } else {
            theirs = curl();
            mine = ours();
        }
        ok = ok && mine.ok;
        oursSeconds.push_back(mine.seconds);
        curlSeconds.push_back(theirs);
        // Pairing the two times of one round cancels slowdowns that hit both. The report shows
        // this median beside the ratio of the two medians, and the two can differ.
        ratios.push_back(mine.seconds / theirs);
        frames.push_back(static_cast<double>(mine.frames));
        cpu.push_back(mine.cpu);
    }
    const double mine = Median(oursSeconds), theirs = Median(curlSeconds);
    std::printf("%s: %d files, median of %d alternating runs, unpaced frame loop\n", title, files, runs);
    // Microseconds per file are the median seconds divided by the file count: 0.5 s for 2000 files
    // prints as 250.0.
    std::printf("  ours                     %7.3f s  %6.1f us/file  %5.0f frames, frame loop busy %.1f us/file\n", mine,
                mine / files * 1e6, Median(frames), Median(cpu) / files * 1e6);
    std::printf("  curl --parallel-max 10   %7.3f s  %6.1f us/file\n", theirs, theirs / files * 1e6);
    std::printf("  ratio ours/curl %.2fx (median of per-run ratios %.2fx)%s\n", mine / theirs, Median(ratios),
                ok ? "" : "  [A RUN FAILED]");
}

}  // namespace

int main(int argc, char** argv) {
    const int queueFiles = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int updateFiles = argc > 2 ? std::atoi(argv[2]) : 1000;
    // At least one run is kept, so the medians have a value to work on.
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    engine::Log::SetEcho(false);
    hub::test::TempDir temp;
    auto folders = engine::Application::DefaultFolders();
    // UpdateRun is given this same folder to empty and to check, so the two paths must stay equal.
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
        // The path under the server folder mirrors the URL path. The fill letter repeats every 26
        // files, so file 27 holds 4096 times 'b'.
        hub::test::WriteFile(temp / "server" / "q" / (std::to_string(i) + ".bin"), std::string(4096, char('a' + i % 26)));
    }
    Compare("queue of 4 KiB files", queueFiles, runs, [&] { return QueueRun(server, small, temp / "out"); },
            [&] { return CurlParallel(server, small, temp / "curl"); });

    // (b) an update of changed 8 KiB files: probe, list, downloads, digests, renames, list write.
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
        // One list line per file: its name, a bar and the MD5 of exactly the bytes written above.
        list += name + "|" + hub::Util::md5(content) + "\n";
        changed.push_back("/android/production/3/" + name);
    }
    hub::test::WriteFile(root / "mainapp.txt", list);
    hub::test::WriteFile(root / "mainapp.zip.txt", "0|0");
    // Curl fetches just the changed files, while our side also does the probe, the list and the
    // digests, so the ratio includes that extra work.
    Compare("update of changed 8 KiB files", updateFiles, runs, [&] { return UpdateRun(server, temp / "data"); },
            [&] { return CurlParallel(server, changed, temp / "curl"); });
    std::printf("  goal: at most 1.50x\n");
    return 0;
}
