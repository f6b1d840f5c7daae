#pragma once

#include "engine/net/ReceiveHandler.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

class RequestEngine;

using HeaderList = std::vector<std::pair<std::string, std::string>>;

enum class TransferState { Unsent, Queued, Running, Done };

// The state of one request shared by its WebRequest and the request engine. The transport
// stages what arrives (length, bytes, end); Deliver() hands it to the handler outside of any
// libcurl call, so handler code may abort or dispose requests freely. Main thread only.
class Transfer {
public:
    // Staging stops taking bytes beyond this until the handler has had them.
    static constexpr std::size_t kStagingLimit = 1024 * 1024;

    explicit Transfer(std::string url) : url_(std::move(url)) {}

    // Settings, read when the transfer starts.
    const std::string& Url() const { return url_; }
    int timeoutSeconds = 0;
    HeaderList headers;
    std::unique_ptr<ReceiveHandler> handler;

    // Results.
    TransferState State() const { return state_; }
    bool IsDone() const { return state_ == TransferState::Done; }
    long responseCode = 0;
    HeaderList responseHeaders;
    const std::string& Error() const { return error_; }
    std::uint64_t Delivered() const { return delivered_; }

    // The engine moves it along.
    void MarkQueued(RequestEngine& engine);
    void MarkRunning() { state_ = TransferState::Running; }
    RequestEngine* Engine() const { return engine_; }
    void DetachEngine() { engine_ = nullptr; }

    // The transport's side.
    void StageLength(std::uint64_t length) { pendingLength_ = length; }
    // Takes the bytes unless staging is full (then the transport pauses and offers them again).
    bool StageBytes(std::span<const std::byte> bytes);
    bool HasRoom() const { return staged_.size() < kStagingLimit; }
    bool HasStaged() const { return pendingLength_.has_value() || !staged_.empty(); }
    // The transport is finished; the transfer is done once the handler had everything.
    void StageEnd(std::string error);
    bool TransportEnded() const { return ended_; }

    // Hands staged data to the handler. Returns true when anything happened.
    bool Deliver();

    // Ends the transfer now with `error`; staged data is dropped and the engine lets go of it.
    void Abort(std::string error);
    // Aborts and releases the handler.
    void Dispose();

private:
    bool DeliverLength();
    bool DeliverBytes();
    void Finish(std::string error);
    void ReleaseBuffers();

    std::string url_;
    TransferState state_ = TransferState::Unsent;
    std::string error_;
    std::uint64_t delivered_ = 0;
    RequestEngine* engine_ = nullptr;

    std::optional<std::uint64_t> pendingLength_;
    std::vector<std::byte> staged_;
    bool ended_ = false;
    std::string endError_;

    bool delivering_ = false;  // a handler call is on the stack
    bool disposed_ = false;
};

}  // namespace engine::net
