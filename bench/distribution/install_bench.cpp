// Installs a sub-app of about 100 MB (its archive and its raw archive) from the loopback server
// with the update controller, against curl fetching the same two archives and unzip extracting
// them, in alternating runs of one process; prints the medians, their ratio and the peak memory.
//   bench_install [megabytes] [runs]
#include "bench/support/Median.hpp"
#include "distribution/AppUpdateAndDownloader.hpp"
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
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Names the server folder, goes to DownloadSonApp and is part of curl's URLs. The wrapVersion in
// main's config repeats the number by hand, so change both together.
constexpr int kVersion = 3;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

using hub::bench::Median;

// On Linux ru_maxrss is a high-water mark in KiB that does not fall when memory is freed. For
// RUSAGE_CHILDREN it is the largest single child that has been waited for, not a sum.
long PeakKiB(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// An archive with a folder entry and `files` entries of one MiB each: packs (already
// compressed, so stored) or loose resources (text-like, deflated). The entries are written to
// `staging` first so that this process never holds the content in memory.
void WriteArchive(const fs::path& path, const fs::path& staging, const std::string& folder, int files, bool packs) {
    fs::create_directories(staging);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_dir_add(archive, folder.c_str(), ZIP_FL_ENC_UTF_8);
    // Seeding with the file count makes the content repeatable: the same arguments give the same
    // bytes in every process.
    std::mt19937 random(static_cast<unsigned>(files));
    std::string data(1024 * 1024, '\0');
    for (int i = 0; i < files; ++i) {
        if (packs) {
            // Random bytes over the full range do not shrink, which suits entries that are stored.
            for (auto& c : data) c = static_cast<char>(random());
        } else {
            // Sixteen equally likely letters carry 4 bits per byte, so deflate can bring such an
            // entry down to about half its size.
            for (auto& c : data) c = static_cast<char>('a' + (random() % 16));
        }
        // For "game/" and i = 3 the staging file is game3. Each entry needs its own file, because
        // libzip reads the source only when the archive is closed.
        const fs::path file = staging / (folder.substr(0, folder.size() - 1) + std::to_string(i));
        hub::test::WriteFile(file, data);
        zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
        const std::string name = folder + "f" + std::to_string(i) + (packs ? ".kbnd" : ".txt");
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        // The method is set per entry, and level 1 is the fastest deflate, which keeps the
        // preparation short.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), packs ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 1);
    }
    // Here the entries are read, compressed and written out. The staging folder can go only after
    // this call.
    zip_close(archive);
    fs::remove_all(staging);
}

// Writes the digest and the byte size, split by a bar, next to the archive: game.zip gets
// game.zip.txt. The archive must be closed first, since both values are taken from the finished
// file.
void WriteMeta(const fs::path& archive) {
    hub::test::WriteFile(archive.string() + ".txt",
                         hub::Util::md5file(archive.string()) + "|" + std::to_string(fs::file_size(archive)));
}

struct Run {
    double seconds = 0;
    bool ok = false;
};

// One install into an emptied data folder with a new player and request engine. The clock starts
// just before DownloadSonApp, so building the simulated device is not counted but the request
// itself is.
Run Ours(const hub::test::ContentServer& server, const fs::path& data) {
    fs::remove_all(data);
    fs::create_directories(data);
    engine::Player player;
    engine::net::RequestEngine requests;
    auto profile = engine::native::sim::DeviceProfile::Default();
    profile.serverList = R"({"urls":[{"url":")" + server.BaseUrl() + R"(/"}],"test_urls":[]})";
    engine::native::sim::SimulatedDevice device(profile);
    bool done = false, ok = false;
    auto& controller = *hub::AppUpdateAndDownloader::Instance();
    controller.OnComplete = [&](const std::string&) { done = ok = true; };
    // A failure also ends the loop, but leaves ok false, so the run is reported as failed.
    controller.OnFail = [&](const std::string&) { done = true; };
    const auto start = Clock::now();
    controller.DownloadSonApp("game", kVersion);
    while (!done) {
        requests.Pump();
        player.Step(1.0 / 60.0);
    }
    // The time is taken before the file checks. One file from each archive must exist, which shows
    // that both were extracted and not just the first.
    return {Seconds(start), ok && fs::exists(data / "game/f0.kbnd") && fs::exists(data / "gameraw/f0.txt")};
}

double Theirs(const hub::test::ContentServer& server, const fs::path& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string base = server.BaseUrl() + "/android/production/" + std::to_string(kVersion) + "/";
    const std::string o = out.string();
    // The && chain runs one step after another: curl fetches both archives, then each is unzipped,
    // and a failing step stops the rest. The clock covers the whole chain.
    const std::string command = "curl -s -o " + o + "/game.zip " + base + "game.zip -o " + o + "/gameraw.zip " + base +
                                "gameraw.zip && unzip -o -q " + o + "/game.zip -d " + o + " && unzip -o -q " + o +
                                "/gameraw.zip -d " + o;
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "curl or unzip failed\n");
    return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    // Two is the least that gives both archives an entry: 2 * 7 / 10 is 1 pack and leaves 1 loose
    // file. With 1 there would be no pack, and the check for game/f0.kbnd could not pass.
    const int megabytes = argc > 1 ? std::max(2, std::atoi(argv[1])) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    engine::Log::SetEcho(false);
    hub::test::TempDir temp;
    auto folders = engine::Application::DefaultFolders();
    folders.persistentData = (temp / "data").string();
    folders.content = (temp / "content").string();
    engine::Application::SetFolders(folders);
    engine::Application::SetPlatform(engine::Platform::Android);
    hub::AppConst::SetConfig(R"({"wrapVersion": 3})");
    hub::AppConst::UpdateMode = true;
    hub::AppConst::DebugMode = false;

    const fs::path root = temp / "server" / "android" / "production" / std::to_string(kVersion);
    fs::create_directories(root);
    // Seven tenths are packs, rounded down: 100 gives 70 packs and 30 loose files of one MiB each.
    const int packs = megabytes * 7 / 10;
    WriteArchive(root / "game.zip", temp / "staging", "game/", packs, true);
    WriteArchive(root / "gameraw.zip", temp / "staging", "gameraw/", megabytes - packs, false);
    WriteMeta(root / "game.zip");
    WriteMeta(root / "gameraw.zip");
    hub::test::WriteFile(root / "game.txt", "game/f0.kbnd|x\n");
    hub::test::ContentServer server(temp / "server");
    const auto archiveBytes = fs::file_size(root / "game.zip") + fs::file_size(root / "gameraw.zip");

    // Read after the archives are built, so their cost is already in the peak. An install that
    // stays below that peak shows a growth of zero.
    const long before = PeakKiB(RUSAGE_SELF);
    long afterFirst = 0;
    std::vector<double> ours, theirs, ratios;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        Run mine;
        double anchor = 0;
        if (run % 2 == 0) {
            mine = Ours(server, temp / "data");
            anchor = Theirs(server, temp / "curl");
        } else {
            anchor = Theirs(server, temp / "curl");
            mine = Ours(server, temp / "data");
        }
        ok = ok && mine.ok;
        // The peak is that of this process alone, so curl and unzip do not add to it even where
        // they ran first.
        if (run == 0) afterFirst = PeakKiB(RUSAGE_SELF);
        ours.push_back(mine.seconds);
        theirs.push_back(anchor);
        ratios.push_back(mine.seconds / anchor);
    }
    const long after = PeakKiB(RUSAGE_SELF);
    std::printf("sub-app install: %d MB of content in two archives (%.1f MB), median of %d alternating runs, unpaced frame loop\n",
                megabytes, static_cast<double>(archiveBytes) / 1e6, runs);
    std::printf("  ours (probe, metas, transfers, MD5 checks, extraction, list)  %7.3f s\n", Median(ours));
    std::printf("  curl (both archives) + unzip (both)                           %7.3f s\n", Median(theirs));
    std::printf("  ratio ours/anchor %.2fx (median of per-run ratios %.2fx)%s\n", Median(ours) / Median(theirs), Median(ratios),
                ok ? "" : "  [A RUN FAILED]");
    // The peak covers the whole process, the loopback server's threads included. Later runs
    // extract on other pool threads, whose allocator arenas each keep what they once held.
    std::printf("  peak resident memory: %ld KiB before the runs, %ld KiB after the first install (growth %ld KiB), %ld KiB after all;\n"
                "  largest of curl and unzip %ld KiB\n",
                before, afterFirst, afterFirst - before, after, PeakKiB(RUSAGE_CHILDREN));
    std::printf("  goal: at most 1.30x, with flat memory\n");
    // Only a failed install changes the exit code; a ratio above the goal is just printed.
    return ok ? 0 : 1;
}
