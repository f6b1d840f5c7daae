// Compares ZipUtility::UnzipFile with `unzip -o -q` on one generated archive, into an empty
// folder and over an existing install of the same archive.
//
//   zip_bench generate <archive> [files] [average KiB]   write the test archive
//   zip_bench extract <archive> <folder> [budget KiB]     run ZipUtility once (child of compare)
//   zip_bench compare <archive> <work folder> [rounds]    time both, alternating, in child processes
//
// Each run is a child process, so wall time and peak memory (ru_maxrss) are measured the same
// way for both sides. Every run starts after a sync, so no run pays for the last one's writes.

#include "bench/support/Median.hpp"
#include "distribution/ZipUtility.hpp"
#include "engine/core/Log.hpp"

#include <zip.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Content that compresses like a real pack: textures that are already compressed, scripts and
// configuration text, and mesh-like binary data with repeated structure.
std::string MakeContent(std::size_t index, std::size_t size, std::mt19937& random) {
    std::string out;
    out.reserve(size);
    switch (index % 3) {
        case 0:  // already compressed (images, sounds)
            while (out.size() < size) out.push_back(static_cast<char>(random() & 0xFF));
            break;
        case 1: {  // script text
            static const char* words[] = {"local ", "function ", "end\n", "return ", "self.", "if ", "then ",
                                          "nil", "true", "false", " = ", "(", ")", ", ", "\n    ", "--", "\"",
                                          "Transform", "GameObject", "OnClick", "AssetBundleManager", "Vector3"};
            while (out.size() < size) {
                out += words[random() % std::size(words)];
                if (random() % 5 == 0) out += std::to_string(random() % 100000);
            }
            break;
        }
        default:  // vertex-like records: small values with structure
            while (out.size() < size) {
                auto value = static_cast<std::uint32_t>(random() % 4096);
                out.append(reinterpret_cast<const char*>(&value), 2);
                out.push_back(static_cast<char>(random() % 16));
                out.push_back('\0');
            }
            break;
    }
    out.resize(size);
    return out;
}

int Generate(const fs::path& archivePath, std::size_t files, std::size_t averageKiB) {
    std::mt19937 random(20240601);
    int code = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) throw std::runtime_error("cannot create " + archivePath.string());
    // libzip reads the buffers at zip_close, so they must all stay alive until then.
    std::vector<std::string> contents;
    contents.reserve(files);
    constexpr std::size_t kFolders = 40;
    for (std::size_t folder = 0; folder < kFolders; ++folder) {
        zip_dir_add(archive, ("pack" + std::to_string(folder)).c_str(), 0);
    }
    std::uniform_int_distribution<std::size_t> sizes(averageKiB * 1024 / 8, averageKiB * 1024 * 15 / 8);
    for (std::size_t i = 0; i < files; ++i) {
        contents.push_back(MakeContent(i, sizes(random), random));
        auto name = "pack" + std::to_string(i % kFolders) + "/file" + std::to_string(i) + ".bytes";
        auto* source = zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, 0) < 0) {
            throw std::runtime_error(std::string("cannot add ") + name + ": " + zip_strerror(archive));
        }
    }
    if (zip_close(archive) != 0) throw std::runtime_error(zip_strerror(archive));
    std::size_t total = 0;
    for (const auto& content : contents) total += content.size();
    std::printf("archive %s: %zu files, %.1f MB of content, %.1f MB archive\n", archivePath.c_str(), files,
                static_cast<double>(total) / 1e6, static_cast<double>(fs::file_size(archivePath)) / 1e6);
    return 0;
}

int Extract(const std::string& archive, const std::string& folder, std::optional<std::size_t> budgetKiB) {
    engine::Log::SetEcho(false);
    hub::UnzipOptions options;
    if (budgetKiB) options.wholeEntryBudget = *budgetKiB * 1024;
    bool ok = hub::ZipUtility::UnzipFile(archive, folder, {}, nullptr, options);
    if (!ok) std::fprintf(stderr, "ZipUtility.UnzipFile failed\n");
    return ok ? 0 : 1;
}

struct RunResult {
    double seconds = 0;
    long maxRssKiB = 0;
    bool ok = false;
};

RunResult RunChild(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        execvp(argv[0], argv.data());
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0) throw std::runtime_error("wait4 failed");
    RunResult result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.maxRssKiB = usage.ru_maxrss;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

using hub::bench::Median;

// One timed run, after the disk has caught up with the previous ones.
RunResult Timed(const std::vector<std::string>& args) {
    ::sync();
    auto result = RunChild(args);
    if (!result.ok) throw std::runtime_error("a run of " + args[0] + " failed");
    return result;
}

struct Side {
    std::vector<double> empty, over;
    long maxRssKiB = 0;

    void Add(const RunResult& intoEmpty, const RunResult& overInstall) {
        empty.push_back(intoEmpty.seconds);
        over.push_back(overInstall.seconds);
        maxRssKiB = std::max({maxRssKiB, intoEmpty.maxRssKiB, overInstall.maxRssKiB});
    }
};

int Compare(const fs::path& archive, const fs::path& work, int rounds) {
    auto self = fs::read_symlink("/proc/self/exe").string();
    auto out = work / "out";
    {  // read the archive once so both sides start with it in the page cache
        std::ifstream warm(archive, std::ios::binary);
        std::vector<char> buffer(1 << 20);
        while (warm.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
        }
    }
    const std::vector<std::string> ourRun = {self, "extract", archive.string(), out.string()};
    const std::vector<std::string> theirRun = {"unzip", "-o", "-q", archive.string(), "-d", out.string()};
    Side ours, theirs;
    // Into an empty folder, then over what that run left: an existing install of the same archive.
    auto twice = [&](const std::vector<std::string>& args, Side& side) {
        fs::remove_all(out);
        auto intoEmpty = Timed(args);
        auto overInstall = Timed(args);
        side.Add(intoEmpty, overInstall);
    };
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            twice(ourRun, ours);
            twice(theirRun, theirs);
        } else {
            twice(theirRun, theirs);
            twice(ourRun, ours);
        }
        std::printf("round %d: empty folder ZipUtility %.3f s, unzip %.3f s; over an install ZipUtility %.3f s, unzip %.3f s\n",
                    round + 1, ours.empty.back(), theirs.empty.back(), ours.over.back(), theirs.over.back());
    }
    fs::remove_all(out);
    auto streamed = Timed({self, "extract", archive.string(), out.string(), "0"});
    fs::remove_all(out);

    std::printf("into an empty folder: ZipUtility %.3f s, unzip %.3f s, ratio %.2fx (goal <= 0.40x)\n",
                Median(ours.empty), Median(theirs.empty), Median(ours.empty) / Median(theirs.empty));
    std::printf("over an existing install: ZipUtility %.3f s, unzip %.3f s, ratio %.2fx (goal <= 0.40x)\n",
                Median(ours.over), Median(theirs.over), Median(ours.over) / Median(theirs.over));
    std::printf("ZipUtility over an install against into an empty folder: %.2fx\n",
                Median(ours.over) / Median(ours.empty));
    std::printf("peak memory: ZipUtility %.1f MiB (whole-entry budget %.1f MiB), unzip %.1f MiB, archive %.1f MiB\n",
                ours.maxRssKiB / 1024.0, static_cast<double>(hub::UnzipOptions{}.wholeEntryBudget) / (1024.0 * 1024.0),
                theirs.maxRssKiB / 1024.0, static_cast<double>(fs::file_size(archive)) / (1024.0 * 1024.0));
    std::printf("every entry streamed (budget 0), once: %.3f s, peak memory %.1f MiB\n", streamed.seconds,
                streamed.maxRssKiB / 1024.0);
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: zip_bench generate <archive> [files] [average KiB]\n"
                 "       zip_bench extract <archive> <folder> [budget KiB]\n"
                 "       zip_bench compare <archive> <work folder> [rounds]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() >= 2 && args[0] == "generate") {
            return Generate(args[1], args.size() > 2 ? std::stoul(args[2]) : 2000,
                            args.size() > 3 ? std::stoul(args[3]) : 155);
        }
        if ((args.size() == 3 || args.size() == 4) && args[0] == "extract") {
            return Extract(args[1], args[2], args.size() == 4 ? std::optional(std::stoul(args[3])) : std::nullopt);
        }
        if (args.size() >= 3 && args[0] == "compare") {
            return Compare(args[1], args[2], args.size() > 3 ? std::stoi(args[3]) : 3);
        }
        return Usage();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zip_bench: %s\n", error.what());
        return 1;
    }
}
