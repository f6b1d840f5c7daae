// Streams one large file from a loopback server to disk through the request engine and,
// in the same run, with the curl command-line tool; prints throughput and peak memory.
//
//   net_stream_download_bench [--size-mb N] [--dir DIR] [--runs N] [--paced-mb N]
#include "engine/core/Log.hpp"
#include "engine/net/ReceiveHandler.hpp"
#include "engine/net/RequestEngine.hpp"
#include "engine/net/WebRequest.hpp"
#include "tests/support/ContentServer.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
    int runs = 2;
    fs::path dir = fs::temp_directory_path() / "hub-net-bench";
};

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void WriteSource(const fs::path& path, std::size_t bytes) {
    std::vector<char> block(1 << 20);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::size_t written = 0; written < bytes; written += block.size()) {
        block[0] = static_cast<char>(written >> 20);  // no two blocks alike
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), bytes - written)));
    }
}

// Appends every chunk to a file, as a streaming download to disk does.
class FileHandler final : public engine::net::ReceiveHandler {
public:
    explicit FileHandler(const fs::path& path) : file_(std::fopen(path.c_str(), "wb")) {}
    ~FileHandler() override {
        if (file_) std::fclose(file_);
    }
    bool ReceiveData(std::span<const std::byte> chunk) override {
        return file_ && std::fwrite(chunk.data(), 1, chunk.size(), file_) == chunk.size();
    }
    void CompleteContent() override {
        std::fclose(file_);
        file_ = nullptr;
        complete = true;
    }
    bool complete = false;

private:
    std::FILE* file_;
};

struct Result {
    double seconds = 0;
    bool ok = false;
};

Result DownloadThroughEngine(const std::string& url, const fs::path& target, bool paced) {
    engine::net::RequestEngine net;
    engine::net::WebRequest request(url);
    request.SetHeader("Accept-Encoding", "");
    auto& handler = request.SetHandler(std::make_unique<FileHandler>(target));
    const auto start = Clock::now();
    request.Send();
    auto nextFrame = start;
    while (!request.IsDone()) {
        net.Pump();
        if (paced) {  // a 60 fps frame loop
            nextFrame += std::chrono::microseconds(16'667);
            std::this_thread::sleep_until(nextFrame);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!request.Error().empty()) std::cerr << "engine download failed: " << request.Error() << "\n";
    return {seconds, request.Error().empty() && request.ResponseCode() == 200 && handler.complete};
}

Result DownloadWithCurl(const std::string& url, const fs::path& target) {
    const std::string command = "curl -s -o '" + target.string() + "' '" + url + "'";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    return {std::chrono::duration<double>(Clock::now() - start).count(), status == 0};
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
        else if (flag == "--runs") options.runs = std::stoi(argv[i + 1]);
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
    const std::size_t bytes = options.sizeMb << 20;
    WriteSource(source, bytes);
    WriteSource(small, options.pacedMb << 20);

    int port = -1, keepAlive = -1;
    const pid_t server = StartServer(options.dir, port, keepAlive);
    if (server < 0 || port <= 0) {
        std::cerr << "cannot start the loopback server\n";
        return 1;
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/source.bin";
    const auto curlTarget = options.dir / "curl.out";
    const auto engineTarget = options.dir / "engine.out";

    double bestCurl = 1e9, bestEngine = 1e9;
    const long rssBefore = PeakRssKb();
    bool ok = true;
    for (int run = 0; run < options.runs; ++run) {
        // Alternate who goes first so that neither always meets a warmer cache.
        Result viaCurl, viaEngine;
        if (run % 2 == 0) {
            viaCurl = DownloadWithCurl(url, curlTarget);
            viaEngine = DownloadThroughEngine(url, engineTarget, false);
        } else {
            viaEngine = DownloadThroughEngine(url, engineTarget, false);
            viaCurl = DownloadWithCurl(url, curlTarget);
        }
        ok = ok && viaCurl.ok && viaEngine.ok && SameFile(source, engineTarget);
        bestCurl = std::min(bestCurl, viaCurl.seconds);
        bestEngine = std::min(bestEngine, viaEngine.seconds);
        fs::remove(curlTarget);
        fs::remove(engineTarget);
    }
    const long rssAfter = PeakRssKb();
    const auto paced = DownloadThroughEngine("http://127.0.0.1:" + std::to_string(port) + "/paced.bin", engineTarget, true);
    ok = ok && paced.ok && SameFile(small, engineTarget);
    fs::remove(engineTarget);

    close(keepAlive);
    waitpid(server, nullptr, 0);
    fs::remove(source);
    fs::remove(small);

    const double mb = static_cast<double>(options.sizeMb);
    std::printf("streaming download of %zu MB from loopback to disk (best of %d)\n", options.sizeMb, options.runs);
    std::printf("  curl -s -o         %8.2f s  %8.1f MB/s\n", bestCurl, mb / bestCurl);
    std::printf("  request engine     %8.2f s  %8.1f MB/s\n", bestEngine, mb / bestEngine);
    std::printf("  time ratio engine/curl  %.2fx (goal: at most 1.20x)\n", bestEngine / bestCurl);
    std::printf("  peak RSS before downloads %ld KB, after %ld KB (growth %ld KB)\n", rssBefore, rssAfter, rssAfter - rssBefore);
    std::printf("  paced 60 fps frame loop, %zu MB: %.2f s  %.1f MB/s\n", options.pacedMb, paced.seconds,
                static_cast<double>(options.pacedMb) / paced.seconds);
    std::printf("  files identical: %s\n", ok ? "yes" : "NO");
    return ok ? 0 : 1;
}
