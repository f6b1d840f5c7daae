/*
 * Runs an HTTP server on the loopback address that hands out test content and misbehaves on
 * request. An accept thread passes each connection to a pool thread, whose loop wraps the socket
 * in a ConnectionStream and lets httplib parse requests from it. Serve logs the request, picks a
 * fault, finds the body and sets up a provider that httplib calls later for the bytes. Tests
 * change bodies, prefixes and faults while it runs, so one mutex guards these together with the
 * log and counters. A separate atomic flag tells waiting connections to stop.
 */
#include "tests/support/ContentServer.hpp"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace hub::test {

namespace {

// Socket waits are cut into steps of this length, so a stopping server is noticed within about one
// step and not after the full timeout.
constexpr auto kPollStep = std::chrono::milliseconds(10);
constexpr auto kIoTimeout = std::chrono::seconds(5);
// Upper limit for one read and write of a body that is not slowed down.
constexpr std::size_t kPieceSize = 256 * 1024;
constexpr std::size_t kReadBufferSize = 16 * 1024;

// Sizes are compared first because std::equal takes its length from the first text alone. The
// casts are needed because tolower is undefined for negative char values.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A carriage return is dropped at the end only. That turns a CRLF line into its bare text and the
// blank line after the headers into an empty one.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The header lines of a raw request head, as sent (httplib's own parser drops empty values).
std::vector<std::pair<std::string, std::string>> ParseHeaders(std::string_view head) {
    std::vector<std::pair<std::string, std::string>> headers;
    bool requestLine = true;
    while (!head.empty()) {
        const auto end = head.find('\n');
        const auto line = TrimBlanks(head.substr(0, end));
        head = end == std::string_view::npos ? std::string_view{} : head.substr(end + 1);
        // The first line holds the method and target, not a header.
        if (requestLine) {
            requestLine = false;
            continue;
        }
        // The blank line ends the headers. Bytes of a request body may follow it in the recorded
        // text and must not be parsed.
        if (line.empty()) break;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        headers.emplace_back(std::string(TrimBlanks(line.substr(0, colon))), std::string(TrimBlanks(line.substr(colon + 1))));
    }
    return headers;
}

// For an address family other than IPv4 and IPv6 the text is empty and port keeps the value it
// had.
std::string AddressText(const sockaddr_storage& address, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    return text;
}

// One client connection as httplib reads and writes it. It keeps the bytes of the request
// head being read, and can end the connection with a reset instead of a clean close.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}

    bool is_readable() const override { return pos_ < buffer_.size() || WaitFor(POLLIN, kIoTimeout); }
    bool is_writable() const override { return WaitFor(POLLOUT, kIoTimeout); }

    // Hands out buffered bytes first and receives more only when the buffer is used up, so a call
    // may return fewer bytes than asked for. Each byte handed out is also added to head_, from
    // which Record later parses the headers. A closed connection, a timeout and a stopping server
    // all give -1.
    ssize_t read(char* out, std::size_t size) override {
        if (pos_ == buffer_.size() && !Fill()) return -1;
        const auto count = std::min(size, buffer_.size() - pos_);
        std::memcpy(out, buffer_.data() + pos_, count);
        head_.append(buffer_.data() + pos_, count);
        pos_ += count;
        return static_cast<ssize_t>(count);
    }

    // Either sends everything and returns the full size or returns -1; some bytes may have gone
    // out before a failure.
    ssize_t write(const char* data, std::size_t size) override {
        std::size_t sent = 0;
        while (sent < size) {
            if (!WaitFor(POLLOUT, kIoTimeout)) return -1;
            // MSG_NOSIGNAL turns a client that has gone away into an error code; otherwise SIGPIPE
            // could end the whole test process.
            const auto count = ::send(fd_, data + sent, size - sent, MSG_NOSIGNAL);
            // Neither case is a failure: the loop waits for room in the socket again and retries
            // the rest.
            if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (count < 0) return -1;
            sent += static_cast<std::size_t>(count);
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) ip = AddressText(address, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) ip = AddressText(address, port);
    }
    socket_t socket() const override { return fd_; }

    // Waits for the next request of a kept-alive connection.
    bool WaitForRequest(std::chrono::seconds keepAlive) const {
        // The last receive may already have brought the start of the next request, which poll
        // would not report, so the buffer is asked first.
        return pos_ < buffer_.size() || WaitFor(POLLIN, keepAlive);
    }
    // Resets what belongs to a single request. The receive buffer stays, since it may already hold
    // bytes of the request that begins now.
    void BeginRequest() {
        head_.clear();
        counted_ = false;
    }
    const std::string& Head() const { return head_; }

    bool counted_ = false;  // the request is in the server's in-progress count
    bool reset_ = false;    // end with a TCP reset

private:
    // Called only when the buffer is used up, so overwriting it loses nothing. On a closed
    // connection or an error the buffer ends up empty with pos_ at 0, which keeps pos_ within its
    // bounds.
    bool Fill() {
        if (!WaitFor(POLLIN, kIoTimeout)) return false;
        buffer_.resize(kReadBufferSize);
        ssize_t count = 0;
        do {
            count = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
        } while (count < 0 && errno == EINTR);
        buffer_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        pos_ = 0;
        return count > 0;
    }

    // Counts time in poll steps, so 5 s is 500 steps of 10 ms. An interrupted poll uses up a step
    // like any other. The answer false covers a timeout, a poll error and a stopping server alike.
    bool WaitFor(short events, std::chrono::milliseconds limit) const {
        for (auto waited = std::chrono::milliseconds(0); waited < limit && !stopping_; waited += kPollStep) {
            pollfd entry{fd_, events, 0};
            const int ready = ::poll(&entry, 1, static_cast<int>(kPollStep.count()));
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
        }
        return false;
    }

    int fd_;
    const std::atomic<bool>& stopping_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::string head_;
};

// A handler gets only the request and the response from httplib. It runs on the same thread as the
// connection loop, so this pointer leads it to the stream it is serving.
thread_local ConnectionStream* t_connection = nullptr;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// What a request is answered with: bytes in memory or a file read piece by piece.
struct Body {
    std::size_t size = 0;
    std::shared_ptr<const std::string> memory;
    std::shared_ptr<std::FILE> file;

    // The caller must keep offset + count within size. A file is positioned anew for each piece,
    // because ranges need not start at 0, and a short read counts as a failure.
    bool Read(std::size_t offset, char* out, std::size_t count) const {
        if (memory) {
            std::memcpy(out, memory->data() + offset, count);
            return true;
        }
        return fseeko(file.get(), static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(out, 1, count, file.get()) == count;
    }
};

// True for a relative path that stays inside its folder.
bool StaysInside(const std::filesystem::path& relative) {
    // Expects a path already normalized by the caller: "a/../b" has become "b" by then, and a ".."
    // that is left leads out of the folder.
    if (relative.empty() || relative.is_absolute()) return false;
    return std::none_of(relative.begin(), relative.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

}  // namespace

// Holds what the pool threads and the test share. The mutex covers bodies, prefixes, faults, log,
// inProgress and peak, and each access to them takes it. The root and port are set during
// construction and only read afterwards.
class ContentServer::Impl {
public:
    Impl(std::filesystem::path root, Options options);
    ~Impl();

    void Serve(const httplib::Request& request, httplib::Response& response);
    void RequestEnded(ConnectionStream& connection);

    class Server;

    std::filesystem::path root;
    // Atomic because the socket wait loops read it at each step without taking the mutex.
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::condition_variable stopSignal;
    std::map<std::string, std::shared_ptr<const std::string>> bodies;
    std::vector<std::pair<std::string, std::string>> prefixes;
    std::vector<std::pair<std::string, Fault>> faults;
    std::vector<RequestRecord> log;
    std::size_t inProgress = 0;
    std::size_t peak = 0;
    std::unique_ptr<Server> server;
    int port = -1;
    std::thread thread;

private:
    void Record(const httplib::Request& request, ConnectionStream* connection);
    Fault FaultFor(const std::string& path);
    std::optional<Body> FindBody(const std::string& path) const;
    void SendBody(Body body, const Fault& fault, ConnectionStream* connection, httplib::Response& response);
    bool Wait(std::chrono::microseconds duration);
};

// httplib's server with our own connection loop, so that requests see their raw head.
class ContentServer::Impl::Server final : public httplib::Server {
public:
    explicit Server(Impl& owner) : owner_(owner) {}

    // httplib listens with a backlog of 5; dozens of clients connecting at once would see
    // dropped connection attempts and retry only a second later.
    int Bind(int wanted) {
        // A positive number asks for that very port; otherwise the system picks a free one. The
        // result is the bound port, or not positive when binding failed.
        int port = wanted;
        if (wanted > 0) {
            if (!bind_to_port("127.0.0.1", wanted)) return -1;
        } else {
            port = bind_to_any_port("127.0.0.1");
        }
        if (port > 0) ::listen(svr_sock_, SOMAXCONN);
        return port;
    }

private:
    // Serves the requests of one connection in turn on a pool thread. The loop ends when the
    // client stays silent too long, a request fails, either side wants to close, a fault asked for
    // a reset, the request limit is reached or the server stops. The socket is closed here in each
    // of these cases.
    bool process_and_close_socket(socket_t sock) override {
        // Head and body go out in separate writes; without this each response waits for a delayed ACK.
        const int on = 1;
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ConnectionStream connection(sock, owner_.stopping);
        t_connection = &connection;
        bool served = false;
        for (auto left = keep_alive_max_count_; left > 0 && !owner_.stopping; --left) {
            if (!connection.WaitForRequest(std::chrono::seconds(keep_alive_timeout_sec_))) break;
            connection.BeginRequest();
            bool closed = false;
            // On the last permitted request httplib is told to close, so the client learns that it
            // cannot reuse the connection.
            served = process_request(connection, left == 1, closed, nullptr);
            // Runs after the answer has been written, so a slow body counts as in progress until
            // its end.
            owner_.RequestEnded(connection);
            if (!served || closed || connection.reset_) break;
        }
        // The pool thread goes on to other connections, and this stream is about to be destroyed.
        t_connection = nullptr;
        if (connection.reset_) {
            // Lingering switched on with a time of 0 makes close() drop unsent data and send a
            // reset in place of the normal ending.
            const linger abortive{1, 0};
            setsockopt(sock, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        } else {
            ::shutdown(sock, SHUT_RDWR);
        }
        ::close(sock);
        return served;
    }

    Impl& owner_;
};

ContentServer::Impl::Impl(std::filesystem::path rootFolder, Options options)
    : root(std::move(rootFolder)), server(std::make_unique<Server>(*this)) {
    // A pool without threads would accept connections and never answer them, so 0 is raised to 1.
    const auto threads = std::max<std::size_t>(options.threads, 1);
    server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Address reuse only: with the default port sharing a second server on a chosen port would
    // bind without an error and take half of the connections.
    server->set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // At most 1000 requests share a connection, and one left idle for 2 s is closed; the
    // connection loop reads both values.
    server->set_keep_alive_max_count(1000);
    server->set_keep_alive_timeout(2);
    server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); });
    if (options.onAnswered) {
        // The callback is copied because options ends with the constructor. It is called on the
        // pool threads, so it must cope with several calls at once.
        server->set_logger([answered = options.onAnswered](const httplib::Request& request, const httplib::Response& response) {
            answered(request.method, request.target, response.status);
        });
    }
    port = server->Bind(options.port);
    // Checked before the thread starts, because a constructor that throws does not run its own
    // destructor and a running thread would be left unjoined.
    if (port <= 0) {
        throw std::runtime_error(options.port > 0 ? "ContentServer: cannot bind 127.0.0.1:" + std::to_string(options.port)
                                                  : "ContentServer: cannot bind a loopback port");
    }
    thread = std::thread([this] { server->listen_after_bind(); });
    // The socket listens already; stop() only works once the accept loop runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server->is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    if (!server->is_running()) {
        thread.join();
        throw std::runtime_error("ContentServer: the server did not start");
    }
}

ContentServer::Impl::~Impl() {
    stopping = true;
    stopSignal.notify_all();
    server->stop();
    thread.join();
}

// Answers one request. It is recorded first, so that it shows in the log while a delay still holds
// it back. A fault with a status then replaces the body entirely; the remaining faults only shape
// how the body is sent.
void ContentServer::Impl::Serve(const httplib::Request& request, httplib::Response& response) {
    ConnectionStream* connection = t_connection;
    Record(request, connection);
    const Fault fault = FaultFor(request.path);
    // The wait is cut short only when the server stops, and then the client gets 503.
    if (fault.headerDelay.count() > 0 && !Wait(fault.headerDelay)) {
        response.status = 503;
        return;
    }
    if (fault.status != 0) {
        response.status = fault.status;
        // Lets a fault act as a redirect: a status such as 302 together with the target address.
        if (!fault.location.empty()) response.set_header("Location", fault.location);
        response.set_content("status " + std::to_string(fault.status) + "\n", "text/plain");
        return;
    }
    // httplib cuts the answer to the requested range after this handler; a server that does not
    // know ranges sends the whole body.
    if (fault.ignoreRange) const_cast<httplib::Request&>(request).ranges.clear();
    auto body = FindBody(request.path);
    if (!body) {
        response.status = 404;
        response.set_content("not found\n", "text/plain");
        return;
    }
    SendBody(std::move(*body), fault, connection, response);
}

void ContentServer::Impl::Record(const httplib::Request& request, ConnectionStream* connection) {
    RequestRecord record;
    record.method = request.method;
    record.target = request.target;
    record.path = request.path;
    record.remotePort = request.remote_port;
    if (connection) record.headers = ParseHeaders(connection->Head());
    // The headers are parsed before the lock is taken, so other requests wait only for the short
    // update of the shared log.
    std::lock_guard lock(mutex);
    log.push_back(std::move(record));
    if (connection) {
        // Marks the request so that RequestEnded takes it off again exactly once. The flag belongs
        // to the connection's own thread and needs no lock of its own.
        connection->counted_ = true;
        peak = std::max(peak, ++inProgress);
    }
}

void ContentServer::Impl::RequestEnded(ConnectionStream& connection) {
    // A request that httplib answers without calling the handler was never counted, so it must not
    // lower the count.
    if (!connection.counted_) return;
    connection.counted_ = false;
    std::lock_guard lock(mutex);
    --inProgress;
}

// Searches from the newest fault to the oldest, so a later one overrides an earlier one for the
// same path. A times of 0 means no limit. A fault with times 2 serves two requests, going from 2
// to 1 and then to 0, where it is removed and an older match applies again.
Fault ContentServer::Impl::FaultFor(const std::string& path) {
    std::lock_guard lock(mutex);
    for (auto it = faults.rbegin(); it != faults.rend(); ++it) {
        if (!GlobMatch(it->first, path)) continue;
        // Copied before the entry may be erased, and the copy stays valid once the lock is gone.
        Fault fault = it->second;
        // A reverse iterator's base() is the element after the one it shows, so one step further
        // gives the forward iterator of this very entry.
        if (fault.times > 0 && --it->second.times == 0) faults.erase(std::next(it).base());
        return fault;
    }
    return {};
}

// Bytes in memory win over files and are found by the exact path. Otherwise the newest matching
// prefix is replaced once and the result is looked up below root. With "/cdn/" mapped to "files/",
// the path "/cdn/a.bin" leads to files/a.bin.
std::optional<Body> ContentServer::Impl::FindBody(const std::string& path) const {
    std::string mapped = path;
    {
        std::lock_guard lock(mutex);
        if (auto found = bodies.find(path); found != bodies.end()) {
            // The body shares ownership of the bytes, so AddBody may replace the entry while this
            // answer is still being sent.
            return Body{.size = found->second->size(), .memory = found->second, .file = nullptr};
        }
        for (auto it = prefixes.rbegin(); it != prefixes.rend(); ++it) {
            if (path.starts_with(it->first)) {
                mapped = it->second + path.substr(it->first.size());
                break;
            }
        }
    }
    // Without a folder only the bodies in memory are served.
    if (root.empty()) return std::nullopt;
    // The leading slash has to go, because joining an absolute path to root would discard root.
    const std::filesystem::path relative = std::filesystem::path(mapped).relative_path().lexically_normal();
    if (!StaysInside(relative)) return std::nullopt;
    const auto file = root / relative;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const auto size = std::filesystem::file_size(file, error);
    std::shared_ptr<std::FILE> handle(std::fopen(file.c_str(), "rb"), FileCloser{});
    if (error || !handle) return std::nullopt;
    return Body{.size = static_cast<std::size_t>(size), .memory = nullptr, .file = std::move(handle)};
}

// Chooses how the body goes out; the bytes themselves are read later, when httplib calls the
// provider. The limit is the first point where a fault stops the data: with 1000 bytes, closeAfter
// 400 and stallAfter 600 it is 400.
void ContentServer::Impl::SendBody(Body body, const Fault& fault, ConnectionStream* connection, httplib::Response& response) {
    const std::size_t size = body.size;
    const std::size_t limit = std::min({size, fault.closeAfter.value_or(size), fault.stallAfter.value_or(size)});
    // A slowed body is sent in pieces of a twentieth of a second: 100000 bytes per second gives
    // pieces of 5000. Below 20 bytes per second the piece would round down to 0, so it is at least
    // 1.
    const std::size_t pieceSize = fault.bytesPerSecond > 0 ? std::max<std::size_t>(fault.bytesPerSecond / 20, 1) : kPieceSize;
    if (fault.partialContent) {
        response.status = 206;
        // Describes the whole body as one range, so 1000 bytes read "bytes 0-999/1000". An empty
        // body has no last byte, hence the separate form.
        response.set_header("Content-Range", size > 0 ? "bytes 0-" + std::to_string(size - 1) + "/" + std::to_string(size)
                                                      : std::string("bytes */0"));
    }
    // A closeAfter at or beyond the size cuts nothing, so it must not lead to a reset.
    const bool cut = fault.closeAfter && *fault.closeAfter < size;
    // Captures by value because httplib calls it after this function has returned. The copies of
    // body share one file handle or one string.
    auto piece = [this, body, fault, limit, cut, pieceSize, connection](std::size_t offset, std::size_t wanted,
                                                                       httplib::DataSink& sink) {
        if (fault.stallAfter && offset >= *fault.stallAfter) {
            Wait(std::chrono::minutes(5));  // holds the connection open and silent until the server stops
            return false;
        }
        if (offset >= limit) {
            // Only marks the connection; the connection loop sends the reset once httplib has
            // given up on the request.
            if (cut && fault.reset && connection) connection->reset_ = true;
            return false;  // httplib closes the connection mid-body
        }
        // Never reads past the limit, so the next call starts exactly there and runs into the
        // stall or the close above.
        const std::size_t count = std::min({wanted, limit - offset, pieceSize});
        // Kept for each thread, so the pieces of a long body reuse one allocation.
        thread_local std::vector<char> buffer;
        buffer.resize(count);
        if (!body.Read(offset, buffer.data(), count)) return false;
        // The pause matches the piece: 5000 bytes at 100000 per second wait 50000 microseconds
        // before they are written.
        if (fault.bytesPerSecond > 0 &&
            !Wait(std::chrono::microseconds(static_cast<std::int64_t>(count * 1'000'000 / fault.bytesPerSecond)))) {
            return false;
        }
        return sink.write(buffer.data(), count);
    };
    if (size == 0 && !fault.chunked) {
        response.set_content("", "application/octet-stream");  // httplib reads a 0-length provider as "no length"
    } else if (fault.chunked) {
        // Chunked answers announce no length, so the end has to be signalled with done(). An empty
        // body gets there on the first call.
        response.set_chunked_content_provider("application/octet-stream", [piece, size](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= size) {
                sink.done();
                return true;
            }
            return piece(offset, size - offset, sink);
        });
    } else {
        // For a range request httplib starts at the offset of the range, and length is what
        // remains of it.
        response.set_content_provider(size, "application/octet-stream",
                                      [piece](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                          return piece(offset, length, sink);
                                      });
    }
}

// Gives true when the full time has passed and false when the server is stopping. The mutex is
// released during the wait, so a slowed or stalled request does not hold up the others.
bool ContentServer::Impl::Wait(std::chrono::microseconds duration) {
    std::unique_lock lock(mutex);
    return !stopSignal.wait_for(lock, duration, [this] { return stopping.load(); });
}

ContentServer::ContentServer(std::filesystem::path root) : ContentServer(std::move(root), Options{}) {}

ContentServer::ContentServer(std::filesystem::path root, Options options)
    : impl_(std::make_unique<Impl>(std::move(root), options)) {}

// Defined here because deleting the Impl needs its complete type, which only this file has.
ContentServer::~ContentServer() = default;

int ContentServer::Port() const { return impl_->port; }

std::string ContentServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

std::string ContentServer::Url(std::string_view path) const { return BaseUrl() + std::string(path); }

// A second call with the same path replaces the bytes for later requests; answers already being
// sent keep the old ones.
void ContentServer::AddBody(std::string path, std::string bytes) {
    std::lock_guard lock(impl_->mutex);
    impl_->bodies[std::move(path)] = std::make_shared<const std::string>(std::move(bytes));
}

void ContentServer::MapPrefix(std::string urlPrefix, std::string folderPrefix) {
    std::lock_guard lock(impl_->mutex);
    impl_->prefixes.emplace_back(std::move(urlPrefix), std::move(folderPrefix));
}

// Added at the end, which gives it precedence over earlier faults. The pattern has to match the
// whole request path.
void ContentServer::SetFault(std::string pattern, Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.emplace_back(std::move(pattern), std::move(fault));
}

// Answers already under way hold their own copy of the fault and carry on with it.
void ContentServer::ClearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
}

// Returns a copy made under the lock, so the caller can walk through it while new requests arrive.
std::vector<RequestRecord> ContentServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log;
}

// Compares the path literally; wildcards work for faults but not here.
std::size_t ContentServer::CountFor(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<std::size_t>(
        std::count_if(impl_->log.begin(), impl_->log.end(), [&](const RequestRecord& record) { return record.path == path; }));
}

std::size_t ContentServer::PeakConcurrent() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->peak;
}

void ContentServer::ClearLog() {
    std::lock_guard lock(impl_->mutex);
    impl_->log.clear();
    // Requests still being answered belong to the new measurement too, so the peak restarts from
    // their number and not from 0.
    impl_->peak = impl_->inProgress;
}

// The first header of that name wins. One sent with an empty value gives an empty text, which
// differs from no value for a missing header.
std::optional<std::string> RequestRecord::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (EqualNoCase(key, name)) return value;
    }
    return std::nullopt;
}

// The whole text must match: '?' stands for one character and '*' for any run, slashes included.
// With "/a*c" and "/abcc" the star first takes nothing, then "b", then "bc", after which the last
// c matches the end.
bool GlobMatch(std::string_view pattern, std::string_view text) {
    // Iterative matching with one backtrack point for the last '*'.
    std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (star != std::string_view::npos) {
            // After a mismatch the last star takes one more character and matching resumes behind
            // it. Earlier stars need no second try, since the last one can absorb whatever they
            // would have.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The text is used up here, so any pattern character left other than a star means no match.
    return p == pattern.size();
}

}  // namespace hub::test
