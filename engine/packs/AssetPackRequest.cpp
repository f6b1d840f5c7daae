/*
 * Starts a web transfer on construction and turns its finished body into an asset pack when asked.
 * The order is to wait for IsDone, check Error, then call GetAssetPack. That call copies the
 * received bytes into the pack loader and keeps a handle to the result, so the pack can outlive
 * this request.
 */
#include "engine/packs/AssetPackRequest.hpp"

#include "engine/core/Log.hpp"
#include "engine/net/BufferHandler.hpp"
#include "engine/net/WebRequest.hpp"

#include <vector>

namespace engine {

namespace {
std::uint64_t g_started = 0;
}  // namespace

AssetPackRequest::AssetPackRequest(std::string url) : url_(std::move(url)), request_(std::make_unique<net::WebRequest>(url_)) {
    // The request owns the handler and buffer_ only borrows it, which is why Dispose clears the
    // pointer.
    buffer_ = &request_->SetHandler(std::make_unique<net::BufferHandler>());
    ++g_started;
    request_->Send();
}

AssetPackRequest::~AssetPackRequest() = default;

std::uint64_t AssetPackRequest::StartedCount() { return g_started; }

bool AssetPackRequest::IsDone() const { return !request_ || request_->IsDone(); }

std::string AssetPackRequest::Error() const {
    if (!request_) return "Request disposed";
    if (!request_->IsDone()) return {};
    if (!request_->Error().empty()) return request_->Error();
    const long code = request_->ResponseCode();
    // A code of 0 is not a failure here; 204 passes and 404 gives "HTTP/1.1 404".
    if (code != 0 && (code < 200 || code > 299)) return "HTTP/1.1 " + std::to_string(code);
    return {};
}

AssetPack* AssetPackRequest::GetAssetPack() {
    // The load is tried once; later calls return the handle's current target, null after an
    // unload.
    if (packTried_) return pack_.Get();
    if (!request_ || !request_->IsDone() || !Error().empty() || !buffer_) return nullptr;
    packTried_ = true;
    if (!buffer_->IsComplete()) {
        packError_ = "the body did not arrive in full";
    } else {
        auto data = buffer_->Data();
        std::vector<std::byte> bytes(data.begin(), data.end());
        pack_ = AssetPack::LoadFromMemory(std::move(bytes), url_, &packError_);
    }
    if (!pack_) Log::Error("AssetPack " + url_ + ": the data holds no asset pack: " + packError_);
    return pack_.Get();
}

void AssetPackRequest::Dispose() {
    if (request_) request_->Dispose();
    buffer_ = nullptr;
}

}  // namespace engine
