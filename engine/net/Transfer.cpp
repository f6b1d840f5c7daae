/*
 * Holds what a transport has received until the engine delivers it to the request's handler. The
 * Stage methods store bytes and the end; Deliver() then passes on the length, the bytes and the
 * completion, in that order. Handlers may call Abort() or Dispose() from inside a delivery, so
 * IsDone() is tested again after handler calls, and freeing buffers and handler waits until the
 * delivery is over.
 */
#include "engine/net/Transfer.hpp"

#include "engine/core/GuardedCall.hpp"
#include "engine/core/Log.hpp"
#include "engine/net/RequestEngine.hpp"

#include <algorithm>
#include <exception>

namespace engine::net {

void Transfer::MarkQueued(RequestEngine& engine) {
    engine_ = &engine;
    state_ = TransferState::Queued;
}

bool Transfer::StageBytes(std::span<const std::byte> bytes) {
    // One offer beyond the limit is taken whole so that an empty staging area never refuses.
    if (!staged_.empty() && staged_.size() + bytes.size() > kStagingLimit) return false;
    staged_.insert(staged_.end(), bytes.begin(), bytes.end());
    return true;
}

void Transfer::StageEnd(std::string error) {
    ended_ = true;
    endError_ = std::move(error);
}

bool Transfer::Deliver() {
    if (IsDone()) return false;
    // While this is set, Abort() and Dispose() leave staged_ and the handler alone, because both
    // are in use further up the call stack.
    delivering_ = true;
    bool progressed = false;
    std::string error;
    const bool ok = CatchAll(
        [&] {
            progressed = DeliverLength();
            if (!IsDone()) progressed = DeliverBytes() || progressed;
            // The end waits for the last staged byte, so a handler sees the whole body before
            // CompleteContent(), and bytes that came before an error are still delivered.
            if (!IsDone() && ended_ && staged_.empty()) {
                if (endError_.empty() && handler) handler->CompleteContent();
                if (!IsDone()) Finish(std::move(endError_));
                progressed = true;
            }
        },
        error);
    if (!ok) {
        // Handler code must not take the frame loop down with it.
        Log::Error("Download handler of " + url_ + " failed: " + error);
        Abort("Download handler failed: " + error);
        progressed = true;
    }
    delivering_ = false;
    if (IsDone()) ReleaseBuffers();
    if (disposed_) handler.reset();
    return progressed;
}

bool Transfer::DeliverLength() {
    if (!pendingLength_) return false;
    const auto length = *pendingLength_;
    // Reset before the handler is called, so the length is announced once.
    pendingLength_.reset();
    if (handler) handler->ReceiveContentLength(length);
    return true;
}

bool Transfer::DeliverBytes() {
    if (staged_.empty()) return false;
    // With the default chunk size of 65536, 150000 staged bytes go out as 65536, 65536 and 18928.
    const std::size_t step = handler ? handler->ChunkSize() : staged_.size();
    for (std::size_t offset = 0; offset < staged_.size() && !IsDone();) {
        const auto size = std::min(step, staged_.size() - offset);
        const std::span<const std::byte> chunk(staged_.data() + offset, size);
        offset += size;
        delivered_ += size;
        if (handler && !handler->ReceiveData(chunk) && !IsDone()) Abort("Download handler stopped the transfer");
    }
    if (!IsDone()) staged_.clear();
    return true;
}

void Transfer::Abort(std::string error) {
    // The first end wins; a later abort does not replace its error.
    if (IsDone()) return;
    Finish(std::move(error));
    if (!delivering_) ReleaseBuffers();
}

void Transfer::Dispose() {
    Abort("Request disposed");
    disposed_ = true;
    if (!delivering_) handler.reset();
}

void Transfer::Finish(std::string error) {
    // Marked done before the engine is told, so its next sweep finds the transfer finished.
    state_ = TransferState::Done;
    error_ = std::move(error);
    // The engine drops its transport for this transfer now; nothing arrives after the end.
    if (engine_) engine_->Release(*this);
}

void Transfer::ReleaseBuffers() {
    pendingLength_.reset();
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<std::byte>().swap(staged_);
}

}  // namespace engine::net
