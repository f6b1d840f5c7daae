#include "distribution/SimpleDownload.hpp"

namespace hub {

SimpleDownload::SimpleDownload(std::string_view url, std::function<void(float)> /*onProgress*/)
    : _isLoading(true), _request(std::make_unique<engine::net::WebRequest>(std::string(url))) {
    _request->SetHeader("Accept-Encoding", "");
    buffer_ = &_request->SetHandler(std::make_unique<engine::net::BufferHandler>());
    _request->Send();
}

SimpleDownload::~SimpleDownload() { Dispose(); }

bool SimpleDownload::KeepWaiting() {
    if (!_request) {
        _isLoading = false;
        return false;
    }
    if (_request->IsDone()) {
        _isLoading = false;
        _isError = !_request->Error().empty() || _request->ResponseCode() != 200;
        return false;
    }
    return _isLoading;
}

void SimpleDownload::Dispose() {
    // Releasing the request aborts a running transfer and frees the body.
    _request.reset();
    buffer_ = nullptr;
}

std::span<const std::byte> SimpleDownload::Data() const {
    return buffer_ ? buffer_->Data() : std::span<const std::byte>{};
}

}  // namespace hub
