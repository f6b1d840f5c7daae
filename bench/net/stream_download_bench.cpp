// Streams one large file from a loopback server to disk with the shipped streaming request,
// polled once per frame by the player's frame loop, and in the same run with the curl
// command-line tool, to a file (the anchor) and to /dev/null (what loopback allows); prints
// medians of rotating runs and peak memory.
//
//   net_stream_download_bench [--size-mb N] [--dir DIR] [--runs N] [--paced-mb N]
#include "bench/support/Median.hpp"
#include "distribution/DownloadSingleFiles.hpp"
#include "distribution/SingleStreamingWebRequest.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/net/RequestEngine.hpp"
#include "tests/support/ContentServer.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Options {
    std::size_t sizeMb = 500;
    std::size_t pacedMb = 100;
    int runs = 5;
    fs::path dir = fs::temp_directory_path() / "hub-net-bench";
};

void WriteSource(const fs::path& path, std::size_t bytes) {
    std::vector<char> block(1 << 20);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::size_t written = 0; written < bytes; written += block.size()) {
        block[0] = static_cast<char>(written >> 20);  // no two blocks alike
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), bytes - written)));
    }
}

struct Result {
    double seconds = 0;
    bool ok = false;
};

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The shipped streaming request, polled once per frame by the player's frame loop, whose
// Messages phase pumps the request engine: what a routine waiting on it sees.
Result StreamThroughPlayer(const std::string& url, const fs::path& target, bool paced) {
    engine::Player player;
    engine::net::RequestEngine net;
    const auto pump = player.AddHook(engine::FramePhase::Messages, engine::hook_order::kTransfers, [&] { net.Pump(); });
    const auto start = Clock::now();
    hub::SingleStreamingWebRequest request(url, target.string(), 0);
    auto nextFrame = start;
    while (request.KeepWaiting()) {
        player.Step(1.0 / 60.0);
        if (paced) {  // a 60 fps frame loop
            nextFrame += std::chrono::microseconds(16'667);
            std::this_thread::sleep_until(nextFrame);
        }
    }
    const bool ok = !request.IsError() && request.Progress() >= 1.0f;
    request.Dispose();  // the file is complete on disk only now
    const double seconds = Since(start);
    return {seconds, ok};
}

// One large entry of an update list through the download queue (held in memory before it
// was written; now spooled to disk as it arrives).
Result QueueThroughPlayer(const std::string& url, const fs::path& target) {
    engine::Player player;
    engine::net::RequestEngine net;
    const auto pump = player.AddHook(engine::FramePhase::Messages, engine::hook_order::kTransfers, [&] { net.Pump(); });
    const auto start = Clock::now();
    bool loaded = false, failed = false;
    auto asset = std::make_shared<hub::DownloadSingleFiles::Asset>(url, target.string());
    hub::DownloadSingleFiles::Instance()->LoadGroup({asset}, [&](const auto&) { loaded = true; },
                                                    [&](const auto&) { failed = true; }, {});
    while (!loaded && !failed) player.Step(1.0 / 60.0);
    return {Since(start), loaded};
}

Result DownloadWithCurl(const std::string& url, const fs::path& target) {
    const std::string command = "curl -s -o '" + target.string() + "' '" + url + "'";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    return {Since(start), status == 0};
}

using hub::bench::Median;

// The peak resident size (VmHWM) and the current one in KB; ResetPeak() starts a new peak
// from the current size.
long PeakRssKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}
long CurrentRssKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Growth of the peak resident size over what `work` does.
template <class Work>
long PeakGrowthKb(Work work) {
    ResetPeak();
    const long before = CurrentRssKb();
    work();
    // The kernel's counters lag by a few pages; a drop is no growth.
    return std::max(0L, PeakRssKb() - before);
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::vector<char> bx(1 << 20), by(1 << 20);
    while (x && y) {
        x.read(bx.data(), static_cast<std::streamsize>(bx.size()));
        y.read(by.data(), static_cast<std::streamsize>(by.size()));
        if (x.gcount() != y.gcount() || std::memcmp(bx.data(), by.data(), static_cast<std::size_t>(x.gcount())) != 0) return false;
    }
    return !x && !y;
}

// The server runs in a child process so that its memory and threads stay out of our figures.
pid_t StartServer(const fs::path& root, int& port, int& keepAlive) {
    int portPipe[2], lifePipe[2];
    if (pipe(portPipe) != 0 || pipe(lifePipe) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(portPipe[0]);
        close(lifePipe[1]);
        {
            hub::test::ContentServer server(root);
            const int serverPort = server.Port();
            if (write(portPipe[1], &serverPort, sizeof serverPort) != sizeof serverPort) _exit(1);
            char byte;
            while (read(lifePipe[0], &byte, 1) > 0) {
            }  // until the parent goes away
        }
        _exit(0);
    }
    close(portPipe[1]);
    close(lifePipe[0]);
    keepAlive = lifePipe[1];
    if (read(portPipe[0], &port, sizeof port) != sizeof port) port = -1;
    close(portPipe[0]);
    return child;
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--size-mb") options.sizeMb = std::stoul(argv[i + 1]);
        else if (flag == "--paced-mb") options.pacedMb = std::stoul(argv[i + 1]);
        else if (flag == "--runs") options.runs = std::max(1, std::stoi(argv[i + 1]));
        else if (flag == "--dir") options.dir = argv[i + 1];
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    engine::Log::SetEcho(false);
    fs::create_directories(options.dir);
    const auto source = options.dir / "source.bin";
    const auto small = options.dir / "paced.bin";
    WriteSource(source, options.sizeMb << 20);
    WriteSource(small, options.pacedMb << 20);

    int port = -1, keepAlive = -1;
    const pid_t server = StartServer(options.dir, port, keepAlive);
    if (server < 0 || port <= 0) {
        std::cerr << "cannot start the loopback server\n";
        return 1;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const std::string url = base + "/source.bin";
    const auto curlTarget = options.dir / "curl.out";
    const auto engineTarget = options.dir / "engine.out";

    std::vector<double> toFile, toNull, engine, ratios, growth;
    bool ok = true;
    for (int run = 0; run < options.runs; ++run) {
        // Rotate who goes first so that none always meets a warmer cache.
        for (int step = 0; step < 3; ++step) {
            switch ((run + step) % 3) {
                case 0: {
                    const auto viaCurl = DownloadWithCurl(url, curlTarget);
                    ok = ok && viaCurl.ok;
                    toFile.push_back(viaCurl.seconds);
                    fs::remove(curlTarget);
                    break;
                }
                case 1: {
                    const auto viaCurl = DownloadWithCurl(url, "/dev/null");
                    ok = ok && viaCurl.ok;
                    toNull.push_back(viaCurl.seconds);
                    break;
                }
                default: {
                    Result viaEngine;
                    growth.push_back(static_cast<double>(
                        PeakGrowthKb([&] { viaEngine = StreamThroughPlayer(url, engineTarget, false); })));
                    ok = ok && viaEngine.ok && SameFile(source, engineTarget);
                    engine.push_back(viaEngine.seconds);
                    fs::remove(engineTarget);
                    break;
                }
            }
        }
        ratios.push_back(engine.back() / toFile.back());
    }
    Result queued;
    const long queueGrowth = PeakGrowthKb([&] { queued = QueueThroughPlayer(url, engineTarget); });
    ok = ok && queued.ok && SameFile(source, engineTarget);
    fs::remove(engineTarget);
    const auto paced = StreamThroughPlayer(base + "/paced.bin", engineTarget, true);
    ok = ok && paced.ok && SameFile(small, engineTarget);
    fs::remove(engineTarget);

    close(keepAlive);
    waitpid(server, nullptr, 0);
    fs::remove(source);
    fs::remove(small);

    const double mb = static_cast<double>(options.sizeMb);
    const double file = Median(toFile), null = Median(toNull), ours = Median(engine);
    std::printf("streaming download of %zu MB from loopback (median of %d rotating runs)\n", options.sizeMb, options.runs);
    std::printf("  curl -s -o /dev/null (loopback limit)    %8.2f s  %8.1f MB/s\n", null, mb / null);
    std::printf("  curl -s -o FILE (anchor)                 %8.2f s  %8.1f MB/s\n", file, mb / file);
    std::printf("  SingleStreamingWebRequest, player loop   %8.2f s  %8.1f MB/s  (unpaced frames)\n", ours, mb / ours);
    std::printf("  time ratio ours/curl-to-file %.2fx (median of per-run ratios %.2fx; goal: at most 1.20x)\n", ours / file,
                Median(ratios));
    std::printf("  peak RSS growth while streaming: median %.0f KB\n", Median(growth));
    std::printf("  download queue, the same file as one list entry: %.2f s, peak RSS growth %ld KB\n", queued.seconds,
                queueGrowth);
    std::printf("  paced 60 fps frame loop, %zu MB: %.2f s  %.1f MB/s\n", options.pacedMb, paced.seconds,
                static_cast<double>(options.pacedMb) / paced.seconds);
    std::printf("  files identical: %s\n", ok ? "yes" : "NO");
    return ok ? 0 : 1;
}
