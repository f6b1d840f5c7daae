#include "engine/packs/PackArchive.hpp"

#include <zip.h>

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
    zip_source_t* source = zip_source_buffer_create(archive->bytes_.data(), archive->bytes_.size(), 0, &problem);
    if (!source) {
        error = zip_error_strerror(&problem);
        zip_error_fini(&problem);
        return nullptr;
    }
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
    if (archive_) zip_discard(archive_);
}

bool PackArchive::Contains(std::string_view entry) const {
    return zip_name_locate(archive_, std::string(entry).c_str(), 0) >= 0;
}

std::optional<std::vector<std::byte>> PackArchive::Read(std::string_view entry, std::string& error) const {
    const std::string name(entry);
    const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
    if (index < 0) {
        error = "the archive has no entry \"" + name + "\"";
        return std::nullopt;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        error = "entry \"" + name + "\" cannot be read: " + zip_strerror(archive_);
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        error = "entry \"" + name + "\" cannot be opened: " + zip_strerror(archive_);
        return std::nullopt;
    }
    std::vector<std::byte> data(static_cast<std::size_t>(stat.size));
    std::size_t done = 0;
    bool failed = false;
    while (done < data.size()) {
        const zip_int64_t got = zip_fread(file, data.data() + done, data.size() - done);
        if (got <= 0) {
            failed = true;
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    // Reading past the end makes libzip compare the CRC.
    std::byte extra{};
    if (!failed && zip_fread(file, &extra, 1) != 0) failed = true;
    if (failed) error = "entry \"" + name + "\" is damaged: " + zip_file_strerror(file);
    zip_fclose(file);
    if (failed) return std::nullopt;
    return data;
}

}  // namespace engine
