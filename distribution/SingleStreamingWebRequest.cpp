/*
 * Streams a response body into a freshly created file. The constructor opens the file, gives it a
 * large buffer and sends the request with a handler that writes each chunk and counts the bytes.
 * KeepWaiting is then polled until it returns false and reports progress on the way. The handler
 * only borrows the FILE pointer, so disposal ends the transfer before it closes the file.
 */
#include "distribution/SingleStreamingWebRequest.hpp"

#include "engine/core/Log.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace hub {

SingleStreamingDownloader::SingleStreamingDownloader(std::FILE* file, std::int32_t totalSize)
    : ReceiveHandler(kBufferSize), _fs(file), _total(totalSize) {}

bool SingleStreamingDownloader::ReceiveData(std::span<const std::byte> chunk) {
    // An empty chunk means the transfer must not go on.
    if (chunk.empty() || !_fs) return false;
    if (std::fwrite(chunk.data(), 1, chunk.size(), _fs) != chunk.size()) {
        engine::Log::Error(std::string("SingleStreamingWebRequest: write failed: ") + std::strerror(errno));
        return false;
    }
    _receivedLen += static_cast<std::int32_t>(chunk.size());
    return true;
}

void SingleStreamingDownloader::ReceiveContentLength(std::uint64_t length) {
    // The announced length replaces the total given to the constructor, which serves until then.
    _total = static_cast<std::int32_t>(length);
}

void SingleStreamingDownloader::CompleteContent() { _receivedLen = _total; }

float SingleStreamingDownloader::Progress() const {
    // A total of 0 leaves nothing to divide by, so progress stays at 0. Otherwise 250 of 1000
    // bytes give 0.25, and a count past the total is held at 1.
    if (_total == 0) return 0.0f;
    if (_receivedLen < _total) return static_cast<float>(_receivedLen) / static_cast<float>(_total);
    return 1.0f;
}

SingleStreamingWebRequest::SingleStreamingWebRequest(std::string_view webUrl, std::string_view localFile,
                                                     std::int32_t totalSize)
    : localFile_(localFile), fileBuffer_(SingleStreamingDownloader::kBufferSize) {
    // A missing old file is no error; whether the path is usable is decided by the open that
    // follows.
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(localFile_), ignored);
    _fs.reset(std::fopen(localFile_.c_str(), "wb"));
    if (!_fs) {
        // A target that cannot be created fails the download before any request goes out.
        engine::Log::Error("SingleStreamingWebRequest cannot create " + localFile_ + ": " + std::strerror(errno));
        engine::Log::Error("SingleStreamingWebRequest fail:" + std::string(webUrl));
        _isError = true;
        return;
    }
    // The buffer has to be set before the first write and must outlive the stream: `fileBuffer_`
    // is declared before `_fs`, so it is destroyed after it.
    std::setvbuf(_fs.get(), fileBuffer_.data(), _IOFBF, fileBuffer_.size());
    _request = std::make_unique<engine::net::WebRequest>(std::string(webUrl));
    _request->SetHeader("Accept-Encoding", "");
    downloader_ = &_request->SetHandler(std::make_unique<SingleStreamingDownloader>(_fs.get(), totalSize));
    _request->Send();
}

SingleStreamingWebRequest::~SingleStreamingWebRequest() { Dispose(); }

bool SingleStreamingWebRequest::KeepWaiting() {
    if (OnProgress) OnProgress(Progress());
    if (!_request) return false;  // failed at creation, or disposed
    const long code = _request->ResponseCode();
    // A code of 0 is taken as no status yet, while a 404 fails the download at once, without
    // waiting for the rest of the body.
    if (!_request->Error().empty() || (code > 0 && code != 200)) {
        engine::Log::Error("SingleStreamingWebRequest fail:" + _request->Url());
        _isError = true;
        return false;
    }
    return !_request->IsDone();
}

float SingleStreamingWebRequest::Progress() const { return downloader_ ? downloader_->Progress() : 0.0f; }

void SingleStreamingWebRequest::Dispose() {
    // The request goes first: the handler writes into the file.
    if (_request) {
        _request->Dispose();
        _request.reset();
        // From here on Progress returns 0 instead of reaching into the released handler.
        downloader_ = nullptr;
    }
    _fs.reset();
}

}  // namespace hub
