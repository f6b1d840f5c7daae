/*
 * Fetches one archive to disk in three stages: hash what is already there, transfer the rest, then
 * compare the result with the meta. The constructor picks the first stage, and KeepWaiting
 * advances it one step per poll until it reaches Done. Received chunks come back through
 * ArchiveWriter into Write, which updates the file, the running digest and onDisk_ together. Those
 * three must describe the same bytes, because a resumed transfer carries on from the digest of the
 * hashed prefix. Write can only refuse a chunk and leave a reason; Watch turns that into a failure
 * on a later poll.
 */
#include "distribution/ArchiveDownload.hpp"

#include "engine/core/Log.hpp"
#include "engine/net/ReceiveHandler.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace hub {

namespace fs = std::filesystem;

// Hands the body to the download; the request owns it, the download outlives the request.
class ArchiveWriter final : public engine::net::ReceiveHandler {
public:
    explicit ArchiveWriter(ArchiveDownload& owner) : ReceiveHandler(SingleStreamingDownloader::kBufferSize), owner_(owner) {}
    bool ReceiveData(std::span<const std::byte> chunk) override { return owner_.Write(chunk); }

private:
    ArchiveDownload& owner_;
};

namespace {

constexpr std::size_t kHashReadSize = 256 * 1024;

// A size that cannot be read counts as 0, so Inspect treats the file as empty and starts from the
// beginning.
std::uint64_t SizeOnDisk(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

void Remove(const std::string& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

// "bytes 100-199/200" starts at 100.
bool RangeStartsAt(const std::optional<std::string>& header, std::uint64_t offset) {
    // The hyphen after the offset makes the match exact: an offset of 10 must not accept a header
    // starting "bytes 100-".
    return header && header->starts_with("bytes " + std::to_string(offset) + "-");
}

}  // namespace

ArchiveDownload::ArchiveDownload(std::string url, std::string localFile, std::optional<ZipMeta> meta,
                                 DownloadSettings settings)
    : url_(std::move(url)), localFile_(std::move(localFile)), meta_(std::move(meta)), settings_(std::move(settings)),
      fileBuffer_(SingleStreamingDownloader::kBufferSize) {
    if (meta_) expected_ = meta_->Size();
    Inspect();
}

// Disposing here closes the file while fileBuffer_ still exists. Members are destroyed in reverse
// order, so the buffer would otherwise go before file_, whose closing flush reads from it.
ArchiveDownload::~ArchiveDownload() { Dispose(); }

void ArchiveDownload::Inspect() {
    onDisk_ = Exists(localFile_) ? SizeOnDisk(localFile_) : 0;
    // Bytes on disk are worth hashing only when the meta can tell whether they belong.
    if (!meta_ || onDisk_ == 0 || onDisk_ > meta_->Size()) {
        Begin(0);
        return;
    }
    stage_ = Stage::Hashing;
}

// Hashes up to one frame's budget and reopens the file at hashed_ on each call. With a budget of
// 600000 bytes the reads are 262144, 262144 and 75712. Returns false only when the file is already
// complete; if Begin fails, the result is still true and the next poll finds Done.
bool ArchiveDownload::HashPiece() {
    std::ifstream in(localFile_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(hashed_));
    std::vector<char> buffer(kHashReadSize);
    // A budget of 0 would never advance hashed_, and the polling would not end.
    std::size_t budget = std::max<std::size_t>(settings_.hashBytesPerFrame, 1);
    while (hashed_ < onDisk_ && budget > 0 && in) {
        const auto want = static_cast<std::streamsize>(std::min<std::uint64_t>({buffer.size(), budget, onDisk_ - hashed_}));
        in.read(buffer.data(), want);
        const auto got = in.gcount();
        if (got <= 0) break;
        digest_->Update(std::as_bytes(std::span(buffer.data(), static_cast<std::size_t>(got))));
        hashed_ += static_cast<std::uint64_t>(got);
        budget -= static_cast<std::size_t>(got);
    }
    if (hashed_ < onDisk_ && !in) {
        // Unreadable: start over rather than trust it.
        Remove(localFile_);
        digest_ = std::make_unique<Md5Digest>();
        Begin(0);
        return true;
    }
    if (hashed_ < onDisk_) return true;
    if (onDisk_ == meta_->Size()) {
        if (digest_->Finish() == meta_->Md5()) {
            alreadyComplete_ = true;
            stage_ = Stage::Done;
            return false;
        }
        Remove(localFile_);
        digest_ = std::make_unique<Md5Digest>();
        Begin(0);
        return true;
    }
    // The digest is left unfinished on purpose: it holds the prefix, and Write adds the new bytes
    // to it.
    Begin(onDisk_);
    return true;
}

void ArchiveDownload::Begin(std::uint64_t offset) {
    stage_ = Stage::Transferring;
    resumedFrom_ = offset;
    onDisk_ = offset;
    if (offset == 0) Remove(localFile_);
    // Append mode keeps the hashed prefix; at offset 0 the file is created empty.
    file_.reset(std::fopen(localFile_.c_str(), offset > 0 ? "ab" : "wb"));
    if (!file_) {
        Fail("cannot create " + localFile_ + ": " + std::strerror(errno), false);
        return;
    }
    // The buffer has to be set before the first read or write on the stream.
    std::setvbuf(file_.get(), fileBuffer_.data(), _IOFBF, fileBuffer_.size());
    request_ = std::make_unique<engine::net::WebRequest>(url_);
    request_->SetHeader("Accept-Encoding", "");
    if (offset > 0) request_->SetHeader("Range", "bytes=" + std::to_string(offset) + "-");
    request_->SetHandler(std::make_unique<ArchiveWriter>(*this));
    lastBytes_ = 0;
    lastByteTime_ = std::chrono::steady_clock::now();
    request_->Send();
}

bool ArchiveDownload::Write(std::span<const std::byte> chunk) {
    if (chunk.empty() || !file_) return false;
    const long code = request_->ResponseCode();
    // True only until the first chunk is stored, so the reply to a range request is judged once,
    // before anything is appended. For an offset of 1000, "bytes 1000-4999/5000" passes, while
    // "bytes 0-4999/5000" is refused because its bytes would land in the wrong place.
    if (resumedFrom_ > 0 && onDisk_ == resumedFrom_) {
        if (code == 200) {
            // This clears resumedFrom_, so later chunks of the same reply take the other branch
            // and need status 200.
            Restart();
        } else if (code != 206 || !RangeStartsAt(request_->ResponseHeader("Content-Range"), resumedFrom_)) {
            reason_ = "HTTP " + std::to_string(code) + " with Content-Range " +
                      request_->ResponseHeader("Content-Range").value_or("(none)") + " for a range from " +
                      std::to_string(resumedFrom_);
            return false;
        }
    } else if (code != 200 && !(code == 206 && resumedFrom_ > 0)) {
        reason_ = "HTTP " + std::to_string(code);
        return false;
    }
    if (std::fwrite(chunk.data(), 1, chunk.size(), file_.get()) != chunk.size()) {
        reason_ = std::string("write failed: ") + std::strerror(errno);
        return false;
    }
    if (meta_) digest_->Update(chunk);
    onDisk_ += chunk.size();
    return true;
}

void ArchiveDownload::Restart() {
    engine::Log::Info("Download... the server sent the whole file, starting over: " + url_);
    file_.reset(std::fopen(localFile_.c_str(), "wb"));
    if (file_) std::setvbuf(file_.get(), fileBuffer_.data(), _IOFBF, fileBuffer_.size());
    digest_ = std::make_unique<Md5Digest>();
    resumedFrom_ = 0;
    onDisk_ = 0;
}

// Any change in the byte count restarts the clock. A time-out of 0 or less turns the check off.
bool ArchiveDownload::Stalled() {
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t bytes = request_->DownloadedBytes();
    if (bytes != lastBytes_) {
        lastBytes_ = bytes;
        lastByteTime_ = now;
        return false;
    }
    return settings_.stallTimeoutSeconds > 0 &&
           std::chrono::duration<double>(now - lastByteTime_).count() >= settings_.stallTimeoutSeconds;
}

bool ArchiveDownload::Watch() {
    const long code = request_->ResponseCode();
    // Code 0 means that no status has arrived yet. A 206 is acceptable only while a resumed
    // transfer is in force.
    const bool statusOk = code == 0 || code == 200 || (code == 206 && resumedFrom_ > 0);
    if (!request_->Error().empty() || !statusOk) {
        // The reason left by Write comes first, since it says why the chunk was refused.
        const std::string why = !reason_.empty() ? reason_ : !request_->Error().empty() ? request_->Error()
                                                                                         : "HTTP " + std::to_string(code);
        // A connection that dropped leaves bytes the next attempt can continue.
        Fail(why, statusOk && reason_.empty());
        return false;
    }
    if (Stalled()) {
        request_->Abort();
        Fail("no bytes for " + std::to_string(static_cast<int>(settings_.stallTimeoutSeconds)) + " s", true);
        return false;
    }
    if (!request_->IsDone()) return true;
    Finish();
    return false;
}

void ArchiveDownload::Finish() {
    request_->Dispose();
    // The handle gives up the file so that fclose runs once and its result can be checked:
    // buffered bytes may fail to reach the disk only at this point.
    std::FILE* file = file_.release();
    const bool closed = std::fclose(file) == 0;
    if (!closed) {
        Fail(std::string("cannot write ") + localFile_ + ": " + std::strerror(errno), false);
        return;
    }
    if (meta_) {
        const std::string md5 = digest_->Finish();
        if (onDisk_ != meta_->Size() || md5 != meta_->Md5()) {
            Fail("the archive does not match its meta (" + std::to_string(onDisk_) + " bytes, MD5 " + md5 + ", expected " +
                     std::to_string(meta_->Size()) + " bytes, MD5 " + meta_->Md5() + ")",
                 false);
            return;
        }
    }
    stage_ = Stage::Done;
}

// Closes the file before deciding its fate. Bytes stay only if the caller allows it and the count
// lies strictly between 0 and the meta's size: with a size of 5000, 3000 bytes are kept, while 0
// or 5000 are deleted.
void ArchiveDownload::Fail(std::string reason, bool keepBytes) {
    reason_ = std::move(reason);
    _isError = true;
    stage_ = Stage::Done;
    if (request_) request_->Dispose();
    file_.reset();
    const bool checkable = meta_ && onDisk_ > 0 && onDisk_ < meta_->Size();
    if (!(keepBytes && checkable)) Remove(localFile_);
    engine::Log::Error("SingleStreamingWebRequest fail:" + url_ + " (" + reason_ + ")");
}

bool ArchiveDownload::KeepWaiting() {
    switch (stage_) {
        case Stage::Hashing:
            return HashPiece();
        case Stage::Transferring: {
            // Progress is reported after the step, so the last call of a successful transfer gives
            // 1.
            const bool waiting = Watch();
            if (OnProgress) OnProgress(Progress());
            return waiting;
        }
        case Stage::Done:
            break;
    }
    return false;
}

// Without a size from the meta, the Content-Length header supplies the total: 2000 bytes of 8000
// give 0.25. With neither, the result stays 0 until the download succeeds.
float ArchiveDownload::Progress() const {
    if (alreadyComplete_ || (stage_ == Stage::Done && !_isError)) return 1.0f;
    std::uint64_t total = expected_;
    if (total == 0 && request_) {
        if (auto length = request_->ResponseHeader("Content-Length")) total = std::strtoull(length->c_str(), nullptr, 10) + resumedFrom_;
    }
    if (total == 0) return 0.0f;
    return static_cast<float>(std::min<double>(1.0, static_cast<double>(onDisk_) / static_cast<double>(total)));
}

// The request goes first because its handler refers to this object and writes to file_. A partial
// file is left on disk, and repeated calls do nothing more.
void ArchiveDownload::Dispose() {
    if (request_) {
        request_->Dispose();
        request_.reset();
    }
    file_.reset();
}

}  // namespace hub
