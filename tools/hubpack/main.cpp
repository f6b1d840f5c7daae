// hubpack: the content build tool. See docs/content-format.md.
#include "engine/core/Log.hpp"
#include "tests/support/ContentServer.hpp"
#include "tools/hubpack/BuildError.hpp"
#include "tools/hubpack/PackCommand.hpp"
#include "tools/hubpack/ReleaseBuilder.hpp"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Goes to stderr with exit code 2 when the command is missing or unknown, and to stdout with exit
// code 0 when help is asked for.
constexpr const char* kUsage =
    "usage:\n"
    "  hubpack pack <folder> <out.kbnd> [--folder NAME]\n"
    "  hubpack release <content-source> --out <dir> [--platform android|ios] [--channel production|test]\n"
    "                  [--version N] [--package] [--strict]\n"
    "  hubpack serve <tree> [--port N] [--log]\n";

// Set by the signal handler and polled by the wait loop in Serve; atomic because a handler can
// interrupt the program at any point.
std::atomic<bool> g_stop{false};

// Does nothing but set the flag, since very little is allowed inside a signal handler; the
// printing and shutdown happen in Serve once its loop sees the change.
void OnSignal(int) { g_stop = true; }

struct Arguments {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> flags;

    // The first match wins when an option is repeated: "--port 1 --port 2" gives "1". An empty
    // result means the option was not given, which lets callers apply their own default.
    std::optional<std::string> Option(const std::string& name) const {
        for (const auto& [key, value] : options) {
            if (key == name) return value;
        }
        return std::nullopt;
    }
    bool Flag(const std::string& name) const { return std::find(flags.begin(), flags.end(), name) != flags.end(); }
};

// Sorts the words after the command by the two lists the caller passes: names in `valued` consume
// the next word, names in `flags` stand alone. Any other word starting with "--" throws, so a new
// option has to be added to its command's list before Option or Flag can find it.
Arguments Parse(int argc, char** argv, const std::vector<std::string>& valued, const std::vector<std::string>& flags) {
    Arguments args;
    // argv[0] is the program and argv[1] the command, so the arguments proper start at 2.
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.starts_with("--")) {
            if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
                args.flags.push_back(arg);
            } else if (std::find(valued.begin(), valued.end(), arg) != valued.end()) {
                if (i + 1 >= argc) throw hub::BuildError(arg + " needs a value");
                // The pre-increment also moves the loop past the value, so it is not read again as
                // a positional. The value may start with a dash: "--port -1" gets as far as
                // ParseNumber, which refuses it.
                args.options.emplace_back(arg, argv[++i]);
            } else {
                throw hub::BuildError("unknown option " + arg);
            }
        } else {
            args.positional.push_back(arg);
        }
    }
    return args;
}

// Accepts zero and up, within the range of int. "80" uses 2 of 2 characters and passes; "80x" uses
// 2 of 3 and throws.
int ParseNumber(const std::string& option, const std::string& text) {
    std::size_t used = 0;
    // Starts negative so that empty text fails too: there `used` and the size are both 0, and only
    // the value check catches it.
    int value = -1;
    try {
        value = std::stoi(text, &used);
    } catch (...) {
        // Text that is no number or is too large for int ends up here; 0 differs from the length
        // of any non-empty text, so the check below throws the error that names the option.
        used = 0;
    }
    if (used != text.size() || value < 0) throw hub::BuildError(option + " needs a whole number, not \"" + text + "\"");
    return value;
}

int Pack(int argc, char** argv) {
    auto args = Parse(argc, argv, {"--folder"}, {});
    if (args.positional.size() != 2) throw hub::BuildError("pack needs <folder> and <out.kbnd>");
    hub::BuildSinglePack(args.positional[0], args.positional[1], args.Option("--folder").value_or(""));
    std::cout << "hubpack: wrote " << args.positional[1] << "\n";
    return 0;
}

int Release(int argc, char** argv) {
    auto args = Parse(argc, argv, {"--out", "--platform", "--channel", "--version"}, {"--package", "--strict"});
    if (args.positional.size() != 1) throw hub::BuildError("release needs one <content-source>");
    auto out = args.Option("--out");
    if (!out) throw hub::BuildError("release needs --out <dir>");
    hub::ReleaseOptions options;
    options.source = args.positional[0];
    options.out = *out;
    options.platform = args.Option("--platform").value_or("android");
    options.channel = args.Option("--channel").value_or("production");
    // Without the option, the version keeps the default that ReleaseOptions gives it.
    if (auto version = args.Option("--version")) options.version = ParseNumber("--version", *version);
    options.androidPackage = args.Flag("--package");
    options.strict = args.Flag("--strict");
    // Warnings go to stderr, so they stay visible when the progress on stdout is redirected.
    options.warning = [](const std::string& line) { std::cerr << "hubpack: warning: " << line << std::endl; };
    int step = 0;
    // Holds a reference to the local `step`, so this callback must not be called after Release
    // returns. The flush shows each step while the build is still running.
    options.progress = [&step](const std::string& line) { std::cout << "hubpack: [" << ++step << "] " << line << std::endl; };
    const auto result = hub::ReleaseBuilder::Build(options);
    std::cout << "hubpack: release version " << result.version << ": " << result.packCount << " packs, "
              << result.fileCount << " server files\n"
              << "  content: " << (options.out / result.contentFolder).string() << "\n"
              << "  server:  " << (options.out / result.serverRoot).string() << "\n";
    if (!result.package.empty()) std::cout << "  package: " << (options.out / result.package).string() << "\n";
    return 0;
}

int Serve(int argc, char** argv) {
    auto args = Parse(argc, argv, {"--port"}, {"--log"});
    if (args.positional.size() != 1) throw hub::BuildError("serve needs one <tree>");
    std::error_code ec;
    // The error_code overload returns false instead of throwing, so an unreadable path gives the
    // same message as a missing one.
    if (!std::filesystem::is_directory(args.positional[0], ec)) {
        throw hub::BuildError(args.positional[0] + ": missing folder");
    }
    hub::test::ContentServer::Options serverOptions;
    if (auto port = args.Option("--port")) serverOptions.port = ParseNumber("--port", *port);
    // Checked outside the option branch, so the default port is covered as well; 65535 passes,
    // 65536 does not.
    if (serverOptions.port < 0 || serverOptions.port > 65535) throw hub::BuildError("--port: not a port number");
    if (args.Flag("--log")) {
        // One line per answer, so that a user sees what the player fetched and what it missed.
        serverOptions.onAnswered = [](const std::string& method, const std::string& target, int status) {
            // Static, so all calls share one lock and lines from answers given at the same time do
            // not mix.
            static std::mutex mutex;
            std::lock_guard lock(mutex);
            std::cout << "hubpack: " << status << " " << method << " " << target << std::endl;
        };
    }
    // Declared outside the try block because the server has to live on through the wait loop.
    std::unique_ptr<hub::test::ContentServer> server;
    try {
        server = std::make_unique<hub::test::ContentServer>(args.positional[0], serverOptions);
    } catch (const std::runtime_error& e) {
        throw hub::BuildError(e.what());
    }
    // Installed only once the server exists; until then Ctrl+C ends the process in the default
    // way.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::cout << "hubpack: serving " << args.positional[0] << " at " << server->BaseUrl() << "/" << std::endl;
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::cout << "hubpack: stopped after " << server->Requests().size() << " requests" << std::endl;
    return 0;
}

}  // namespace

// Returns 0 on success, 1 when a command throws and 2 when no known command was given. Bad
// arguments to a known command count as 1, because Parse and the commands report them by throwing.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = argv[1];
    try {
        if (command == "pack") return Pack(argc, argv);
        if (command == "release") return Release(argc, argv);
        if (command == "serve") return Serve(argc, argv);
        if (command == "--help" || command == "help") {
            std::cout << kUsage;
            return 0;
        }
        std::cerr << "hubpack: unknown command \"" << command << "\"\n" << kUsage;
        return 2;
    } catch (const hub::BuildError& error) {
        std::cerr << "hubpack: error: " << error.what() << "\n";
        // Other standard exceptions, such as filesystem errors or a failed allocation, get the
        // same output and exit code below.
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "hubpack: error: " << error.what() << "\n";
        return 1;
    }
}
