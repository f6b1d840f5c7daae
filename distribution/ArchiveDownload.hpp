#pragma once

#include "distribution/BaseCustomWebRequest.hpp"
#include "distribution/DownloadSettings.hpp"
#include "distribution/Md5Digest.hpp"
#include "distribution/SingleStreamingWebRequest.hpp"
#include "distribution/ZipMeta.hpp"
#include "engine/net/WebRequest.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hub {

class ArchiveWriter;

// Streams one archive to disk and checks it against its zip meta. Poll it once a frame
// (co_await WaitFor(download)), then Dispose().
//
// With a meta, what is on disk already is hashed first, a piece per frame: a file that
// matches is complete and nothing is fetched; a shorter one is continued with a range request
// (a server that answers the whole file instead gets it written from the start); anything
// else is replaced. The whole file must match the meta's size and MD5 at the end, or it is
// deleted. A transfer that receives nothing for the stall time-out is aborted. A transfer cut
// short leaves its bytes on disk for the next attempt when the meta makes them checkable;
// every other failure deletes the file.
class ArchiveDownload final : public BaseCustomWebRequest {
public:
    ArchiveDownload(std::string url, std::string localFile, std::optional<ZipMeta> meta, DownloadSettings settings);
    ~ArchiveDownload() override;
    ArchiveDownload(const ArchiveDownload&) = delete;
    ArchiveDownload& operator=(const ArchiveDownload&) = delete;

    bool KeepWaiting() override;
    float Progress() const override;
    void Dispose() override;

    // The file on disk matched the meta: nothing was fetched.
    bool AlreadyComplete() const { return alreadyComplete_; }
    // Where the transfer started in the file (more than 0 when it continued one).
    std::uint64_t ResumedFrom() const { return resumedFrom_; }
    // Why it failed, for the log.
    const std::string& Reason() const { return reason_; }

private:
    friend class ArchiveWriter;
    enum class Stage { Hashing, Transferring, Done };

    void Inspect();
    bool HashPiece();
    void Begin(std::uint64_t offset);
    bool Watch();
    void Finish();
    void Fail(std::string reason, bool keepBytes);
    void Restart();  // a server that ignored the range: the file starts over
    bool Write(std::span<const std::byte> chunk);
    bool Stalled();

    std::string url_;
    std::string localFile_;
    std::optional<ZipMeta> meta_;
    DownloadSettings settings_;
    Stage stage_ = Stage::Hashing;
    std::unique_ptr<Md5Digest> digest_ = std::make_unique<Md5Digest>();
    FileHandle file_;
    std::vector<char> fileBuffer_;
    std::uint64_t hashed_ = 0;
    std::uint64_t onDisk_ = 0;
    std::uint64_t resumedFrom_ = 0;
    std::uint64_t expected_ = 0;  // the whole file's size, when known
    std::unique_ptr<engine::net::WebRequest> request_;
    std::uint64_t lastBytes_ = 0;
    std::chrono::steady_clock::time_point lastByteTime_{};
    bool alreadyComplete_ = false;
    std::string reason_;
};

}  // namespace hub
