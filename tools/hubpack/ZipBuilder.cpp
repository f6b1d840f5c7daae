/*
 * Collects archive entries in memory and writes them with libzip so that equal input gives equal
 * entry order, times and modes. The Add methods fill two maps, one for folders and one for file
 * bytes; Write merges them and can be called again, since it changes neither. Below it are the
 * shared file helpers of the tool: reading, writing, listing and hashing. Failures they detect are
 * mostly reported as BuildError, with the path where there is one.
 */
#include "tools/hubpack/ZipBuilder.hpp"

#include "tools/hubpack/BuildError.hpp"

#include <openssl/evp.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <span>

namespace hub {

namespace {

constexpr zip_uint16_t kDosTime = 0;       // 00:00:00
// DOS dates pack years since 1980, month and day: 0 << 9 | 1 << 5 | 1 = 0x21.
constexpr zip_uint16_t kDosDate = 0x0021;  // 1980-01-01

// Judges by the ending alone, in any case, so "A.PNG" counts. Deflating such data again costs time
// and gains little.
bool AlreadyCompressed(std::string_view name) {
    static constexpr std::array<std::string_view, 10> kinds{".png", ".jpg", ".jpeg", ".gif", ".ogg", ".flac", ".mp3",
                                                           ".zip", ".kbnd", ".gz"};
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::any_of(kinds.begin(), kinds.end(), [&](std::string_view ext) { return lower.ends_with(ext); });
}

// Discards an archive that was not closed, so an exception on the way leaves no half-written
// target.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Builds the message before the throw unwinds the stack, while the archive that holds the error
// text is still open.
[[noreturn]] void Fail(const std::string& what, zip_t* archive) {
    throw BuildError(what + ": " + (archive ? zip_strerror(archive) : "cannot create the archive"));
}

void SetFixed(zip_t* archive, zip_int64_t index, bool folder, const std::string& target) {
    // Type and permissions as Unix keeps them: 040755 is a folder, 0100644 a plain file. They
    // belong in the upper 16 bits of the attributes, so 0100644 (0x81A4) becomes 0x81A40000. Fixed
    // values keep the builder's own file modes out of the archive.
    const zip_uint32_t mode = folder ? 040755u : 0100644u;
    if (zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16) != 0) {
        Fail(target, archive);
    }
}

}  // namespace

// Adds the parent folders as entries too: "a/b/c.txt" yields "a/" and "a/b/". A second file of the
// same name replaces the first.
void ZipBuilder::AddFile(std::string entryName, std::vector<std::byte> bytes) {
    for (auto slash = entryName.find('/'); slash != std::string::npos; slash = entryName.find('/', slash + 1)) {
        folders_[entryName.substr(0, slash + 1)] = true;
    }
    files_[std::move(entryName)] = std::move(bytes);
}

void ZipBuilder::AddText(std::string entryName, std::string_view text) { AddFile(std::move(entryName), ToBytes(text)); }

void ZipBuilder::AddFileFrom(std::string entryName, const std::filesystem::path& source) {
    AddFile(std::move(entryName), ReadBinary(source));
}

// ListFiles returns files only, so empty folders below `folder` get no entry. The prefix folder is
// added even if there are no files.
void ZipBuilder::AddTree(const std::filesystem::path& folder, const std::string& prefix) {
    if (!prefix.empty()) AddFolder(prefix.ends_with('/') ? prefix : prefix + "/");
    for (const auto& relative : ListFiles(folder)) AddFileFrom(prefix + relative, folder / relative);
}

// Accepts names with or without the final slash, and adds the parents as AddFile does.
void ZipBuilder::AddFolder(std::string entryName) {
    if (!entryName.ends_with('/')) entryName += '/';
    for (auto slash = entryName.find('/'); slash != std::string::npos; slash = entryName.find('/', slash + 1)) {
        folders_[entryName.substr(0, slash + 1)] = true;
    }
}

void ZipBuilder::Write(const std::filesystem::path& target) const {
    int error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive) throw BuildError(target.string() + ": cannot create the archive (libzip error " + std::to_string(error) + ")");
    // One sorted list of names: a folder entry "a/" sorts before everything inside it.
    std::map<std::string, const std::vector<std::byte>*> entries;
    // A null pointer marks a folder. An empty file still has a pointer, to a vector of size 0, and
    // so remains a file.
    for (const auto& [name, isFolder] : folders_) entries[name] = nullptr;
    for (const auto& [name, bytes] : files_) entries[name] = &bytes;
    for (const auto& [name, bytes] : entries) {
        zip_int64_t index = 0;
        if (!bytes) {
            index = zip_dir_add(archive.get(), name.c_str(), ZIP_FL_ENC_UTF_8);
            if (index < 0) Fail(target.string() + ": " + name, archive.get());
            SetFixed(archive.get(), index, true, target.string());
            continue;
        }
        // The buffer stays alive until zip_close below, so it is not copied.
        zip_source_t* source = zip_source_buffer(archive.get(), bytes->data(), bytes->size(), 0);
        if (!source) Fail(target.string() + ": " + name, archive.get());
        index = zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds, so after a failure it must
            // be freed here.
            zip_source_free(source);
            Fail(target.string() + ": " + name, archive.get());
        }
        const zip_int32_t method = AlreadyCompressed(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), method, 0) != 0) {
            Fail(target.string() + ": " + name, archive.get());
        }
        SetFixed(archive.get(), index, false, target.string());
    }
    if (zip_close(archive.get()) != 0) Fail(target.string(), archive.get());
    // A successful zip_close has already freed the archive, so the pointer must give it up. After
    // a failed close it is still owned and gets discarded.
    archive.release();
}

std::vector<std::byte> ZipBuilder::WriteToMemory() const {
    // libzip writes archives to files; a private temporary file keeps this simple.
    std::string pattern = (std::filesystem::temp_directory_path() / "hubpack-zip-XXXXXX").string();
    // mkstemp creates the file and puts its real name in place of the X's, so `pattern` is usable
    // as a path only after this call.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw BuildError("cannot create a temporary file in " + std::filesystem::temp_directory_path().string());
    ::close(fd);
    const std::filesystem::path path(pattern);
    try {
        Write(path);
        auto bytes = ReadBinary(path);
        std::filesystem::remove(path);
        return bytes;
    } catch (...) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        throw;
    }
}

// Reads the whole file into memory. An empty file gives an empty vector, while one that cannot be
// opened is an error.
std::vector<std::byte> ReadBinary(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BuildError(path.string() + ": missing file (cannot be read)");
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw BuildError(path.string() + ": read error");
    std::vector<std::byte> bytes(raw.size());
    std::transform(raw.begin(), raw.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

// Creates missing parent folders and replaces an existing file.
void WriteBinary(const std::filesystem::path& path, std::span<const std::byte> bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw BuildError(path.string() + ": cannot be written");
}

std::string ToText(std::span<const std::byte> bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

std::vector<std::byte> ToBytes(std::string_view text) {
    const auto* begin = reinterpret_cast<const std::byte*>(text.data());
    return {begin, begin + text.size()};
}

// Returns lower-case hex, two characters per byte: 0xA3 becomes "a3", and the 16 bytes of an MD5
// give 32 characters. The fetch yields null if OpenSSL's loaded providers lack MD5, which ends in
// the error below.
std::string Md5Hex(std::span<const std::byte> bytes) {
    std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> md(EVP_MD_fetch(nullptr, "MD5", nullptr), EVP_MD_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!md || !context || EVP_DigestInit_ex2(context.get(), md.get(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        throw BuildError("MD5 is not available");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

// Returns paths relative to `folder`, with forward slashes on any platform. A missing folder gives
// an empty list, so callers that need the folder must check for it themselves.
std::vector<std::string> ListFiles(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder); it != std::filesystem::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name.front() == '.') {
            // Without this a hidden folder would be skipped by name but its files would still be
            // visited.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) files.push_back(std::filesystem::relative(it->path(), folder).generic_string());
    }
    // Directory order is unspecified; sorting makes lists and packs come out alike on different
    // machines.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace hub
