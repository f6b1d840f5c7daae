#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hub::bench {

// A child process started without a shell, its stdout and stderr written to one file. The
// destructor kills and reaps a child that is still running, so no benchmark leaves one behind.
class Subprocess {
public:
    // argv[0] is looked up on PATH when it has no "/". Throws std::runtime_error when the
    // output file cannot be opened or the process cannot be forked.
    Subprocess(const std::vector<std::string>& argv, const std::filesystem::path& output);
    ~Subprocess();
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    // Its exit status once it has ended (128 + N when killed by signal N, 127 when the program
    // could not be started), nothing while it runs.
    std::optional<int> Poll();
    // Waits up to `timeout` for the end; nothing when it is still running then.
    std::optional<int> WaitFor(std::chrono::milliseconds timeout);
    // Sends `signal`, then SIGKILL when it has not ended within `grace`; the exit status.
    int Stop(int signal, std::chrono::milliseconds grace);

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// The exit status of a child that runs to its end within `timeout`, or nothing (it is killed).
std::optional<int> RunToEnd(const std::vector<std::string>& argv, const std::filesystem::path& output,
                            std::chrono::milliseconds timeout);

}  // namespace hub::bench
