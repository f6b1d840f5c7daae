#pragma once

#include <cstddef>
#include <span>

namespace engine {

// A read-only view of bytes with a position, for the decoder's virtual file functions.
class MemoryFile {
public:
    explicit MemoryFile(std::span<const std::byte> bytes) : bytes_(bytes) {}

    long long Size() const { return static_cast<long long>(bytes_.size()); }
    long long Tell() const { return position_; }
    // whence: 0 from the start, 1 from here, 2 from the end; a target outside is refused (-1).
    long long Seek(long long offset, int whence);
    long long Read(void* into, long long count);

private:
    std::span<const std::byte> bytes_;
    long long position_ = 0;
};

}  // namespace engine
