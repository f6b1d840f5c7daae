/*
 * Builds zip archives for tests through libzip, on disk or as a byte string, and lists the files
 * of a folder tree. WriteZip queues every entry on one open archive, and libzip compresses,
 * encrypts and writes them only in zip_close. ZipBytes runs WriteZip in a temporary folder and
 * reads the result back.
 */
#include "ZipWriter.hpp"

#include "tests/support/TempDir.hpp"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace hub::test {

namespace {

// Discarding drops the queued changes, so a throw halfway through WriteZip leaves no half-written
// archive.
struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// The message is copied out of the archive here, before unwinding discards it.
[[noreturn]] void Throw(zip_t* archive, std::string_view what) {
    throw std::runtime_error(std::string(what) + ": " + zip_strerror(archive));
}

}  // namespace

void WriteZip(const std::filesystem::path& path, const std::vector<ZipEntrySpec>& entries,
              const ZipOptions& options) {
    int code = 0;
    std::unique_ptr<zip_t, ArchiveDiscard> archive(zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive) throw std::runtime_error("cannot create test zip " + path.string());
    auto* zip = archive.get();
    for (const auto& entry : entries) {
        if (entry.isDir) {
            if (zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_GUESS) < 0) Throw(zip, entry.name);
            continue;
        }
        // The entries outlive zip_close, so the source may read them in place.
        zip_source_t* source = zip_source_buffer(zip, entry.content.data(), entry.content.size(), 0);
        if (!source) Throw(zip, entry.name);
        auto index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_GUESS);
        // A successful add passes the source to the archive; after a failed one it still belongs
        // to the caller and must be freed here.
        if (index < 0) {
            zip_source_free(source);
            Throw(zip, entry.name);
        }
        auto at = static_cast<zip_uint64_t>(index);
        if (options.store && zip_set_file_compression(zip, at, ZIP_CM_STORE, 0) != 0) Throw(zip, entry.name);
        if (!options.password.empty() &&
            zip_file_set_encryption(zip, at, ZIP_EM_TRAD_PKWARE, options.password.c_str()) != 0) {
            Throw(zip, entry.name);
        }
    }
    if (zip_close(zip) != 0) Throw(zip, "closing test zip");
    // A successful zip_close has already freed the handle, so the deleter must not run on it.
    // After a failed close the handle is still open and the deleter discards it.
    archive.release();
}

std::string ZipBytes(const std::vector<ZipEntrySpec>& entries, const ZipOptions& options) {
    TempDir dir;
    WriteZip(dir / "bytes.zip", entries, options);
    return ReadFile(dir / "bytes.zip");
}

std::vector<std::string> ListFiles(const std::filesystem::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(root).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace hub::test
