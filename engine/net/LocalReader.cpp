/*
 * Opens a local file or a zip entry and hands out its bytes in pieces through one common
 * interface. OpenLocalReader() picks the source by address kind; the helpers check that it exists,
 * find its size and give the open handles to a reader that owns them. Failures while opening
 * return null with a message, while failures during reading return 0 bytes with one, so a caller
 * has to look at the message to tell an error from the end.
 */
#include "engine/net/LocalReader.hpp"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine::net {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// Discarding closes the archive without writing; it was opened read-only, so there is nothing to
// save.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

class FileReader final : public LocalReader {
public:
    FileReader(std::unique_ptr<std::FILE, FileCloser> file, std::uint64_t size, std::string path)
        : file_(std::move(file)), size_(size), path_(std::move(path)) {}

    std::uint64_t Size() const override { return size_; }

    std::size_t Read(std::span<std::byte> into, std::string& error) override {
        const auto got = std::fread(into.data(), 1, into.size(), file_.get());
        // Zero bytes are also the normal end of the file, so the stream's error flag decides. A
        // read that fails after some bytes returns those first and leaves the message to a later
        // call that gets none.
        if (got == 0 && std::ferror(file_.get())) error = "Cannot read file '" + path_ + "': " + std::strerror(errno);
        return got;
    }

private:
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::uint64_t size_;
    std::string path_;
};

class EntryReader final : public LocalReader {
public:
    EntryReader(std::unique_ptr<zip_t, ArchiveCloser> archive, std::unique_ptr<zip_file_t, EntryCloser> entry,
                std::uint64_t size, std::string name)
        : archive_(std::move(archive)), entry_(std::move(entry)), size_(size), name_(std::move(name)) {}

    std::uint64_t Size() const override { return size_; }

    std::size_t Read(std::span<std::byte> into, std::string& error) override {
        const auto got = zip_fread(entry_.get(), into.data(), into.size());
        // Checked while the count is still signed; a -1 cast to size_t would look like an enormous
        // read.
        if (got < 0) {
            error = "Cannot read '" + name_ + "': " + zip_file_strerror(entry_.get());
            return 0;
        }
        return static_cast<std::size_t>(got);
    }

private:
    // The entry reads through the archive, so it is declared after it and closed first.
    std::unique_ptr<zip_t, ArchiveCloser> archive_;
    std::unique_ptr<zip_file_t, EntryCloser> entry_;
    std::uint64_t size_;
    std::string name_;
};

std::unique_ptr<LocalReader> OpenFile(const std::string& path, std::string& error) {
    std::error_code code;
    // The error_code overloads report failure without throwing. A directory is turned down here,
    // since fopen may open one and fail only at the first read.
    if (!std::filesystem::is_regular_file(path, code)) {
        error = "Cannot open file '" + path + "': " +
                (std::filesystem::exists(path, code) ? "not a regular file" : "no such file");
        return nullptr;
    }
    const auto size = std::filesystem::file_size(path, code);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file || code) {
        error = "Cannot open file '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<FileReader>(std::move(file), size, path);
}

std::unique_ptr<LocalReader> OpenEntry(const std::string& path, const std::string& name, std::string& error) {
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        // Without an archive object there is nothing to ask for the reason, so a temporary error
        // is built from the code. Its text belongs to that object and is copied into the message
        // before zip_error_fini frees it.
        zip_error_t details;
        zip_error_init_with_code(&details, code);
        error = "Cannot open archive '" + path + "': " + zip_error_strerror(&details);
        zip_error_fini(&details);
        return nullptr;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Without flags the name must match the full path inside the archive, case included. A missing
    // entry gives -1, which is tested before the cast to unsigned.
    const auto index = zip_name_locate(archive.get(), name.c_str(), 0);
    if (index < 0 || zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
        error = "No entry '" + name + "' in archive '" + path + "'";
        return nullptr;
    }
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
    if (!entry) {
        error = "Cannot open '" + name + "' in archive '" + path + "': " + zip_strerror(archive.get());
        return nullptr;
    }
    // libzip marks which fields it filled in. An unknown size is given as 0, and Read() does not
    // depend on it.
    const std::uint64_t size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    // Moving the pointers does not move the libzip objects, so the entry still refers to the right
    // archive.
    return std::make_unique<EntryReader>(std::move(archive), std::move(entry), size, name);
}

}  // namespace

// The kinds that are not local leave the switch and share the error below.
std::unique_ptr<LocalReader> OpenLocalReader(const Address& address, std::string& error) {
    switch (address.kind) {
        case AddressKind::File: return OpenFile(address.path, error);
        case AddressKind::Archive: return OpenEntry(address.path, address.entry, error);
        case AddressKind::Http:
        case AddressKind::Unsupported: break;
    }
    error = "Not a local address";
    return nullptr;
}

}  // namespace engine::net
