// res_bench <folder> [count] [rounds]
// Writes `count` 16 x 16 PNG files, then loads them all through ResManager (default limit, one
// request each, frames of 1/60 s) and, as the anchor in the same run, reads and decodes the same
// files into textures in a plain loop; prints frames, seconds, and the ratio of the medians.
#include "bench/support/Median.hpp"
#include "assets/ResManager.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/net/RequestEngine.hpp"
#include "engine/render/Texture.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the steady clock, which system clock changes can't move, so a time taken across many
// frames can't jump or turn negative.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The one place where a file's relative name is made. Generate and Plain put it under the content
// folder, and ThroughManager hands it to the manager as the URL, so all three must go on using it
// to reach the same files.
std::string Name(int i) { return "tex/" + std::to_string(i) + ".png"; }

// Gives each file its own red value and a green ramp. 16 x 16 is 256 pixels, so green runs 0 to
// 255 exactly once, while red wraps: file 300 gets red 44, the same pixels as file 44.
void Generate(const fs::path& content, int count) {
    fs::create_directories(content / "tex");
    std::vector<engine::Color32> pixels(16 * 16);
    for (int i = 0; i < count; ++i) {
        for (std::size_t p = 0; p < pixels.size(); ++p) {
            pixels[p] = engine::Color32{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(p), 0, 255};
        }
        engine::Texture texture("t", 16, 16, pixels);
        const auto png = texture.EncodeToPNG();
        // The stream is a temporary, so it is flushed and closed at the end of this statement, and
        // the file is complete before the next one starts.
        std::ofstream(content / Name(i), std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
}

struct Run {
    double seconds;
    int frames;
};

// Queues every request in one go and then runs frames until all callbacks have come. The time
// includes making the player, the request engine and the manager, but not tearing them down.
Run ThroughManager(int count) {
    const auto start = std::chrono::steady_clock::now();
    auto player = std::make_unique<engine::Player>();
    engine::net::RequestEngine requests;
    auto* manager = hub::ResManager::Instance();
    manager->debug = false;
    int loaded = 0;
    for (int i = 0; i < count; ++i) {
        // No failure callback is passed and only a successful load raises `loaded`, so a file that
        // fails keeps the loop below running up to its frame limit. The callback holds `loaded` by
        // reference, which ties it to this call.
        manager->LoadAsset(std::make_shared<hub::ResManager::Asset>(Name(i), hub::ResManager::AssetType::Texture2D),
                           [&](const hub::ResManager::AssetRef&) { ++loaded; });
    }
    int frames = 0;
    // One turn is one frame: a pump of the requests, then a step of 1/60 s of game time. The loop
    // itself doesn't sleep, so the seconds reported are working time and not frames / 60.
    while (loaded < count && frames < 100000) {
        requests.Pump();
        player->Step(1.0 / 60.0);
        ++frames;
    }
    const double seconds = Seconds(start);
    if (loaded < count) std::fprintf(stderr, "only %d of %d loaded\n", loaded, count);
    // Destroyed by hand after the time is taken, and while `requests` still exists. Left to the
    // end of the scope, `requests` would go first, as it was declared later.
    player.reset();
    return {seconds, frames};
}

// Keeps every texture alive to the end, so freeing them is not measured: the return value is
// worked out before the vector is destroyed.
double Plain(const fs::path& content, int count) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<engine::Texture>> textures;
    for (int i = 0; i < count; ++i) {
        // Opening at the end makes tellg give the file's size. The seek back to 0 is needed, or
        // the read would start at the end and get nothing.
        std::ifstream in(content / Name(i), std::ios::binary | std::ios::ate);
        std::vector<std::byte> bytes(static_cast<std::size_t>(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        auto texture = std::make_unique<engine::Texture>(Name(i), 2, 2);
        texture->LoadImage(bytes);
        textures.push_back(std::move(texture));
    }
    return Seconds(start);
}

using hub::bench::Median;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: res_bench <folder> [count] [rounds]\n");
        return 64;
    }
    engine::Log::SetEcho(false);
    const fs::path folder = argv[1];
    // The default applies only when the argument is absent. Text that isn't a number gives 0 from
    // atoi and is raised to 1, so "abc" means one file, not 1000. The same holds for `rounds`,
    // which leaves each median at least one sample.
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    engine::AppFolders folders{.content = (folder / "content").string(),
                               .persistentData = (folder / "data").string(),
                               .temporaryCache = (folder / "cache").string(),
                               .applicationData = (folder / "app").string(),
                               .androidPackage = {}};
    for (const auto* dir : {&folders.content, &folders.persistentData, &folders.temporaryCache, &folders.applicationData}) {
        fs::create_directories(*dir);
    }
    engine::Application::SetFolders(folders);
    engine::Application::SetPlatform(engine::Platform::Desktop);
    Generate(folder / "content", count);
    std::vector<double> ours, plain;
    int frames = 0;
    for (int r = 0; r < rounds; ++r) {
        // The order swaps each round, so neither side gains every time from files the other has
        // just read. With 5 rounds the manager goes first in rounds 0, 2 and 4.
        if (r % 2 == 0) {
            const Run run = ThroughManager(count);
            ours.push_back(run.seconds);
            frames = run.frames;
            plain.push_back(Plain(folder / "content", count));
        } else {
            plain.push_back(Plain(folder / "content", count));
            const Run run = ThroughManager(count);
            ours.push_back(run.seconds);
            frames = run.frames;
        }
    }
    // A ratio above 1 means the manager was slower: 0.30 s against 0.10 s prints 3.00. `frames` is
    // the last round's count, not a median, and the 5 in the text is typed in, so it must follow
    // the default of maxLoadingCount.
    const double o = Median(ours), p = Median(plain);
    std::printf("%d textures through ResManager (maxLoadingCount 5, median of %d): %d frames, %.3f s; "
                "read and decoded in a loop: %.3f s; ratio %.2f\n",
                count, rounds, frames, o, p, o / p);
    return 0;
}
