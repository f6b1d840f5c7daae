#pragma once

#include "engine/net/ReceiveHandler.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

class Transfer;

// One GET of an http(s), "file://" or "jar:file://<archive>!/<entry>" address. Whoever creates
// it owns it (normally as a std::unique_ptr) together with its handler; destroying it disposes
// it. Progress happens in RequestEngine::Pump(); poll IsDone() once per frame. Main thread only.
//
// Results: Error() is empty unless the transfer itself failed (no connection, time-out, body
// cut short, missing local file, abort). ResponseCode() is the HTTP status as seen, whatever it
// is (0 when no response arrived); a local read reports 200 once the file or entry opened.
class WebRequest {
public:
    explicit WebRequest(std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Url() const;

    // Seconds for the whole transfer, counted from its start (time in the queue does not
    // count); 0 (the default) waits as long as it takes.
    void SetTimeout(int seconds);
    int Timeout() const;

    // Adds a request header; an empty value sends the header with no value. A name or value
    // that would break the request line is refused with a log line (returns false).
    bool SetHeader(std::string_view name, std::string_view value);

    // The body goes to `handler`; without one it is counted and dropped. Only before Send().
    template <class Handler>
    Handler& SetHandler(std::unique_ptr<Handler> handler) {
        Handler& ref = *handler;
        AttachHandler(std::move(handler));
        return ref;
    }
    ReceiveHandler* Handler() const;

    // Starts the transfer on RequestEngine::Current(). Without an engine the request ends at
    // once with an error.
    void Send();
    // Ends a queued or running transfer now, with the error "Request aborted"; the handler
    // gets nothing more. Does nothing before Send() or after the end.
    void Abort();
    // Aborts and releases the handler and every buffer. Safe to call more than once; the
    // results stay readable.
    void Dispose();

    bool IsDone() const;
    long ResponseCode() const;
    const std::string& Error() const;
    // Headers of the final response; the first value for `name` (any case).
    std::optional<std::string> ResponseHeader(std::string_view name) const;
    // Body bytes handed to the handler so far.
    std::uint64_t DownloadedBytes() const;

private:
    void AttachHandler(std::unique_ptr<ReceiveHandler> handler);

    std::shared_ptr<Transfer> transfer_;
    bool disposed_ = false;
};

}  // namespace engine::net
