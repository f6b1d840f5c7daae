#pragma once

#include "distribution/FileList.hpp"

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// One changed file of an update: the list's path and hash, where the file goes and where it
// is fetched to first.
struct FileChange {
    FileChange(std::string path_, std::string hash_, std::filesystem::path target_)
        : path(std::move(path_)), hash(std::move(hash_)), target(std::move(target_)), temporary(target.string() + "_") {}

    std::string path;
    std::string hash;
    std::filesystem::path target;
    std::filesystem::path temporary;
    std::string fetchedMd5;  // the digest of the fetched bytes when known; else the file is read
};

// The file-system half of an app update, apart from any transfer: which files a server list
// changes, whether the fetched files are whole, and putting them in place.
class FileUpdate {
public:
    // The files of `serverList` to fetch: missing in `dataFolder`, unknown to `stored`, or with
    // another hash there. A path listed twice is fetched once, with its later line's hash, in
    // the place of its later line. Paths that would leave `dataFolder` are refused with an
    // error line.
    static std::vector<FileChange> Changes(const std::map<std::string, std::string>& stored, const FileList& serverList,
                                           const std::filesystem::path& dataFolder);

    // Checks every fetched file whose hash is an MD5 digest (from `fetchedMd5`, or by reading
    // the file); a file that does not match is deleted. False when any did not match.
    static bool Verify(std::span<const FileChange> changes);

    // Moves every fetched file over its target (one rename each, so a target is always the old
    // file or the new one), then writes the list. The list is written only once every file is
    // in place; otherwise the old list stays and the next update fetches the rest again.
    // False when anything could not be done; each failure is logged.
    static bool Commit(std::span<const FileChange> changes, const std::filesystem::path& listFile, std::string_view listText);

    // Writes through a temporary file and a rename, so a crash leaves the old file or the new one.
    static bool WriteAtomically(const std::filesystem::path& path, std::string_view text);

    // A name from a server list must stay inside the persistent data folder.
    static bool StaysInside(std::string_view name);
};

}  // namespace hub
