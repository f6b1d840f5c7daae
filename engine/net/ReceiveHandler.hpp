#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace engine::net {

// Receives the body of a response. The request engine calls it on the main thread, inside
// RequestEngine::Pump(), in this order: ReceiveContentLength once when the length is known
// (before the first chunk), ReceiveData for every chunk, and CompleteContent once when the body
// ended without error. A failed or aborted transfer gets no CompleteContent.
//
// A chunk is a view valid only during the call and never longer than ChunkSize(), so a
// handler can pass it on through one fixed buffer of that size; the engine never collects a
// whole body for it. Handlers may abort, dispose or send requests from inside these calls.
class ReceiveHandler {
public:
    static constexpr std::size_t kDefaultChunkSize = 64 * 1024;

    explicit ReceiveHandler(std::size_t chunkSize = kDefaultChunkSize) : chunkSize_(std::max<std::size_t>(chunkSize, 1)) {}
    virtual ~ReceiveHandler() = default;
    ReceiveHandler(const ReceiveHandler&) = delete;
    ReceiveHandler& operator=(const ReceiveHandler&) = delete;

    // Returning false stops the transfer; the request then ends with an error.
    virtual bool ReceiveData(std::span<const std::byte> chunk) = 0;
    virtual void ReceiveContentLength(std::uint64_t length) { (void)length; }
    virtual void CompleteContent() {}

    std::size_t ChunkSize() const { return chunkSize_; }

private:
    std::size_t chunkSize_;
};

}  // namespace engine::net
