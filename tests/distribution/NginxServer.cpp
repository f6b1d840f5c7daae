/*
 * Runs nginx as a child process for tests and reads back what it served. The constructor picks a
 * free port, writes a configuration, forks and waits until the port accepts a connection, trying
 * up to three times. A failed start leaves the text of nginx's error log for the caller instead of
 * throwing. The access log format written here is the one the log reader splits, so the two must
 * change together.
 */
#include "tests/distribution/NginxServer.hpp"

#include "tests/support/TempDir.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace hub::test {

namespace {

namespace fs = std::filesystem;

// A port the kernel had free a moment ago.
int FreePort() {
    // Port 0, left by the zeroed address, lets the kernel choose, and getsockname tells which port
    // it chose. The result is 0 if either call fails. The port is free again after the close, so
    // another process may take it before nginx binds it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// Makes one connection attempt and drops it at once; nothing is sent, so no HTTP request is made.
bool Connects(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

std::string Config(const fs::path& root, const fs::path& prefix, int port) {
    const std::string p = prefix.string();
    std::ostringstream text;
    // In the foreground and without a master process, the forked child is itself the server, so
    // signals to pid_ and waitpid on it reach the right process. The pid file, logs and temporary
    // folders lie under the prefix, which keeps nginx out of the system's own folders.
    text << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
         << "pid " << p << "/nginx.pid;\nerror_log " << p << "/error.log;\n"
         << "events { worker_connections 64; }\n"
         << "http {\n"
         << "  log_format ranges '$request_uri|$http_range|$status|$body_bytes_sent';\n"
         << "  access_log " << p << "/access.log ranges;\n"
         << "  client_body_temp_path " << p << "/body;\n  proxy_temp_path " << p << "/proxy;\n"
         << "  fastcgi_temp_path " << p << "/fastcgi;\n  uwsgi_temp_path " << p << "/uwsgi;\n"
         << "  scgi_temp_path " << p << "/scgi;\n"
         << "  default_type application/octet-stream;\n"
         << "  server {\n    listen 127.0.0.1:" << port << ";\n    root " << root.string() << ";\n"
         << "    location / { }\n  }\n}\n";
    return text.str();
}

}  // namespace

std::optional<fs::path> NginxServer::Binary() {
    for (const char* candidate : {"/usr/sbin/nginx", "/usr/bin/nginx", "/usr/local/sbin/nginx"}) {
        if (::access(candidate, X_OK) == 0) return fs::path(candidate);
    }
    return std::nullopt;
}

NginxServer::NginxServer(fs::path binary, fs::path root, fs::path prefix) : prefix_(std::move(prefix)) {
    fs::create_directories(prefix_);
    // Every attempt takes a new port and rewrites the configuration, since the port is part of it.
    for (int attempt = 0; attempt < 3 && !started_; ++attempt) {
        port_ = FreePort();
        WriteFile(prefix_ / "nginx.conf", Config(root, prefix_, port_));
        pid_ = fork();
        if (pid_ == 0) {
            const std::string p = prefix_.string(), conf = (prefix_ / "nginx.conf").string(), log = (prefix_ / "error.log").string();
            // The -e option sends messages from before the configuration is read to the same error
            // log, so a rejected configuration shows up in error_ too.
            execl(binary.c_str(), binary.c_str(), "-p", p.c_str(), "-c", conf.c_str(), "-e", log.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        started_ = pid_ > 0 && WaitUntilListening();
        if (!started_ && pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            // Without this the destructor would signal a process id that has already been reaped.
            pid_ = -1;
            error_ = ReadFile(prefix_ / "error.log");
        }
    }
}

NginxServer::~NginxServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGQUIT);  // graceful stop
    int status = 0;
    // Polls for up to 500 times 10 ms, about five seconds. Once the child is reaped, the next
    // waitpid returns -1, not 0, so the forced kill below is skipped.
    for (int i = 0; i < 500 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
}

bool NginxServer::WaitUntilListening() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Connects(port_)) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) return false;  // it ended: the port was taken, or the config is bad
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<NginxServer::LogLine> NginxServer::Log() const {
    std::vector<LogLine> lines;
    std::istringstream text(ReadFile(prefix_ / "access.log"));
    for (std::string line; std::getline(text, line);) {
        std::istringstream fields(line);
        LogLine entry;
        std::string status, bytes;
        // A line such as "/a.zip|bytes=5-|206|10" gives the target "/a.zip", the range "bytes=5-",
        // the status 206 and 10 body bytes.
        std::getline(fields, entry.target, '|');
        std::getline(fields, entry.range, '|');
        std::getline(fields, status, '|');
        std::getline(fields, bytes, '|');
        entry.status = std::atoi(status.c_str());
        entry.bytes = static_cast<std::size_t>(std::strtoull(bytes.c_str(), nullptr, 10));
        lines.push_back(std::move(entry));
    }
    return lines;
}

}  // namespace hub::test
