#pragma once

#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/packs/AssetPack.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

namespace net {
class BufferHandler;
class WebRequest;
}  // namespace net

// A web request whose body is read as an asset pack: "file://", "jar:file://<archive>!/<entry>"
// and http(s) addresses alike. Routines wait on it (it is a WaitObject); once done, Error()
// tells whether the transfer failed and GetAssetPack() loads the pack from the data, on the
// first ask. Data that holds no pack gives null (and an error line). Destroying or disposing
// the request before the pack was asked for discards the data. Main thread only.
class AssetPackRequest : public WaitObject {
public:
    explicit AssetPackRequest(std::string url);
    ~AssetPackRequest() override;
    AssetPackRequest(const AssetPackRequest&) = delete;
    AssetPackRequest& operator=(const AssetPackRequest&) = delete;

    bool KeepWaiting() override { return !IsDone(); }
    bool IsDone() const;
    const std::string& Url() const { return url_; }
    // Empty unless the transfer failed; an HTTP status other than 2xx counts as a failure.
    std::string Error() const;
    AssetPack* GetAssetPack();
    // Why the data held no pack (after GetAssetPack gave null).
    const std::string& PackError() const { return packError_; }
    void Dispose();

    // Requests started in this process, for diagnostics and benchmarks.
    static std::uint64_t StartedCount();

private:
    std::string url_;
    std::unique_ptr<net::WebRequest> request_;
    net::BufferHandler* buffer_ = nullptr;
    Handle<AssetPack> pack_;
    bool packTried_ = false;
    std::string packError_;
};

}  // namespace engine
