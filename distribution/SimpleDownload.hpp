#pragma once

#include "distribution/BaseCustomWebRequest.hpp"
#include "engine/net/BufferHandler.hpp"
#include "engine/net/WebRequest.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace hub {

// Downloads one small file into memory. A transport error, or a finished response whose
// status is not 200, counts as an error.
class SimpleDownload final : public BaseDownloader {
public:
    // The progress argument is accepted for callers' sake and not used.
    explicit SimpleDownload(std::string_view url, std::function<void(float)> onProgress = {});
    ~SimpleDownload() override;

    bool KeepWaiting() override;
    void Dispose() override;

    std::span<const std::byte> Data() const;
    bool IsLoading() const { return _isLoading; }

private:
    bool _isLoading = false;
    std::unique_ptr<engine::net::WebRequest> _request;
    engine::net::BufferHandler* buffer_ = nullptr;  // owned by _request
};

}  // namespace hub
