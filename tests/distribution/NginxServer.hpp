#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace hub::test {

// An nginx serving a folder on a loopback port, as a static host in the field would: started
// as a child of the test in the foreground with a generated configuration and a temporary
// prefix, stopped in the destructor. Its access log records each request's target, Range
// header, status and body bytes.
class NginxServer {
public:
    struct LogLine {
        std::string target;
        std::string range;  // "-" when none was sent
        int status = 0;
        std::size_t bytes = 0;
    };

    // The nginx program, when one is installed.
    static std::optional<std::filesystem::path> Binary();

    NginxServer(std::filesystem::path binary, std::filesystem::path root, std::filesystem::path prefix);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    bool Started() const { return started_; }
    const std::string& Error() const { return error_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<LogLine> Log() const;

private:
    bool WaitUntilListening() const;

    std::filesystem::path prefix_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool started_ = false;
    std::string error_;
};

}  // namespace hub::test
