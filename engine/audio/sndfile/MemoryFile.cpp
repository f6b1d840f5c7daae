/*
 * Gives a byte span file-like seeking and reading; the bytes are borrowed and must outlive it.
 */
#include "engine/audio/sndfile/MemoryFile.hpp"

#include <algorithm>
#include <cstring>

namespace engine {

long long MemoryFile::Seek(long long offset, int whence) {
    long long base = 0;
    if (whence == 1) base = position_;
    if (whence == 2) base = Size();
    const long long target = base + offset;
    // The end itself is a valid target, and a refused seek leaves the position alone.
    if (target < 0 || target > Size()) return -1;
    position_ = target;
    return position_;
}

long long MemoryFile::Read(void* into, long long count) {
    // With 10 bytes, position 8 and count 5, this gives 2; at the end it gives 0.
    const long long n = std::clamp<long long>(Size() - position_, 0, std::max<long long>(count, 0));
    if (n > 0) std::memcpy(into, bytes_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

}  // namespace engine
