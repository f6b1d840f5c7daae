/*
 * Opens a zip archive over bytes the archive object itself owns, and hands out entries as whole,
 * checked copies. Open builds the object first and attaches the libzip handle last, so a failed
 * open leaves no handle for the destructor to discard. Read judges an entry by the sizes the
 * archive declares, then lets ReadAll pull the data and hold it to that size. Failures come back
 * as an empty result with the reason in the caller's string.
 */
#include "engine/packs/PackArchive.hpp"

#include <zip.h>

#include <algorithm>

namespace engine {

std::unique_ptr<PackArchive> PackArchive::Open(std::vector<std::byte> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "no data";
        return nullptr;
    }
    zip_error_t problem;
    zip_error_init(&problem);
    // The source reads the vector's buffer; the archive object keeps the vector alive.
    auto archive = std::unique_ptr<PackArchive>(new PackArchive(std::move(bytes), nullptr));
    // The 0 tells libzip not to free the buffer, which belongs to the vector.
    zip_source_t* source = zip_source_buffer_create(archive->bytes_.data(), archive->bytes_.size(), 0, &problem);
    if (!source) {
        error = zip_error_strerror(&problem);
        zip_error_fini(&problem);
        return nullptr;
    }
    // ZIP_CHECKCONS also compares the directory with the entries' own headers. On success the
    // handle takes over the source, so only the failure branch frees it.
    zip_t* opened = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &problem);
    if (!opened) {
        error = std::string("not a readable archive: ") + zip_error_strerror(&problem);
        zip_source_free(source);
        zip_error_fini(&problem);
        return nullptr;
    }
    zip_error_fini(&problem);
    archive->archive_ = opened;
    return archive;
}

PackArchive::~PackArchive() {
    // Runs before the members are destroyed, so the bytes are still there while libzip lets go of
    // them.
    if (archive_) zip_discard(archive_);
}

bool PackArchive::Contains(std::string_view entry) const {
    // A string_view need not end in a zero, which libzip expects, hence the copy.
    return zip_name_locate(archive_, std::string(entry).c_str(), 0) >= 0;
}

std::optional<std::vector<std::byte>> PackArchive::Read(std::string_view entry, std::string& error,
                                                        std::size_t maxBytes) const {
    const std::string name(entry);
    const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
    if (index < 0) {
        error = "the archive has no entry \"" + name + "\"";
        return std::nullopt;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Without the size bit, stat.size would mean nothing to the checks below.
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        error = "entry \"" + name + "\" cannot be read: " + zip_strerror(archive_);
        return std::nullopt;
    }
    // The header's sizes are claims: refuse what no entry of this kind may hold, and read the
    // rest in chunks, so that memory follows the data really there.
    if (stat.size > maxBytes) {
        error = "entry \"" + name + "\" declares " + std::to_string(stat.size) + " bytes, more than the " +
                std::to_string(maxBytes) + " this kind of entry may hold";
        return std::nullopt;
    }
    if ((stat.valid & ZIP_STAT_COMP_SIZE) && stat.comp_size > bytes_.size()) {
        error = "entry \"" + name + "\" is damaged: its compressed size is larger than the archive";
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        error = "entry \"" + name + "\" cannot be opened: " + zip_strerror(archive_);
        return std::nullopt;
    }
    std::vector<std::byte> data;
    // Reserves no more than the archive could expand to: for a 1,000-byte archive at most
    // 1,032,000 bytes, whatever the entry declares.
    data.reserve(static_cast<std::size_t>(std::min<zip_uint64_t>(stat.size, bytes_.size() * kMaxExpansion)));
    const char* problem = ReadAll(file, static_cast<std::size_t>(stat.size), data);
    // Copied into the error before zip_fclose, because libzip's message text belongs to the open
    // file.
    if (problem) error = "entry \"" + name + "\" is damaged: " + problem;
    zip_fclose(file);
    if (problem) return std::nullopt;
    return data;
}

const char* PackArchive::ReadAll(zip_file_t* file, std::size_t declared, std::vector<std::byte>& data) {
    std::byte chunk[16384];
    for (;;) {
        // Reading to the end makes libzip compare the CRC.
        const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
        if (got < 0) return zip_file_strerror(file);
        if (got == 0) break;
        // Tested before the append, so the vector never grows past the declared size.
        if (data.size() + static_cast<std::size_t>(got) > declared) return "it holds more data than its header says";
        data.insert(data.end(), chunk, chunk + got);
    }
    if (data.size() != declared) return "it holds less data than its header says";
    return nullptr;
}

}  // namespace engine
