#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hub::test {

// How the server misbehaves for the paths a fault pattern matches.
struct Fault {
    int status = 0;                             // answer this status with a short text body instead
    std::string location{};                     // with a 3xx status: the redirect target
    std::chrono::milliseconds headerDelay{0};   // wait before sending anything
    std::size_t bytesPerSecond = 0;             // throttle the body (0: full speed)
    std::optional<std::size_t> closeAfter{};    // send this many body bytes, then close the connection
    bool reset = false;                         // with closeAfter: abort with a TCP reset, not a clean close
    bool chunked = false;                       // chunked encoding, no Content-Length
    bool partialContent = false;                // answer 206 with a Content-Range for the whole body
    bool ignoreRange = false;                   // answer a range request with 200 and the whole body
    std::optional<std::size_t> stallAfter{};    // send this many body bytes, then nothing more (connection kept)
    std::size_t times = 0;                      // only for this many requests, then no more (0: every one)
};

// One request as it arrived.
struct RequestRecord {
    std::string method;
    std::string target;  // the raw request target, query included, not decoded
    std::string path;    // percent-decoded path without the query
    std::vector<std::pair<std::string, std::string>> headers;  // in order, empty values kept
    int remotePort = 0;  // tells client connections apart

    std::optional<std::string> Header(std::string_view name) const;
};

// A loopback HTTP server for tests and tools: serves a folder (and bodies added in memory) on
// 127.0.0.1 at an ephemeral port from threads inside the calling process, with faults by path
// pattern and a log of every request. A request for a byte range ("Range: bytes=N-") of a file
// or body is answered 206 with that range. Paths are percent-decoded before the lookup; a path
// that would leave the folder gets 404. Fault patterns are globs on the decoded path: '*'
// matches any run of characters ('/' included), '?' one character; the pattern added last
// wins. Every member is safe to call from any thread. Stops in the destructor.
class ContentServer {
public:
    struct Options {
        std::size_t threads = 96;  // connections served at once (each kept-alive one holds a thread)
        int port = 0;              // 0: an ephemeral port
        // Called on a server thread once each answer is written: method, raw target, status.
        std::function<void(const std::string&, const std::string&, int)> onAnswered{};
    };

    explicit ContentServer(std::filesystem::path root);
    ContentServer(std::filesystem::path root, Options options);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    int Port() const;
    std::string BaseUrl() const;  // "http://127.0.0.1:PORT"
    std::string Url(std::string_view path) const;  // BaseUrl() + path

    // Serves `bytes` for the decoded `path` ("/a/b.txt"), before any folder lookup.
    void AddBody(std::string path, std::string bytes);
    // Requests under `urlPrefix` read the folder under `folderPrefix` instead.
    void MapPrefix(std::string urlPrefix, std::string folderPrefix);
    void SetFault(std::string pattern, Fault fault);
    void ClearFaults();

    std::vector<RequestRecord> Requests() const;
    std::size_t CountFor(std::string_view path) const;  // requests for this decoded path
    std::size_t PeakConcurrent() const;                 // most requests in progress at once
    void ClearLog();

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// True when the glob `pattern` matches all of `text` ('*' any run, '?' one character).
bool GlobMatch(std::string_view pattern, std::string_view text);

}  // namespace hub::test
