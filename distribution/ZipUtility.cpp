#include "distribution/ZipUtility.hpp"

#include "distribution/FileDescriptor.hpp"
#include "distribution/ReplacedFiles.hpp"
#include "distribution/WholeEntryReader.hpp"
#include "engine/core/Log.hpp"

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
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
#include <span>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

namespace hub {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLogPrefix = "[ZipUtility.UnzipFile]: ";
constexpr std::size_t kCopyBufferSize = 1024;
// Writes are gathered in a larger stream buffer so the small copy chunks don't each cost a syscall.
constexpr std::size_t kOutputBufferSize = 256 * 1024;
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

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

// A new file in place of any old one. Unlinking first is much cheaper on ext4 than truncating,
// which makes the file system flush the replacement's data when it is closed. What cannot be
// unlinked (a folder, say) is opened the old way, which then gives the error.
FileDescriptor CreateReplacing(const fs::path& target, ReplacedFiles& replaced) {
    int flags = kNewFileFlags;
    if (!replaced.Remove(target)) flags = (flags & ~O_EXCL) | O_TRUNC;
    FileDescriptor file(::open(target.c_str(), flags, 0644));
    if (file.Get() < 0) throw UnzipError("cannot create file " + Quoted(target) + ": " + std::strerror(errno));
    return file;
}

// A file beside the target that takes the target's place on Replace(), or goes if it never does.
class PartialFile {
public:
    explicit PartialFile(const fs::path& target) : descriptor_(-1) {
        for (int attempt = 0; descriptor_.Get() < 0; ++attempt) {
            path_ = target;
            path_ += attempt == 0 ? ".partial" : ".partial" + std::to_string(attempt);
            descriptor_ = FileDescriptor(::open(path_.c_str(), kNewFileFlags, 0644));
            if (descriptor_.Get() < 0 && (errno != EEXIST || attempt == 100)) {
                throw UnzipError("cannot create file " + Quoted(path_) + ": " + std::strerror(errno));
            }
        }
    }
    ~PartialFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    FileDescriptor& Descriptor() { return descriptor_; }
    const fs::path& Path() const { return path_; }

    void Replace(const fs::path& target, ReplacedFiles& replaced) {
        // Removed first for the same reason as above: renaming over a file costs ext4 a flush.
        if (!replaced.Remove(target) && errno != EISDIR) {
            throw UnzipError("cannot replace file " + Quoted(target) + ": " + std::strerror(errno));
        }
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            throw UnzipError("cannot create file " + Quoted(target) + ": " + std::strerror(errno));
        }
        path_.clear();
    }

private:
    fs::path path_;
    FileDescriptor descriptor_;
};

class Extraction {
public:
    Extraction(zip_t* archive, const fs::path& root, UnzipCallback& callback, const UnzipOptions& options)
        : archive_(archive), root_(root), callback_(callback), whole_(options.wholeEntryBudget) {
        folders_.insert(root_.native());
    }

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
        if (!IsKnownFolder(target->parent_path())) {
            throw UnzipError("Could not find a part of the path " + Quoted(*target) +
                             " (no folder for entry '" + std::string(name) + "')");
        }
        if (whole_.Fits(stat)) {
            WriteFile(*target, whole_.Read(archive_, index, stat), replaced_);
        } else {
            StreamEntry(index, stat, *target);
        }
        callback_.OnPostUnzip(entry);
    }

    // The full path for an entry, or nothing when the entry is to be skipped.
    std::optional<fs::path> TargetOf(std::string_view name) {
        auto relative = ResolveEntryPath(name);
        if (!relative) return Outside(name);
        if (relative->empty()) return std::nullopt;  // the output folder itself: nothing to do
        auto target = root_ / *relative;
        // Links already in the folder must not lead the entry outside it either. A folder
        // checked once stays safe: extraction makes folders and files, never links.
        if (!folders_.contains(target.parent_path().native()) && !IsWithinRoot(target.parent_path())) {
            return Outside(name);
        }
        struct stat info {};
        if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && !IsWithinRoot(target)) return Outside(name);
        return target;
    }

    bool IsWithinRoot(const fs::path& path) const {
        std::error_code error;
        auto resolved = fs::weakly_canonical(path, error);
        if (error) throw UnzipError("cannot resolve " + Quoted(path) + ": " + error.message());
        return IsWithin(root_, resolved);
    }

    // Whether the folder (inside the output folder) exists; remembered once it does.
    bool IsKnownFolder(const fs::path& folder) {
        if (folders_.contains(folder.native())) return true;
        std::error_code error;
        if (!fs::is_directory(folder, error)) return false;
        folders_.insert(folder.native());
        return true;
    }

    static std::optional<fs::path> Outside(std::string_view name) {
        engine::Log::Warning(std::string(kLogPrefix) + "skipped entry outside the output folder: " +
                             std::string(name));
        return std::nullopt;
    }

    // Writes checked content in place of whatever file was there.
    static void WriteFile(const fs::path& target, std::span<const std::byte> content, ReplacedFiles& replaced) {
        FileDescriptor file(CreateReplacing(target, replaced));
        while (!content.empty()) {
            const auto written = ::write(file.Get(), content.data(), content.size());
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) throw UnzipError("cannot write file " + Quoted(target) + ": " + std::strerror(errno));
            content = content.subspan(static_cast<std::size_t>(written));
        }
        if (::close(file.Release()) != 0) {
            throw UnzipError("cannot write file " + Quoted(target) + ": " + std::strerror(errno));
        }
    }

    // Streams an entry too large to hold into a file beside the target, which replaces the
    // target only once the whole entry was read and checked; a damaged entry leaves it as it was.
    void StreamEntry(zip_uint64_t index, const zip_stat_t& stat, const fs::path& target) {
        const std::string name = stat.name;
        EntryPtr entry(zip_fopen_index(archive_, index, 0));
        if (!entry) throw UnzipError("cannot read entry '" + name + "': " + zip_strerror(archive_));
        PartialFile partial(target);
        StreamPtr out(::fdopen(partial.Descriptor().Get(), "wb"));
        if (!out) throw UnzipError("cannot write file " + Quoted(partial.Path()) + ": " + std::strerror(errno));
        partial.Descriptor().Release();  // the stream owns it now
        if (outputBuffer_.empty()) outputBuffer_.resize(kOutputBufferSize);
        std::setvbuf(out.get(), outputBuffer_.data(), _IOFBF, outputBuffer_.size());

        // The reader checks the CRC but not the size of inflated data, so the copy counts it.
        const bool sized = (stat.valid & ZIP_STAT_SIZE) != 0;
        zip_uint64_t total = 0;
        std::array<char, kCopyBufferSize> buffer;
        for (;;) {
            auto read = zip_fread(entry.get(), buffer.data(), buffer.size());
            if (read < 0) throw UnzipError("cannot read entry '" + name + "': " + zip_file_strerror(entry.get()));
            if (read == 0) break;
            auto size = static_cast<std::size_t>(read);
            total += size;
            if (sized && total > stat.size) {
                throw UnzipError("cannot read entry '" + name + "': its data is longer than the " +
                                 std::to_string(stat.size) + " bytes its header gives");
            }
            if (std::fwrite(buffer.data(), 1, size, out.get()) != size) {
                throw UnzipError("cannot write file " + Quoted(partial.Path()) + ": " + std::strerror(errno));
            }
        }
        if (sized && total < stat.size) {
            throw UnzipError("cannot read entry '" + name + "': its data is shorter than the " +
                             std::to_string(stat.size) + " bytes its header gives");
        }
        if (std::fclose(out.release()) != 0) {
            throw UnzipError("cannot write file " + Quoted(partial.Path()) + ": " + std::strerror(errno));
        }
        partial.Replace(target, replaced_);
    }

    zip_t* archive_;
    fs::path root_;
    UnzipCallback& callback_;
    WholeEntryReader whole_;
    ReplacedFiles replaced_;
    std::vector<char> outputBuffer_;  // for streamed entries, made at the first
    std::unordered_set<std::string> folders_;  // folders inside the output folder that exist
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
bool Extract(zip_t* archive, std::string_view outputFolder, std::string_view password, UnzipCallback& callback,
             const UnzipOptions& options) {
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
        Extraction(archive, root, callback, options).Run();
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
                           UnzipCallback* callback, const UnzipOptions& options) {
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
    return Finish(hooks, Extract(archive.get(), outputFolder, password, hooks, options));
}

bool ZipUtility::UnzipFile(std::span<const std::byte> archiveBytes, std::string_view outputFolder,
                           std::string_view password, UnzipCallback* callback, const UnzipOptions& options) {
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
    return Finish(hooks, Extract(archive.get(), outputFolder, password, hooks, options));
}

}  // namespace hub
