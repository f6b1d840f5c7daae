/*
 * Walks a folder tree and puts a scrambled copy in place of each file whose name matches.
 * EncodeDirectory lists one folder, hands the matches to EncodeFile and then calls itself on the
 * subfolders. A failure is logged and ends the work on that file or folder alone, so the rest of
 * the tree is still processed.
 */
#include "distribution/packaging/ObfuscatorPackaging.hpp"

#include "distribution/Obfuscator.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace hub {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAnyZip = ".zip";

// Files and subfolders directly in a folder, each sorted by name for a stable order.
struct FolderListing {
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
};

FolderListing List(const fs::path& folder, std::error_code& error) {
    FolderListing listing;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Kept apart from the loop's error, so an unreadable entry is left out without ending the
        // listing. A link is reported as a link here, neither folder nor regular file, and is left
        // out too.
        std::error_code statusError;
        auto status = it->symlink_status(statusError);
        if (statusError) continue;
        if (fs::is_directory(status)) listing.folders.push_back(it->path());
        else if (fs::is_regular_file(status)) listing.files.push_back(it->path());
    }
    std::sort(listing.files.begin(), listing.files.end());
    std::sort(listing.folders.begin(), listing.folders.end());
    return listing;
}

}  // namespace

void ObfuscatorPackaging::EncodeFile(std::string_view path) {
    engine::Log::Info("####will encode file: " + std::string(path));
    fs::path plain(path);
    auto scrambled = plain;
    // Appends to the name itself, where the / operator would add a path component: lua.zip becomes
    // lua.zip plus the suffix.
    scrambled += std::string(Obfuscator::Suffix());
    std::string error;
    if (!Obfuscator::ScrambleFile(plain, scrambled, error)) {
        engine::Log::Warning("####encode file error: " + error);
        return;
    }
    std::error_code removeError;
    // Reached only after a successful scramble; if the delete fails, both forms stay on disk.
    fs::remove(plain, removeError);
    if (removeError) {
        engine::Log::Warning("####encode file error: cannot delete '" + plain.string() + "': " + removeError.message());
    }
}

void ObfuscatorPackaging::EncodeDirectory(std::string_view folder, std::span<const std::string_view> names) {
    std::error_code error;
    // List first: encoding adds files to the folder being read.
    auto listing = List(fs::path(folder), error);
    if (error) {
        engine::Log::Warning("####encode file error: cannot list '" + std::string(folder) + "': " + error.message());
        return;
    }
    for (const auto& file : listing.files) {
        if (Matches(file.filename().string(), names)) EncodeFile(file.string());
    }
    for (const auto& sub : listing.folders) EncodeDirectory(sub.string(), names);
}

bool ObfuscatorPackaging::Matches(std::string_view fileName, std::span<const std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [fileName](std::string_view name) {
        // With the ".zip" entry, "a.zip" matches and "a.ZIP" does not: the comparison is
        // case-sensitive.
        return name == kAnyZip ? fileName.ends_with(kAnyZip) : fileName == name;
    });
}

}  // namespace hub
