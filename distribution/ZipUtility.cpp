#include "distribution/ZipUtility.hpp"

#include "engine/core/Log.hpp"

#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace hub {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLogPrefix = "[ZipUtility.UnzipFile]: ";
constexpr std::size_t kCopyBufferSize = 1024;
// Writes are gathered in a larger stream buffer so the small copy chunks don't each cost a syscall.
constexpr std::size_t kOutputBufferSize = 256 * 1024;

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

struct StreamCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using StreamPtr = std::unique_ptr<std::FILE, StreamCloser>;

// Any failure that ends the extraction; its text is what gets logged.
class UnzipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string ErrorCodeText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

bool IsDriveLetter(std::string_view name) {
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// Where an entry goes, relative to the output folder, with ".." and "." resolved and
// backslashes read as separators. Empty when it names the output folder itself; nothing when
// it would lie outside (absolute, drive-relative, or climbing above the folder).
std::optional<fs::path> ResolveEntryPath(std::string_view name) {
    std::string normal(name);
    std::replace(normal.begin(), normal.end(), '\\', '/');
    if (normal.starts_with('/') || IsDriveLetter(normal)) return std::nullopt;

    std::vector<std::string_view> parts;
    std::string_view rest = normal;
    while (!rest.empty()) {
        auto slash = rest.find('/');
        auto part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    fs::path relative;
    for (auto part : parts) relative /= fs::path(std::string(part));
    return relative;
}

bool IsFolderName(std::string_view name) { return name.ends_with('/') || name.ends_with('\\'); }

// Whether `candidate` (canonical) is `root` (canonical) or below it.
bool IsWithin(const fs::path& root, const fs::path& candidate) {
    return std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end()).first == root.end();
}

class Extraction {
public:
    Extraction(zip_t* archive, const fs::path& root, UnzipCallback& callback)
        : archive_(archive), root_(root), callback_(callback), outputBuffer_(kOutputBufferSize) {}

    void Run() {
        auto count = zip_get_num_entries(archive_, 0);
        if (count < 0) throw UnzipError(zip_strerror(archive_));
        for (zip_int64_t index = 0; index < count; ++index) ExtractEntry(static_cast<zip_uint64_t>(index));
    }

private:
    void ExtractEntry(zip_uint64_t index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, index, ZIP_FL_ENC_RAW, &stat) != 0) throw UnzipError(zip_strerror(archive_));
        std::string_view name = (stat.valid & ZIP_STAT_NAME) && stat.name ? stat.name : "";
        if (name.empty()) return;

        UnzipEntry entry{name, IsFolderName(name), (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0};
        if (!callback_.OnPreUnzip(entry)) return;

        auto target = TargetOf(name);
        if (!target) return;
        if (entry.isDirectory) {
            std::error_code error;
            fs::create_directories(*target, error);
            if (error) throw UnzipError("cannot create folder " + Quoted(*target) + ": " + error.message());
            return;
        }
        std::error_code error;
        if (!fs::is_directory(target->parent_path(), error)) {
            throw UnzipError("Could not find a part of the path " + Quoted(*target) +
                             " (no folder for entry '" + std::string(name) + "')");
        }
        WriteEntry(index, name, *target);
        callback_.OnPostUnzip(entry);
    }

    // The full path for an entry, or nothing when the entry is to be skipped.
    std::optional<fs::path> TargetOf(std::string_view name) {
        auto relative = ResolveEntryPath(name);
        if (!relative) return Outside(name);
        if (relative->empty()) return std::nullopt;  // the output folder itself: nothing to do
        auto target = root_ / *relative;
        // Links already in the folder must not lead the entry outside it either.
        std::error_code error;
        auto resolved = fs::weakly_canonical(target, error);
        if (error) throw UnzipError("cannot resolve " + Quoted(target) + ": " + error.message());
        if (!IsWithin(root_, resolved)) return Outside(name);
        return target;
    }

    static std::optional<fs::path> Outside(std::string_view name) {
        engine::Log::Warning(std::string(kLogPrefix) + "skipped entry outside the output folder: " +
                             std::string(name));
        return std::nullopt;
    }

    void WriteEntry(zip_uint64_t index, std::string_view name, const fs::path& target) {
        EntryPtr entry(zip_fopen_index(archive_, index, 0));
        if (!entry) throw UnzipError("cannot read entry '" + std::string(name) + "': " + zip_strerror(archive_));

        // No following of links: an existing link in place of the file is an error, not a detour.
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) throw UnzipError("cannot create file " + Quoted(target) + ": " + std::strerror(errno));
        StreamPtr out(::fdopen(fd, "wb"));
        if (!out) {
            ::close(fd);
            throw UnzipError("cannot write file " + Quoted(target) + ": " + std::strerror(errno));
        }
        std::setvbuf(out.get(), outputBuffer_.data(), _IOFBF, outputBuffer_.size());

        std::array<char, kCopyBufferSize> buffer;
        for (;;) {
            auto read = zip_fread(entry.get(), buffer.data(), buffer.size());
            if (read < 0) {
                throw UnzipError("cannot read entry '" + std::string(name) + "': " + zip_file_strerror(entry.get()));
            }
            if (read == 0) break;
            auto size = static_cast<std::size_t>(read);
            if (std::fwrite(buffer.data(), 1, size, out.get()) != size) {
                throw UnzipError("cannot write file " + Quoted(target) + ": " + std::strerror(errno));
            }
        }
        if (std::fclose(out.release()) != 0) {
            throw UnzipError("cannot write file " + Quoted(target) + ": " + std::strerror(errno));
        }
    }

    zip_t* archive_;
    fs::path root_;
    UnzipCallback& callback_;
    std::vector<char> outputBuffer_;
};

void Fail(std::string_view description) { engine::Log::Error(std::string(kLogPrefix) + std::string(description)); }

bool Finish(UnzipCallback& callback, bool success) {
    try {
        callback.OnFinished(success);
    } catch (const std::exception& error) {
        Fail(std::string("OnFinished failed: ") + error.what());
    } catch (...) {
        Fail("OnFinished failed");
    }
    return success;
}

// Extracts an open archive; logs and gives false on any failure.
bool Extract(zip_t* archive, std::string_view outputFolder, std::string_view password, UnzipCallback& callback) {
    try {
        fs::path root(outputFolder);
        std::error_code error;
        fs::create_directories(root, error);
        if (error) throw UnzipError("cannot create folder " + Quoted(root) + ": " + error.message());
        root = fs::canonical(root, error);
        if (error) throw UnzipError("cannot open folder " + Quoted(outputFolder) + ": " + error.message());
        if (!password.empty() && zip_set_default_password(archive, std::string(password).c_str()) != 0) {
            throw UnzipError(zip_strerror(archive));
        }
        Extraction(archive, root, callback).Run();
        return true;
    } catch (const std::exception& error) {
        Fail(error.what());
    } catch (...) {
        Fail("unknown error");
    }
    return false;
}

}  // namespace

bool ZipUtility::UnzipFile(std::string_view archivePath, std::string_view outputFolder, std::string_view password,
                           UnzipCallback* callback) {
    UnzipCallback none;
    auto& hooks = callback ? *callback : none;
    if (archivePath.empty() || outputFolder.empty()) {
        Fail("the archive path and the output folder must not be empty");
        return Finish(hooks, false);
    }
    int code = 0;
    ArchivePtr archive(zip_open(std::string(archivePath).c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        Fail(ErrorCodeText(code) + ": " + std::string(archivePath));
        return Finish(hooks, false);
    }
    return Finish(hooks, Extract(archive.get(), outputFolder, password, hooks));
}

bool ZipUtility::UnzipFile(std::span<const std::byte> archiveBytes, std::string_view outputFolder,
                           std::string_view password, UnzipCallback* callback) {
    UnzipCallback none;
    auto& hooks = callback ? *callback : none;
    if (outputFolder.empty()) {
        Fail("the output folder must not be empty");
        return Finish(hooks, false);
    }
    if (archiveBytes.empty()) {
        Fail(ErrorCodeText(ZIP_ER_NOZIP) + " (empty archive in memory)");
        return Finish(hooks, false);
    }
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source reads the caller's bytes in place; they outlive the archive below.
    zip_source_t* source = zip_source_buffer_create(archiveBytes.data(), archiveBytes.size(), 0, &error);
    ArchivePtr archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    if (!archive) {
        if (source) zip_source_free(source);
        Fail(std::string(zip_error_strerror(&error)) + " (archive in memory)");
        zip_error_fini(&error);
        return Finish(hooks, false);
    }
    zip_error_fini(&error);
    return Finish(hooks, Extract(archive.get(), outputFolder, password, hooks));
}

}  // namespace hub
