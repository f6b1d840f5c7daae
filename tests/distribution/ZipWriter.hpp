#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hub::test {

// One entry of a test archive. Names are stored exactly as given, hostile ones included;
// a folder entry gets a trailing '/' when it has none.
struct ZipEntrySpec {
    std::string name;
    std::string content;
    bool isDir = false;
};

struct ZipOptions {
    bool store = false;         // no compression, so tests can find and damage entry data
    std::string password;       // traditional PKWARE encryption of every file entry
};

// Writes the entries, in order, to a new zip archive at `path`.
void WriteZip(const std::filesystem::path& path, const std::vector<ZipEntrySpec>& entries,
              const ZipOptions& options = {});

// The same archive as bytes.
std::string ZipBytes(const std::vector<ZipEntrySpec>& entries, const ZipOptions& options = {});

// Every regular file below `root`, as '/'-separated paths relative to it, sorted.
std::vector<std::string> ListFiles(const std::filesystem::path& root);

}  // namespace hub::test
