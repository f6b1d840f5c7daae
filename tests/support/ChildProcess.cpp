/*
 * Starts a program with its stdout and stderr joined in one pipe, reads that pipe to its end and
 * only then collects the exit status, so a child with much output cannot block on a full pipe.
 */
#include "tests/support/ChildProcess.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace hub::test {

ChildResult RunChild(const std::vector<std::string>& argv) {
    ChildResult result;
    // The default result, status -1 and no output, also stands for a program that could not be
    // started.
    if (argv.empty()) return result;
    int out[2];
    if (pipe(out) != 0) return result;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execv(args[0], args.data());
        // Reached only if execv fails; 127 is the shell's status for a command not found.
        _exit(127);
    }
    // The parent's own write end must go, or read would never report the end of the output.
    close(out[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(out[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace hub::test
