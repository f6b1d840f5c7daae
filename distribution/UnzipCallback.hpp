#pragma once

#include <cstdint>
#include <string_view>

namespace hub {

// What an unzip callback is told about an archive entry.
struct UnzipEntry {
    std::string_view name;  // as stored in the archive, read as UTF-8
    bool isDirectory = false;
    std::uint64_t size = 0;  // uncompressed
};

// Optional progress hooks of ZipUtility::UnzipFile. The base accepts every entry and does
// nothing else; override what you need. Called on the extracting thread.
class UnzipCallback {
public:
    virtual ~UnzipCallback() = default;

    // Whether to extract this entry.
    virtual bool OnPreUnzip(const UnzipEntry& /*entry*/) { return true; }
    // After a file entry was written.
    virtual void OnPostUnzip(const UnzipEntry& /*entry*/) {}
    // Once, at the end, with the result UnzipFile returns.
    virtual void OnFinished(bool /*success*/) {}
};

}  // namespace hub
