// The player: runs a content folder headless (install, update, scripts) or a single script.
#include "apps/hubshell/ApiCommand.hpp"
#include "apps/hubshell/ExecCommand.hpp"
#include "apps/hubshell/LaunchPageRun.hpp"
#include "apps/hubshell/ShellRuntime.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"

#include <cstdio>
#include <exception>
#include <iostream>
#include <span>
#include <string_view>

namespace {

// The project version from the build, so that it is set in one place.
constexpr std::string_view kVersion = "hubshell " HUB_VERSION;

void PrintUsage(std::ostream& out) {
    out << "usage:\n"
           "  hubshell --version\n"
           "  hubshell run [options]               the launch page: install, update, then the scripts\n"
           "  hubshell exec <script.lua> [options] run one script on the full runtime\n"
           "  hubshell api [--format markdown|json] [--stubs DIR]\n"
           "                                       list what scripts can name (DIR: editor stubs)\n"
           "options:\n"
        << hub::ShellOptions::Help();
}

int Run(std::span<char* const> args) {
    hub::ShellOptions options = hub::ShellOptions::Parse(args);
    if (!options.positional.empty()) throw hub::UsageError("run takes no file: " + options.positional.front());
    if (options.noMain) throw hub::UsageError("--no-main belongs to exec: a run always starts \"Comm/Main.lua\"");
    if (!options.maxFrames && !options.realTime) {
        throw hub::UsageError("a run on the virtual clock needs --frames N (or --real-time to run until stopped)");
    }
    // Before the set-up, so that an early interrupt also ends in an orderly shutdown.
    hub::ShellRuntime::StopOnSignals();
    hub::ShellRuntime runtime(std::move(options));
    hub::LaunchPageRun launch;
    launch.Start();
    auto quit = runtime.RunFrames(runtime.Options().maxFrames, [&launch] { return launch.Finished(); });
    if (!quit && launch.Finished()) {
        launch.HandOver();
        quit = runtime.RunFrames(runtime.Options().maxFrames);
    }
    std::cout << "hubshell: ran " << runtime.FrameCount() << " frames (" << runtime.GetPlayer().Clock().time
              << " s on the player's clock)" << std::endl;
    return quit.value_or(0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::span<char* const> args(argv + 1, argv + argc);
    const std::string_view command = args.empty() ? std::string_view() : std::string_view(args.front());
    try {
        if (command == "--version") {
            std::cout << kVersion << std::endl;
            return 0;
        }
        if (command == "--help" || command == "-h") {
            PrintUsage(std::cout);
            return 0;
        }
        if (command == "run") return Run(args.subspan(1));
        if (command == "exec") return hub::RunExec(args.subspan(1));
        if (command == "api") return hub::RunApi(args.subspan(1));
        throw hub::UsageError(command.empty() ? "no command given" : "unknown command " + std::string(command));
    } catch (const hub::UsageError& e) {
        std::cerr << "hubshell: " << e.what() << "\n";
        PrintUsage(std::cerr);
        return 64;
    } catch (const std::exception& e) {
        // A folder or file the system will not even look at (a name too long, no permission).
        std::cerr << "hubshell: " << e.what() << std::endl;
        return 1;
    }
}
