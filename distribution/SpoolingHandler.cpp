#include "distribution/SpoolingHandler.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace hub {

namespace {

namespace fs = std::filesystem;

std::string SystemError(std::string_view what, const fs::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// Opens for writing from the start; the folder is made only when it is missing, which saves a
// look at the folder for every small file.
int OpenForWriting(const fs::path& path) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags, 0644);
    if (fd < 0 && errno == ENOENT && path.has_parent_path()) {
        std::error_code ignored;
        fs::create_directories(path.parent_path(), ignored);
        fd = ::open(path.c_str(), kFlags, 0644);
    }
    return fd;
}

bool WriteAll(int fd, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

SpoolingHandler::SpoolingHandler(fs::path spoolFile, std::size_t threshold)
    : spoolFile_(std::move(spoolFile)), threshold_(threshold) {}

SpoolingHandler::~SpoolingHandler() { DropSpool(); }

void SpoolingHandler::ReceiveContentLength(std::uint64_t length) {
    if (!spoolFile_.empty() && length > threshold_) {
        StartSpooling();  // a failure shows at the first chunk
        return;
    }
    // An announced length is only a hint; a lying server must not make us reserve much.
    memory_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(length, threshold_)));
}

bool SpoolingHandler::ReceiveData(std::span<const std::byte> chunk) {
    digest_.Update(chunk);  // a check of the saved file need not read it back
    if (!spooling_ && !spoolFile_.empty() && memory_.size() + chunk.size() > threshold_ && !StartSpooling()) return false;
    if (spooling_) return Spool(chunk);
    memory_.insert(memory_.end(), chunk.begin(), chunk.end());
    return true;
}

bool SpoolingHandler::StartSpooling() {
    if (spooling_) return fd_ >= 0;
    spooling_ = true;
    fd_ = OpenForWriting(spoolFile_);
    if (fd_ < 0) {
        writeError_ = SystemError("cannot create", spoolFile_);
        return false;
    }
    created_ = true;
    const bool moved = Spool(memory_);
    std::vector<std::byte>().swap(memory_);
    return moved;
}

bool SpoolingHandler::Spool(std::span<const std::byte> bytes) {
    if (fd_ < 0) return false;
    if (WriteAll(fd_, bytes)) return true;
    writeError_ = SystemError("cannot write", spoolFile_);
    return false;
}

bool SpoolingHandler::CloseSpool() {
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) == 0) return true;
    if (writeError_.empty()) writeError_ = SystemError("cannot write", spoolFile_);
    return false;
}

void SpoolingHandler::DropSpool() {
    if (!spooling_) return;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    std::error_code ignored;
    if (created_) fs::remove(spoolFile_, ignored);
    spooling_ = false;
    created_ = false;
}

bool SpoolingHandler::SaveTo(const fs::path& path, std::string& error) {
    if (spooling_) {
        // Renamed only once closed without error, so the destination never sees a short file.
        if (!CloseSpool()) {
            error = writeError_;
            DropSpool();
            return false;
        }
        std::error_code renameError;
        fs::rename(spoolFile_, path, renameError);
        if (renameError) {
            error = "cannot move " + spoolFile_.string() + " to " + path.string() + ": " + renameError.message();
            DropSpool();
            return false;
        }
        spooling_ = false;
        created_ = false;
        savedMd5_ = digest_.Finish();
        return true;
    }
    const int fd = OpenForWriting(path);
    if (fd < 0) {
        error = SystemError("cannot create", path);
        return false;
    }
    const bool written = WriteAll(fd, memory_);
    if (!written) error = SystemError("cannot write", path);
    // A full disk or a lost network volume may only show here.
    if (::close(fd) != 0 && written) {
        error = SystemError("cannot write", path);
        return false;
    }
    if (written) savedMd5_ = digest_.Finish();
    return written;
}

}  // namespace hub
