// pack_bench generate-packs <dir> <count> <kilobytes>   packs in <dir>/content/bench with shared dependencies
// pack_bench load <dir> <count> <maxLoadingCount>        loads them all through AssetBundleManager
// pack_bench generate-source <dir> <files>              a content source of that many files for hubpack
#include "assets/AssetBundleManager.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/net/RequestEngine.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/render/Texture.hpp"
#include "tools/hubpack/PackBuilder.hpp"
#include "tools/hubpack/ZipBuilder.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

// GeneratePacks picks both by arithmetic on the pack's index, so the dependencies repeat exactly
// from run to run.
constexpr int kShared = 10;  // shared dependency packs; each pack needs two of them

// Missing parent folders are made first, because an ofstream creates the file but not its folders.
// Binary mode keeps random payloads and newlines byte for byte.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The generator comes in by reference, so each call continues one sequence: payloads differ from
// pack to pack, yet a fixed seed gives the same ones on the next run.
std::string RandomBytes(std::mt19937& random, std::size_t size) {
    std::string bytes(size, '\0');
    for (auto& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Load rebuilds these names instead of listing the folder, so both modes must go through this
// function. Index 12 gives p12.kbnd.
std::string PackName(int i) { return std::string(1, 'p').append(std::to_string(i)).append(".kbnd"); }
std::string SharedName(int i) { return "shared" + std::to_string(i) + ".kbnd"; }

// Each pack is first laid out as a source folder under scratch, then built into content/bench, the
// folder Load reads from.
int GeneratePacks(const fs::path& dir, int count, int kilobytes) {
    std::mt19937 random(7);
    const fs::path folder = dir / "content" / "bench";
    const fs::path scratch = dir / "scratch";
    hub::PackCatalog catalog;
    engine::FolderManifest::DependencyMap manifest;
    // The catalog grows with every build and is handed to the next one, so a pack's dependencies
    // are already in it if they were built earlier.
    auto build = [&](const std::string& name, std::size_t size, std::vector<std::string> deps) {
        const fs::path source = scratch / name;
        // ".bytes" content is deflated; random data stays about its size.
        WriteText(source / "payload.bytes", RandomBytes(random, size));
        std::string depsJson;
        // The first name gets no comma, so two dependencies become "shared0.kbnd","shared3.kbnd"
        // and an empty list leaves [] in pack.json.
        for (const auto& dep : deps) depsJson += (depsJson.empty() ? "\"" : ",\"") + dep + "\"";
        WriteText(source / "pack.json", "{\"dependencies\":[" + depsJson + "]}");
        auto built = hub::PackBuilder::Build(source, name, "bench", hub::PackSettings::Read(source), catalog);
        catalog.Add(built.catalog);
        hub::WriteBinary(folder / name, built.bytes);
        manifest[name] = deps;
    };
    // Shared packs come first so the catalog holds them before a pack names them. The cast widens
    // before multiplying, so sizes of 2 GB and more don't overflow int.
    for (int i = 0; i < kShared; ++i) build(SharedName(i), static_cast<std::size_t>(kilobytes) * 1024, {});
    for (int i = 0; i < count; ++i) {
        // Pack 0 needs shared 0 and 3, pack 1 needs 1 and 0, pack 2 needs 2 and 7. The two are
        // never the same: that would need 6i + 3 to be a multiple of 10, and it is odd.
        build(PackName(i), static_cast<std::size_t>(kilobytes) * 1024, {SharedName(i % kShared), SharedName((i * 7 + 3) % kShared)});
    }
    // Written last, since the map must hold the dependencies of every pack, shared ones included.
    hub::WriteBinary(folder / "bench", hub::PackBuilder::BuildManifest("bench", manifest).bytes);
    fs::remove_all(scratch);
    std::printf("generated %d packs of %d KB and %d shared ones in %s\n", count, kilobytes, kShared, folder.c_str());
    return 0;
}

// Queues every load at once, then steps frames until each one has answered. A count above the
// number generated asks for packs that don't exist.
int Load(const fs::path& dir, int count, int maxLoading) {
    engine::Log::SetEcho(false);
    engine::Application::SetPlatform(engine::Platform::Android);
    engine::Application::SetFolders({(dir / "content").string(), (dir / "data").string(), (dir / "cache").string(),
                                     (dir / "app").string(), {}});
    fs::create_directories(dir / "data");
    engine::Player player;
    engine::net::RequestEngine requests;
    // The hook captures the request engine by reference. Declared after it, the hook is destroyed
    // first.
    auto pump = player.AddHook(engine::FramePhase::Messages, engine::hook_order::kTransfers, [&] { requests.Pump(); });
    auto* manager = hub::AssetBundleManager::Instance();
    // Set before the first LoadAsset so the limit holds for the whole queue.
    manager->maxLoadingCount = maxLoading;
    int answered = 0;
    int failed = 0;
    int peak = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        // Success and failure both count as answered, so a failed pack can't keep the frame loop
        // waiting.
        manager->LoadAsset("bench/" + PackName(i), [&](engine::AssetPack*) { ++answered; }, [&] {
            ++answered;
            ++failed;
        });
    }
    int frames = 0;
    // The frame limit ends the run if some request never answers.
    while (answered < count && frames < 1000000) {
        player.Step(1.0 / 60.0);
        // Sampled once per frame, after the step.
        peak = std::max(peak, manager->CurrentCount());
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Summed after the clock has been read, and over the dependencies too, so the MB/s figure
    // covers all loaded data.
    std::uint64_t bytes = 0;
    for (auto* pack : engine::AssetPack::GetAllLoadedAssetPacks()) bytes += pack->DataSize();
    std::printf("loaded %d packs (%d failed) plus %zu dependencies, %.1f MB, maxLoadingCount %d (peak %d): %d frames, %.3f s wall, %.1f MB/s, %.2f ms per frame\n",
                count - failed, failed, manager->LoadedUrls().size() - static_cast<std::size_t>(count - failed),
                bytes / 1048576.0, maxLoading, peak, frames, seconds, bytes / 1048576.0 / seconds, seconds * 1000.0 / frames);
    return failed == 0 ? 0 : 1;
}

// The pack follows i % 10 and the kind i % 3, so any 30 files in a row give each pack one of each
// kind. File 14 is pack4/asset14.bytes.
int GenerateSource(const fs::path& dir, int files) {
    std::mt19937 random(11);
    WriteText(dir / "content.json", "{\"wrapVersion\":1,\"resVersion\":1}\n");
    WriteText(dir / "lua/Comm/Main.lua", "function Main() end\n");
    const int packs = 10;
    for (int i = 0; i < files; ++i) {
        const fs::path pack = dir / "mainapp" / ("pack" + std::to_string(i % packs));
        const std::string stem = "asset" + std::to_string(i);
        switch (i % 3) {
            case 0: {  // text that compresses
                std::string text;
                while (text.size() < 8192) text += "line " + std::to_string(random() % 1000) + " of some content text\n";
                WriteText(pack / (stem + ".txt"), text);
                break;
            }
            case 1: {  // a small image
                std::vector<engine::Color32> pixels(32 * 32);
                for (auto& p : pixels) p = engine::Color32(random() & 0xFF, random() & 0xFF, random() & 0xFF, 255);
                engine::Texture texture(stem, 32, 32, pixels);
                hub::WriteBinary(pack / (stem + ".png"), texture.EncodeToPNG());
                break;
            }
            default: WriteText(pack / (stem + ".bytes"), RandomBytes(random, 4096)); break;
        }
    }
    std::printf("generated a content source of %d asset files in %d packs in %s\n", files, packs, dir.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pack_bench generate-packs|load|generate-source <dir> ...\n");
        return 2;
    }
    const std::string mode = argv[1];
    const fs::path dir = argv[2];
    // With argc 4, arg(3) reads argv[3] and arg(4) takes its fallback. The text must start with a
    // number, or std::stoi throws.
    auto arg = [&](int i, int fallback) { return argc > i ? std::stoi(argv[i]) : fallback; };
    if (mode == "generate-packs") return GeneratePacks(dir, arg(3, 200), arg(4, 1024));
    // The default count equals that of generate-packs, so the two modes fit together without
    // arguments.
    if (mode == "load") return Load(dir, arg(3, 200), arg(4, 5));
    if (mode == "generate-source") return GenerateSource(dir, arg(3, 500));
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
