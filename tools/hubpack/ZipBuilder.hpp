#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// Writes zip archives that depend only on their content: entries sorted by name, every
// folder of a file given its own folder entry before it (the extractor needs them), one fixed
// timestamp (1980-01-01 00:00), fixed permissions. Formats that are compressed already are
// stored; everything else is deflated.
class ZipBuilder {
public:
    void AddFile(std::string entryName, std::vector<std::byte> bytes);
    void AddText(std::string entryName, std::string_view text);
    // Reads the file now.
    void AddFileFrom(std::string entryName, const std::filesystem::path& source);
    // Adds every file below `folder` under `prefix` + its relative path ("/" separated).
    void AddTree(const std::filesystem::path& folder, const std::string& prefix);
    void AddFolder(std::string entryName);

    std::size_t FileCount() const { return files_.size(); }

    // Throws BuildError when the archive cannot be written.
    void Write(const std::filesystem::path& target) const;
    std::vector<std::byte> WriteToMemory() const;

private:
    std::map<std::string, std::vector<std::byte>> files_;
    std::map<std::string, bool> folders_;  // entry names ending in "/"
};

// Helpers shared by the build steps.
std::vector<std::byte> ReadBinary(const std::filesystem::path& path);  // throws BuildError
void WriteBinary(const std::filesystem::path& path, std::span<const std::byte> bytes);
std::string ToText(std::span<const std::byte> bytes);
std::vector<std::byte> ToBytes(std::string_view text);
std::string Md5Hex(std::span<const std::byte> bytes);
// Files below `folder`, relative, "/" separated, sorted; hidden names (".x") are left out.
std::vector<std::string> ListFiles(const std::filesystem::path& folder);

}  // namespace hub
