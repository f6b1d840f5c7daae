#pragma once

#include <zip.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

struct libdeflate_decompressor;

namespace hub {

// Reads small archive entries whole: the raw data in one read, inflated in one call, checked
// against the sizes and the CRC-32 of the entry's header. Much faster than streaming an entry
// through zlib, and bounded: one buffer that never grows past the budget (compressed plus
// uncompressed size), reused from entry to entry. Larger entries, encrypted ones and other
// compression methods are for the streaming path.
class WholeEntryReader {
public:
    explicit WholeEntryReader(std::size_t budget);
    ~WholeEntryReader();
    WholeEntryReader(const WholeEntryReader&) = delete;
    WholeEntryReader& operator=(const WholeEntryReader&) = delete;

    // Whether the entry of this header can be read whole within the budget.
    bool Fits(const zip_stat_t& stat) const;

    // The entry's content, valid until the next call. Throws std::runtime_error naming the
    // entry when its data cannot be read or does not match its header.
    std::span<const std::byte> Read(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat);

private:
    struct DecompressorFree {
        void operator()(libdeflate_decompressor* decompressor) const;
    };

    std::byte* Reserve(std::size_t size);
    void ReadRaw(zip_t* archive, zip_uint64_t index, std::string_view name, std::span<std::byte> into);
    void Inflate(std::string_view name, std::span<const std::byte> in, std::span<std::byte> out);

    std::size_t budget_;
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor_;
    std::unique_ptr<std::byte[]> buffer_;
    std::size_t capacity_ = 0;
};

}  // namespace hub
