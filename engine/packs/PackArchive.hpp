#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_file;

namespace engine {

// A zip archive read from bytes held in memory. Entry data is checked against its CRC when
// read, so damage inside an entry is found then; damage to the archive's directory is found
// at Open.
class PackArchive {
public:
    static constexpr std::size_t kDefaultMaxEntryBytes = std::size_t{64} << 20;
    // Deflate cannot expand data more than about 1032 times: the most an entry can really hold.
    static constexpr std::size_t kMaxExpansion = 1032;

    // Null with `error` set when the bytes are no readable zip archive.
    static std::unique_ptr<PackArchive> Open(std::vector<std::byte> bytes, std::string& error);
    ~PackArchive();
    PackArchive(const PackArchive&) = delete;
    PackArchive& operator=(const PackArchive&) = delete;

    bool Contains(std::string_view entry) const;
    // The whole entry; null with `error` set when it is missing or damaged, or when it holds
    // (or its header claims) more than `maxBytes`.
    std::optional<std::vector<std::byte>> Read(std::string_view entry, std::string& error,
                                               std::size_t maxBytes = kDefaultMaxEntryBytes) const;
    std::size_t ByteSize() const { return bytes_.size(); }

private:
    PackArchive(std::vector<std::byte> bytes, zip* archive) : bytes_(std::move(bytes)), archive_(archive) {}

    // Null when the entry read to its end, its size and CRC as declared; else the reason.
    static const char* ReadAll(zip_file* file, std::size_t declared, std::vector<std::byte>& data);

    std::vector<std::byte> bytes_;  // libzip reads from these without copying
    zip* archive_;
};

}  // namespace engine
