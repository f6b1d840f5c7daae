/*
 * Sends its request from the constructor and is then polled through KeepWaiting until that returns
 * false. The body sits in a SpoolingHandler owned by the request, and `buffer_` only borrows it.
 * Disposal nulls that pointer, which is how the other methods recognise a disposed download, so
 * the body must be saved first.
 */
#include "distribution/SimpleDownload.hpp"

namespace hub {

SimpleDownload::SimpleDownload(std::string_view url, std::function<void(float)> /*onProgress*/)
    : SimpleDownload(url, std::filesystem::path{}) {}

SimpleDownload::SimpleDownload(std::string_view url, std::filesystem::path spoolFile, std::size_t spoolThreshold)
    : _isLoading(true), _request(std::make_unique<engine::net::WebRequest>(std::string(url))) {
    _request->SetHeader("Accept-Encoding", "");
    buffer_ = &_request->SetHandler(std::make_unique<SpoolingHandler>(std::move(spoolFile), spoolThreshold));
    _request->Send();
}

SimpleDownload::~SimpleDownload() { Dispose(); }

bool SimpleDownload::KeepWaiting() {
    if (!buffer_) {
        _isLoading = false;
        return false;
    }
    if (_request->IsDone()) {
        _isLoading = false;
        // The error flag is settled only on a poll that finds the request done; a 404 that arrives
        // without a transport error still sets it.
        _isError = !_request->Error().empty() || _request->ResponseCode() != 200;
        return false;
    }
    return _isLoading;
}

void SimpleDownload::Dispose() {
    // Releasing the handler aborts a running transfer and frees the body; the results stay.
    _request->Dispose();
    buffer_ = nullptr;
}

std::span<const std::byte> SimpleDownload::Data() const {
    return buffer_ ? buffer_->Data() : std::span<const std::byte>{};
}

bool SimpleDownload::SaveTo(const std::filesystem::path& path, std::string& error) {
    if (!buffer_) {
        error = "the download was disposed";
        return false;
    }
    return buffer_->SaveTo(path, error);
}

std::string SimpleDownload::Error() const {
    // A failed spool write makes the handler refuse the chunk, so its message is the cause and
    // goes ahead of the transfer's own error.
    if (buffer_ && !buffer_->WriteError().empty()) return buffer_->WriteError();
    return _request->Error();
}

}  // namespace hub
