#pragma once

#include "distribution/BaseCustomWebRequest.hpp"
#include "distribution/SpoolingHandler.hpp"
#include "engine/net/WebRequest.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace hub {

// Downloads one small file into memory. A transport error, or a finished response whose
// status is not 200, counts as an error.
class SimpleDownload final : public BaseDownloader {
public:
    // The progress argument is accepted for callers' sake and not used.
    explicit SimpleDownload(std::string_view url, std::function<void(float)> onProgress = {});
    // A body larger than `spoolThreshold` goes to `spoolFile` as it arrives instead of memory;
    // SaveTo then moves it into place.
    SimpleDownload(std::string_view url, std::filesystem::path spoolFile,
                   std::size_t spoolThreshold = SpoolingHandler::kDefaultThreshold);
    ~SimpleDownload() override;

    bool KeepWaiting() override;
    void Dispose() override;

    // The body while it is in memory (empty once spooled or disposed).
    std::span<const std::byte> Data() const;
    bool IsLoading() const { return _isLoading; }
    // Writes the body to `path` (see SpoolingHandler::SaveTo). Before Dispose() only.
    bool SaveTo(const std::filesystem::path& path, std::string& error);
    // The MD5 digest of what SaveTo wrote; empty before, or once disposed.
    std::string SavedMd5() const { return buffer_ ? buffer_->SavedMd5() : std::string(); }

    // What went wrong, for the log: the address, the status seen and the transfer's error.
    const std::string& Url() const { return _request->Url(); }
    long ResponseCode() const { return _request->ResponseCode(); }
    std::string Error() const;

private:
    bool _isLoading = false;
    std::unique_ptr<engine::net::WebRequest> _request;
    SpoolingHandler* buffer_ = nullptr;  // owned by _request
};

}  // namespace hub
