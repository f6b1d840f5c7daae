/*
 * Forks and execs a program, then learns of its end through waitpid and turns the raw status into
 * one int. Poll is the non-blocking check that WaitFor repeats and Stop builds on. They share
 * status_: once it is set, the pid is neither waited for nor signalled again.
 */
#include "bench/start/Subprocess.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace hub::bench {

namespace {

// Exit code 3 gives 3; death by SIGKILL (9) gives 137.
int StatusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace

Subprocess::Subprocess(const std::vector<std::string>& argv, const std::filesystem::path& output) {
    if (argv.empty()) throw std::runtime_error("no program to start");
    // O_CLOEXEC closes this descriptor at exec, while the dup2 copies stay open and share one file
    // offset.
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) throw std::runtime_error(output.string() + ": " + std::strerror(errno));
    // Built before the fork: the child only calls what is safe after it.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    // Saved first because close may change errno.
    const int forkError = errno;
    ::close(out);
    if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(forkError));
}

Subprocess::~Subprocess() {
    if (!status_) Stop(SIGKILL, std::chrono::seconds(5));
}

std::optional<int> Subprocess::Poll() {
    if (status_) return status_;
    int raw = 0;
    pid_t done = 0;
    do {
        done = ::waitpid(pid_, &raw, WNOHANG);
    } while (done < 0 && errno == EINTR);
    // With WNOHANG, waitpid returns 0 while the child runs, which leaves status_ empty.
    if (done == pid_) status_ = StatusOf(raw);
    if (done < 0) status_ = -1;  // not ours to wait for any more
    return status_;
}

std::optional<int> Subprocess::WaitFor(std::chrono::milliseconds timeout) {
    // Poll comes before the clock check, so even a zero timeout looks once.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Short sleeps: the children measured here end within milliseconds of each other.
    while (!Poll() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return status_;
}

int Subprocess::Stop(int signal, std::chrono::milliseconds grace) {
    if (Poll()) return *status_;
    ::kill(pid_, signal);
    if (WaitFor(grace)) return *status_;
    ::kill(pid_, SIGKILL);
    int raw = 0;
    // No deadline is needed here, as SIGKILL cannot be caught or ignored.
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    status_ = StatusOf(raw);
    return *status_;
}

std::optional<int> RunToEnd(const std::vector<std::string>& argv, const std::filesystem::path& output,
                            std::chrono::milliseconds timeout) {
    Subprocess child(argv, output);
    // Exit status 0 still counts as a value here, so success returns too.
    if (auto status = child.WaitFor(timeout)) return status;
    child.Stop(SIGKILL, std::chrono::seconds(5));
    return std::nullopt;
}

}  // namespace hub::bench
