#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace engine {

// A zip archive read from bytes held in memory. Entry data is checked against its CRC when
// read, so damage inside an entry is found then; damage to the archive's directory is found
// at Open.
class PackArchive {
public:
    // Null with `error` set when the bytes are no readable zip archive.
    static std::unique_ptr<PackArchive> Open(std::vector<std::byte> bytes, std::string& error);
    ~PackArchive();
    PackArchive(const PackArchive&) = delete;
    PackArchive& operator=(const PackArchive&) = delete;

    bool Contains(std::string_view entry) const;
    // The whole entry; null with `error` set when it is missing or damaged.
    std::optional<std::vector<std::byte>> Read(std::string_view entry, std::string& error) const;
    std::size_t ByteSize() const { return bytes_.size(); }

private:
    PackArchive(std::vector<std::byte> bytes, zip* archive) : bytes_(std::move(bytes)), archive_(archive) {}

    std::vector<std::byte> bytes_;  // libzip reads from these without copying
    zip* archive_;
};

}  // namespace engine
