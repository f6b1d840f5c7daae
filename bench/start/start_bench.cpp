// The cold first start of the demo, as a user's device does it: every round gives a real
// `hubshell run` child (headless, virtual clock, unpaced) fresh empty data, cache and app
// folders and points it at a real `hubpack serve` child on the demo's server tree (one for
// all rounds). A round is timed from the start of the child until its log reaches the hub's
// Main; the child is stopped with SIGTERM once the launch's finish is logged. The anchor, in
// alternating rounds: `cp -r` of the shipped content folder and `unzip -q` of each archive in
// it, also as child processes. Prints the medians and the median of the per-round ratios.
//   bench_start [rounds]
#include "bench/start/LogTail.hpp"
#include "bench/start/Subprocess.hpp"
#include "bench/support/Median.hpp"
#include "tests/support/TempDir.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using hub::bench::LogTail;
using hub::bench::Median;
using hub::bench::Subprocess;

// What the demo hub prints first in Main, and what the player logs when the launch is over.
constexpr std::string_view kMainLine = "demo hub: Main started";
constexpr std::string_view kFinishLine = "hubshell: the launch finished (";

// Far above a cold start on any machine this runs on; the launch's own budget is 25 s.
constexpr auto kStartTimeout = 90s;
constexpr auto kServerTimeout = 15s;
constexpr auto kCommandTimeout = 60s;
constexpr auto kStopGrace = 10s;

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

struct Paths {
    fs::path hubshell = HUBSHELL_EXE;
    fs::path hubpack = HUBPACK_EXE;
    fs::path content = fs::path(HUB_DEMO_CONTENT) / "android" / "content";
    fs::path serverTree = fs::path(HUB_DEMO_CONTENT) / "server";
};

// A program on PATH, as execvp finds it.
bool OnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (::access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// What is missing for a run, said so that the reader knows what to do; empty when all is there.
std::string MissingPiece(const Paths& paths) {
    for (const fs::path& program : {paths.hubshell, paths.hubpack}) {
        if (!fs::is_regular_file(program)) return program.string() + " is missing: build the project first";
    }
    if (!fs::is_regular_file(paths.content / "config.json") || !fs::is_directory(paths.serverTree)) {
        return "the build's demo release is missing (" + std::string(HUB_DEMO_CONTENT) +
               "): build it with `cmake --build build --target demo_content`";
    }
    for (const char* program : {"cp", "unzip"}) {
        if (!OnPath(program)) return std::string(program) + " is not installed: run scripts/setup.sh";
    }
    return {};
}

// The shipped archives, by name, in a stable order.
std::vector<std::string> ShippedArchives(const fs::path& content) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(content)) {
        if (entry.is_regular_file() && entry.path().extension() == ".zip") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::uintmax_t FolderBytes(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) bytes += entry.file_size();
    }
    return bytes;
}

std::string LastLines(const fs::path& file, std::size_t count) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string text;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) text += "    " + lines[i] + "\n";
    return text;
}

// The content server for all rounds, and the address it announced.
struct Server {
    std::unique_ptr<Subprocess> process;
    std::string url;
};

Server StartServer(const Paths& paths, const fs::path& work) {
    const fs::path output = work / "serve.out";
    Server server{std::make_unique<Subprocess>(std::vector<std::string>{paths.hubpack.string(), "serve", paths.serverTree.string()}, output), {}};
    LogTail tail(output);
    const auto deadline = Clock::now() + kServerTimeout;
    while (Clock::now() < deadline) {
        while (auto line = tail.NextLine()) {
            const auto at = line->find("http://");
            if (line->find("serving") != std::string::npos && at != std::string::npos) {
                server.url = line->substr(at, line->find_first_of(" \t", at) - at);
                return server;
            }
        }
        if (const auto status = server.process->Poll()) {
            throw std::runtime_error("hubpack serve ended with status " + std::to_string(*status) + ":\n" + tail.Seen());
        }
        std::this_thread::sleep_for(1ms);
    }
    throw std::runtime_error("hubpack serve announced no address within " + std::to_string(kServerTimeout.count()) + " s");
}

// One log line's frame, from the "frame N t=S [Level] text" that --log writes.
long FrameOf(std::string_view line) {
    constexpr std::string_view lead = "frame ";
    if (!line.starts_with(lead)) return -1;
    return std::strtol(std::string(line.substr(lead.size(), 20)).c_str(), nullptr, 10);
}

struct Mark {
    double ms = 0;
    long frame = -1;
};

struct StartRun {
    std::optional<Mark> main;    // the hub's Main line
    std::optional<Mark> finish;  // the launch's finish line
    std::string reason;          // "normal", "fail", "timeout"
    std::string error;           // why the round does not count
};

// Reads the player's log until the launch's finish, the child's end or the deadline.
void Watch(Subprocess& player, LogTail& log, Clock::time_point start, StartRun& run) {
    while (Clock::now() - start < kStartTimeout) {
        while (auto line = log.NextLine()) {
            if (!run.main && line->find(kMainLine) != std::string::npos) run.main = Mark{Milliseconds(start), FrameOf(*line)};
            if (const auto at = line->find(kFinishLine); at != std::string::npos) {
                run.finish = Mark{Milliseconds(start), FrameOf(*line)};
                const auto from = at + kFinishLine.size();
                run.reason = line->substr(from, line->find(')', from) - from);
                return;
            }
        }
        if (const auto status = player.Poll()) {
            run.error = "hubshell ended with status " + std::to_string(*status) + " before the launch finished";
            return;
        }
        // Short naps: a cold start of the demo takes tens of milliseconds.
        std::this_thread::sleep_for(100us);
    }
    run.error = "the launch did not finish within " + std::to_string(kStartTimeout.count()) + " s";
}

StartRun ColdStart(const Paths& paths, const std::string& url, const fs::path& round) {
    for (const char* folder : {"data", "cache", "app"}) fs::create_directories(round / folder);
    const fs::path log = round / "player.log";
    const std::vector<std::string> argv = {
        paths.hubshell.string(), "run", "--frames", "10000000", "--server", url,
        "--content", paths.content.string(), "--data", (round / "data").string(),
        "--cache", (round / "cache").string(), "--app-data", (round / "app").string(),
        "--log", log.string()};
    StartRun run;
    const auto start = Clock::now();
    Subprocess player(argv, round / "player.out");
    LogTail tail(log);
    Watch(player, tail, start, run);
    // SIGTERM ends the run in order at its next frame; what follows is not timed.
    player.Stop(SIGTERM, kStopGrace);
    if (run.error.empty() && run.reason != "normal") run.error = "the launch finished (" + run.reason + "), not normal";
    if (!run.error.empty()) run.error += "; the end of its output:\n" + LastLines(round / "player.out", 15);
    return run;
}

// Milliseconds for cp -r of the content folder and unzip -q of each archive of the copy.
std::optional<double> CopyAndExtract(const Paths& paths, const std::vector<std::string>& archives, const fs::path& round,
                                     std::string& error) {
    fs::create_directories(round);
    const fs::path copy = round / "content";
    const fs::path output = round / "command.out";
    const auto start = Clock::now();
    const auto check = [&](const std::vector<std::string>& argv) {
        const auto status = hub::bench::RunToEnd(argv, output, kCommandTimeout);
        if (status == 0) return true;
        error = argv[0] + (status ? " ended with status " + std::to_string(*status) : std::string(" timed out")) + ":\n" +
                LastLines(output, 10);
        return false;
    };
    if (!check({"cp", "-r", paths.content.string(), copy.string()})) return std::nullopt;
    for (const std::string& name : archives) {
        if (!check({"unzip", "-q", "-o", (copy / name).string(), "-d", (round / "data").string()})) return std::nullopt;
    }
    return Milliseconds(start);
}

struct Figures {
    std::vector<double> mainMs, finishMs, anchorMs, ratios, mainFrames, finishFrames;
    int withoutMain = 0;  // rounds whose log had no Main line
};

// One round of each, in the order given; false (and the reason printed) when one failed.
bool Round(const Paths& paths, const Server& server, const std::vector<std::string>& archives, const fs::path& work,
           bool startFirst, Figures& figures) {
    StartRun start;
    std::optional<double> anchor;
    std::string anchorError;
    const auto runStart = [&] { start = ColdStart(paths, server.url, work / "start"); };
    const auto runAnchor = [&] { anchor = CopyAndExtract(paths, archives, work / "anchor", anchorError); };
    if (startFirst) {
        runStart();
        runAnchor();
    } else {
        runAnchor();
        runStart();
    }
    fs::remove_all(work / "start");
    fs::remove_all(work / "anchor");
    if (!start.error.empty() || !anchor) {
        std::fprintf(stderr, "bench_start: a round failed: %s\n", start.error.empty() ? anchorError.c_str() : start.error.c_str());
        return false;
    }
    // The Main line is the demo's own; without it the launch's finish stands for it.
    const Mark main = start.main.value_or(*start.finish);
    if (!start.main) ++figures.withoutMain;
    figures.mainMs.push_back(main.ms);
    figures.mainFrames.push_back(static_cast<double>(main.frame));
    figures.finishMs.push_back(start.finish->ms);
    figures.finishFrames.push_back(static_cast<double>(start.finish->frame));
    figures.anchorMs.push_back(*anchor);
    figures.ratios.push_back(main.ms / *anchor);
    return true;
}

void Print(const Figures& f, int rounds, std::size_t archives, std::uintmax_t contentBytes) {
    const std::string toMain = "to the hub's Main (\"" + std::string(kMainLine) + "\")";
    const std::string anchor = "cp -r of the content folder (" + std::to_string(contentBytes / 1000) + " kB) + unzip -q of its " +
                               std::to_string(archives) + " archives";
    std::printf("cold first start of the demo: median of %d alternating rounds, fresh data, cache and app folders each\n", rounds);
    std::printf("  hubshell run (headless, virtual clock) against hubpack serve on loopback:\n");
    std::printf("    %-64s %8.1f ms  frame %.0f\n", toMain.c_str(), Median(f.mainMs), Median(f.mainFrames));
    std::printf("    %-64s %8.1f ms  frame %.0f\n", "to the launch's finish (normal)", Median(f.finishMs), Median(f.finishFrames));
    std::printf("  anchor:\n    %-64s %8.1f ms\n", anchor.c_str(), Median(f.anchorMs));
    std::printf("  ratio start/anchor %.2fx (median of per-round ratios %.2fx)\n", Median(f.mainMs) / Median(f.anchorMs),
                Median(f.ratios));
}

int Bench(int rounds) {
    const Paths paths;
    if (const std::string missing = MissingPiece(paths); !missing.empty()) {
        std::fprintf(stderr, "bench_start: %s\n", missing.c_str());
        return 2;
    }
    // Loopback servers must never be reached through a proxy.
    ::setenv("NO_PROXY", "127.0.0.1,localhost,::1", 1);
    ::setenv("no_proxy", "127.0.0.1,localhost,::1", 1);
    const std::vector<std::string> archives = ShippedArchives(paths.content);
    if (archives.empty()) {
        std::fprintf(stderr, "bench_start: no archives in %s: rebuild the demo release\n", paths.content.c_str());
        return 2;
    }
    const hub::test::TempDir work;
    const Server server = StartServer(paths, work.Path());
    Figures figures;
    for (int round = 0; round < rounds; ++round) {
        if (!Round(paths, server, archives, work.Path(), round % 2 == 0, figures)) return 1;
    }
    server.process->Stop(SIGTERM, kStopGrace);
    Print(figures, rounds, archives.size(), FolderBytes(paths.content));
    if (figures.withoutMain > 0) {
        std::printf("  (%d rounds logged no \"%.*s\": the launch's finish stands for it there)\n", figures.withoutMain,
                    static_cast<int>(kMainLine.size()), kMainLine.data());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    try {
        return Bench(rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_start: %s\n", e.what());
        return 1;
    }
}
