/*
 * Loads one archive entry at a time into a single reused buffer and returns a view of its checked
 * content. Callers ask Fits first, because Read takes the header's sizes and method as already
 * vetted. Read then reserves room, copies in the raw bytes, inflates them if they are deflated and
 * compares the CRC-32. A failed step throws, so a span is returned only after the checks passed.
 */
#include "distribution/WholeEntryReader.hpp"

#include <libdeflate.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace hub {

namespace {

constexpr zip_uint64_t kNeededFields = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                                       ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;

[[noreturn]] void Damaged(std::string_view name, const std::string& why) {
    throw std::runtime_error("cannot read entry '" + std::string(name) + "': " + why);
}

std::string Bytes(zip_uint64_t size) { return std::to_string(size) + " bytes"; }

}  // namespace

void WholeEntryReader::DecompressorFree::operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
}

WholeEntryReader::WholeEntryReader(std::size_t budget) : budget_(budget) {}

WholeEntryReader::~WholeEntryReader() = default;

bool WholeEntryReader::Fits(const zip_stat_t& stat) const {
    // Read uses these fields without testing their valid bits again, so one missing field is
    // enough to refuse the entry.
    if ((stat.valid & kNeededFields) != kNeededFields || stat.encryption_method != ZIP_EM_NONE) return false;
    if (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE) return false;
    // A stored entry needs room for its data once; an inflated one for both forms.
    const zip_uint64_t output = stat.comp_method == ZIP_CM_STORE ? 0 : stat.size;
    // Subtracting after the first test avoids the overflow that adding two 64-bit header sizes
    // could cause. With a budget of 1000, 400 compressed bytes inflating to 600 fit; inflating to
    // 601 they do not.
    return stat.comp_size <= budget_ && output <= budget_ - stat.comp_size;
}

std::span<const std::byte> WholeEntryReader::Read(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat) {
    const std::string_view name = stat.name;
    const bool stored = stat.comp_method == ZIP_CM_STORE;
    if (stored && stat.comp_size != stat.size) {
        Damaged(name, "its header gives " + Bytes(stat.size) + " stored in " + Bytes(stat.comp_size));
    }
    const auto rawSize = static_cast<std::size_t>(stat.comp_size);
    const auto size = static_cast<std::size_t>(stat.size);
    std::byte* base = Reserve(stored ? rawSize : rawSize + size);
    std::span<std::byte> raw(base, rawSize);
    ReadRaw(archive, index, name, raw);
    // Inflated data starts right behind the raw bytes, so input and output never overlap.
    std::span<std::byte> content = stored ? raw : std::span<std::byte>(base + rawSize, size);
    if (!stored) Inflate(name, raw, content);
    if (libdeflate_crc32(0, content.data(), content.size()) != stat.crc) Damaged(name, "CRC error");
    return content;
}

std::byte* WholeEntryReader::Reserve(std::size_t size) {
    // Never empty, so that an empty entry still has a valid address to inflate into.
    size = std::max<std::size_t>(size, 1);
    // With a budget of 1000 and a capacity of 300, a request for 350 grows to 600 and one for 700
    // to 700.
    if (size > capacity_) {
        // Doubling keeps growth to a few steps; the budget caps it.
        capacity_ = std::max(size, std::min(budget_, capacity_ * 2));
        // The old block goes before the new one is requested, so both are never held at once; its
        // contents are not carried over.
        buffer_.reset();
        buffer_ = std::make_unique_for_overwrite<std::byte[]>(capacity_);
    }
    return buffer_.get();
}

void WholeEntryReader::ReadRaw(zip_t* archive, zip_uint64_t index, std::string_view name, std::span<std::byte> into) {
    struct EntryClose {
        void operator()(zip_file_t* file) const { zip_fclose(file); }
    };
    // With ZIP_FL_COMPRESSED libzip hands out the data still compressed and does not verify its
    // CRC, which leaves that check to Read.
    std::unique_ptr<zip_file_t, EntryClose> entry(zip_fopen_index(archive, index, ZIP_FL_COMPRESSED));
    if (!entry) Damaged(name, zip_strerror(archive));
    std::size_t done = 0;
    while (done < into.size()) {
        // One call may deliver fewer bytes than asked for, so reading resumes at `done`.
        const zip_int64_t read = zip_fread(entry.get(), into.data() + done, into.size() - done);
        if (read < 0) Damaged(name, zip_file_strerror(entry.get()));
        if (read == 0) Damaged(name, "its data ends before the " + Bytes(into.size()) + " its header gives");
        done += static_cast<std::size_t>(read);
    }
}

void WholeEntryReader::Inflate(std::string_view name, std::span<const std::byte> in, std::span<std::byte> out) {
    // Made at the first deflated entry and kept for later ones; stored entries never need it.
    if (!decompressor_) {
        decompressor_.reset(libdeflate_alloc_decompressor());
        if (!decompressor_) throw std::runtime_error("cannot allocate a decompressor");
    }
    // Without an actual-size pointer libdeflate insists on exactly out.size() bytes.
    switch (libdeflate_deflate_decompress(decompressor_.get(), in.data(), in.size(), out.data(), out.size(), nullptr)) {
        case LIBDEFLATE_SUCCESS:
            return;
        case LIBDEFLATE_SHORT_OUTPUT:
            Damaged(name, "its data is shorter than the " + Bytes(out.size()) + " its header gives");
        case LIBDEFLATE_INSUFFICIENT_SPACE:
            Damaged(name, "its data is longer than the " + Bytes(out.size()) + " its header gives");
        default:
            Damaged(name, "invalid compressed data");
    }
}

}  // namespace hub
