#pragma once

#include "distribution/BaseCustomWebRequest.hpp"
#include "engine/net/ReceiveHandler.hpp"
#include "engine/net/WebRequest.hpp"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Writes a response body straight to an open file, chunk by chunk.
class SingleStreamingDownloader final : public engine::net::ReceiveHandler {
public:
    static constexpr std::size_t kBufferSize = 65536;

    SingleStreamingDownloader(std::FILE* file, std::int32_t totalSize);

    bool ReceiveData(std::span<const std::byte> chunk) override;
    void ReceiveContentLength(std::uint64_t length) override;
    void CompleteContent() override;

    float Progress() const;
    bool IsComplete() const { return _total > 0 && _receivedLen >= _total; }
    std::int32_t Total() const { return _total; }
    std::int32_t Received() const { return _receivedLen; }

private:
    std::FILE* _fs;
    std::int32_t _total;
    std::int32_t _receivedLen = 0;
};

// Streams one large file to disk. Poll it from a routine (co_await WaitFor(request)), then
// call Dispose(): only then is the file complete on disk.
class SingleStreamingWebRequest final : public BaseCustomWebRequest {
public:
    SingleStreamingWebRequest(std::string_view webUrl, std::string_view localFile, std::int32_t totalSize);
    ~SingleStreamingWebRequest() override;

    bool KeepWaiting() override;
    float Progress() const override;
    void Dispose() override;

    const std::string& LocalFile() const { return localFile_; }
    const engine::net::WebRequest* Request() const { return _request.get(); }

private:
    std::string localFile_;
    std::vector<char> fileBuffer_;  // the one preallocated write buffer
    FileHandle _fs;
    std::unique_ptr<engine::net::WebRequest> _request;
    SingleStreamingDownloader* downloader_ = nullptr;  // owned by _request
};

}  // namespace hub
