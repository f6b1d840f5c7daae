#pragma once

#include "distribution/Md5Digest.hpp"
#include "engine/net/ReceiveHandler.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace hub {

// Keeps a response body in memory while it is small and spools it to a file once it outgrows
// the threshold, so that a download's memory stays flat whatever the file's size. SaveTo puts
// the body at its destination either way; a spool file that was never saved is deleted.
class SpoolingHandler final : public engine::net::ReceiveHandler {
public:
    static constexpr std::size_t kDefaultThreshold = 256 * 1024;

    // Without a spool file the whole body stays in memory.
    explicit SpoolingHandler(std::filesystem::path spoolFile = {}, std::size_t threshold = kDefaultThreshold);
    ~SpoolingHandler() override;

    bool ReceiveData(std::span<const std::byte> chunk) override;
    void ReceiveContentLength(std::uint64_t length) override;

    // The body so far while it is held in memory; empty once it went to the spool file.
    std::span<const std::byte> Data() const { return memory_; }
    bool Spooled() const { return spooling_; }
    // Why the spool file could not be written; empty when nothing went wrong.
    const std::string& WriteError() const { return writeError_; }
    // The MD5 digest of the body, once SaveTo succeeded; empty before.
    const std::string& SavedMd5() const { return savedMd5_; }

    // Writes the body to `path`, replacing a file there, and checks that it reached the disk
    // (a full disk may only show when the file is closed). On failure `error` says why; a
    // spooled body is moved only once it is whole, so `path` then keeps what it held.
    bool SaveTo(const std::filesystem::path& path, std::string& error);

private:
    bool StartSpooling();
    bool Spool(std::span<const std::byte> bytes);
    bool CloseSpool();
    void DropSpool();

    std::filesystem::path spoolFile_;
    std::size_t threshold_;
    std::vector<std::byte> memory_;
    int fd_ = -1;
    bool spooling_ = false;
    bool created_ = false;  // the spool file is ours to delete
    std::string writeError_;
    Md5Digest digest_;
    std::string savedMd5_;
};

}  // namespace hub
